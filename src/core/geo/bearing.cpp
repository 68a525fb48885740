// SPDX-License-Identifier: GPL-3.0-or-later
// Bearings between grid positions and their compass-point names.
#include "core/geo/geo.h"

#include <cmath>
#include <cstring>

namespace velk {

namespace {

// A named sector of the compass, [from, to) in degrees. "N" is not listed:
// it is the wrap-around sector and takes every bearing no other sector holds.
struct Sector
{
    double from;
    double to;
    const char *name;
};

constexpr Sector kSectors8[] = {
    {22.5, 67.5, "NE"},   {67.5, 112.5, "E"},  {112.5, 157.5, "SE"}, {157.5, 202.5, "S"},
    {202.5, 247.5, "SW"}, {247.5, 292.5, "W"}, {292.5, 337.5, "NW"},
};

constexpr Sector kSectors16[] = {
    {11.25, 33.75, "NNE"},   {33.75, 56.25, "NE"},    {56.25, 78.75, "ENE"},
    {78.75, 101.25, "E"},    {101.25, 123.75, "ESE"}, {123.75, 146.25, "SE"},
    {146.25, 168.75, "SSE"}, {168.75, 191.25, "S"},   {191.25, 213.75, "SSW"},
    {213.75, 236.25, "SW"},  {236.25, 258.75, "WSW"}, {258.75, 281.25, "W"},
    {281.25, 303.75, "WNW"}, {303.75, 326.25, "NW"},  {326.25, 348.75, "NNW"},
};

template <std::size_t N>
const char *SectorName(const Sector (&sectors)[N], double bearing)
{
    for (const Sector &s : sectors) {
        if (bearing >= s.from && bearing < s.to)
            return s.name;
    }
    return "N"; // also values outside [0, 360) and NaN
}

} // namespace

double BearingDegrees(double centreEasting, double centreNorthing, double pointEasting,
                      double pointNorthing)
{
    const double dE = std::fabs(pointEasting - centreEasting);
    const double dN = std::fabs(pointNorthing - centreNorthing);

    // Base angle from the north line towards the point's side, radians.
    double a = 0; // coincident points stay at 0
    if (dN != 0)
        a = std::atan(dE / dN);
    else if (dE != 0)
        a = kBearingHalfTurn / 2;

    if (pointEasting < centreEasting) // west of the centre
        a = -a;
    if (pointNorthing < centreNorthing) // south of the centre
        a = kBearingHalfTurn - a;
    if (a < 0)
        a += 2 * kBearingHalfTurn;

    return a / (kBearingHalfTurn / 180);
}

QString CompassPoint8(double bearing)
{
    return QString::fromLatin1(SectorName(kSectors8, bearing));
}

QString CompassPoint16(double bearing)
{
    return QString::fromLatin1(SectorName(kSectors16, bearing));
}

QString FormatBearing(double bearing, const BearingMode &mode)
{
    QString text;
    if (mode.degrees)
        text = FormatFixed(bearing, 1);
    if (mode.point8)
        text = CompassPoint8(bearing);
    if (mode.point16)
        text = CompassPoint16(bearing);
    return text;
}

size_t FormatBearingTo(char *buffer, double bearing, const BearingMode &mode,
                       std::string_view point)
{
    // The last flag set decides, as in FormatBearing.
    const char *name = nullptr;
    if (mode.point16)
        name = SectorName(kSectors16, bearing);
    else if (mode.point8)
        name = SectorName(kSectors8, bearing);
    else if (mode.degrees)
        return FormatFixedTo(buffer, bearing, 1, point);
    else
        return 0;
    const size_t n = std::strlen(name);
    std::memcpy(buffer, name, n);
    return n;
}

} // namespace velk
