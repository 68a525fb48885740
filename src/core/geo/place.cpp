// SPDX-License-Identifier: GPL-3.0-or-later
// Places and the distance rule between them.
#include "core/geo/place.h"
#include "core/geo/geo.h"

#include <QString>

#include <cmath>

namespace velk {

namespace {

// The WGS84 position of a place: its own, or the centre of its grid square.
bool PositionOf(const Place &place, LatLon &position)
{
    if (place.hasPosition) {
        position = place.position;
        return true;
    }
    return place.onGrid
           && GridToWgs84(GridSquareCentre(place.gridEasting, place.gridNorthing), position);
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

Place SummitPlace(std::string_view location, const LatLon *position)
{
    Place place;
    if (IsAscii(location)) {
        place.onGrid = NgrToKmLatin1(location, place.gridNorthing, place.gridEasting);
    } else {
        // Counted in characters as NgrToKm counts them; rare enough for a
        // string to be made.
        const QString text = QString::fromUtf8(location.data(), qsizetype(location.size()));
        place.onGrid = NgrToKm(text, place.gridNorthing, place.gridEasting);
    }
    if (position && std::fabs(position->latitude) <= 90 && std::fabs(position->longitude) <= 180) {
        place.hasPosition = true;
        place.position = *position;
    }
    return place;
}

bool FillPosition(Place &place)
{
    if (!place.hasPosition)
        place.hasPosition = PositionOf(place, place.position);
    return place.hasPosition;
}

bool Measure(const Place &from, const Place &to, DistanceBearing &out)
{
    if (from.onGrid && to.onGrid) {
        out.km = GridDistance(from.gridEasting, from.gridNorthing, to.gridEasting,
                              to.gridNorthing, false);
        out.bearing =
            BearingDegrees(from.gridEasting, from.gridNorthing, to.gridEasting, to.gridNorthing);
        return true;
    }
    LatLon a;
    LatLon b;
    if (!PositionOf(from, a) || !PositionOf(to, b))
        return false;
    const DistanceBearing d = GeodesicInverse(a, b);
    if (std::isnan(d.km))
        return false;
    out = d;
    return true;
}

} // namespace velk
