// SPDX-License-Identifier: GPL-3.0-or-later
// Small lists for the map's tests: summits placed at chosen spots of the
// map's plane, so that where their dots must appear is known exactly.
#pragma once

#include "ui/map/mapcontent.h"
#include "ui/map/projection.h"

#include <QImage>
#include <QString>

#include <cmath>
#include <vector>

namespace velk::test {

// A home given as latitude and longitude: the azimuthal projection.
inline HomeLocation LatLonHome(double latitude, double longitude)
{
    HomeLocation home;
    home.form = HomeForm::LatLon;
    home.position = {latitude, longitude};
    home.text = QStringLiteral("%1, %2").arg(latitude).arg(longitude);
    return home;
}

inline HomeLocation GridHome(const QString &reference)
{
    return ParseHome(reference).home;
}

// A summit `east` and `north` km from home on the home's plane.
struct PlacedSummit
{
    double east;
    double north;
    double value;
    int row;
    QString reference;
};

// The list of those summits (positions found by the projection's inverse),
// with texts the tool tips can show.
inline MapContent ListAround(const HomeLocation &home, const std::vector<PlacedSummit> &summits)
{
    MapContent content;
    content.title = QStringLiteral("Test list");
    content.home = home;
    const MapProjection projection(home);
    for (const PlacedSummit &s : summits) {
        MapPoint p;
        const PlanePoint at{projection.home().x + s.east * 1000, projection.home().y + s.north * 1000};
        projection.inverse(at, p.position);
        p.value = s.value;
        p.row = s.row;
        p.reference = s.reference;
        p.name = QStringLiteral("Hill ") + s.reference;
        p.points = QStringLiteral("4");
        p.distance = QString::number(std::hypot(s.east, s.north), 'f', 3);
        p.bearing = QStringLiteral("90.0");
        content.points.push_back(p);
    }
    return content;
}

// A folder without shoreline files: pictures without shorelines.
inline QString NoCoastFolder()
{
    return QStringLiteral("/nonexistent/velk-no-shorelines");
}

// Colours within a small tolerance (anti-aliased edges, rounding).
inline bool Near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline QString Hex(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace velk::test
