// SPDX-License-Identifier: GPL-3.0-or-later
// One end of a measurement, the home or a summit, and the rule that measures
// distance and bearing between two places whatever form they come in: the
// grid between two grid references, the geodesic on WGS84 otherwise.
#pragma once

#include "core/geo/earth.h"

#include <string_view>

namespace velk {

// One end of a measurement: the home or a summit. Plain values; making and
// copying one allocates nothing.
struct Place
{
    // On the grid: an 8-character grid reference, measured from or to
    // another such place by the grid rule. Position in km by NgrToKm (the
    // square's south-west corner).
    bool onGrid = false;
    double gridEasting = 0;
    double gridNorthing = 0;
    // A WGS84 position, when known.
    bool hasPosition = false;
    LatLon position;
};

// A summit as a place, from its LOCATION text (UTF-8, as stored; on the
// grid when 8 characters, as NgrToKm reads it) and its LATITUDE and
// LONGITUDE when the row has both (`position` nullptr otherwise). A position
// outside -90..90 / -180..180 counts as none.
Place SummitPlace(std::string_view location, const LatLon *position);

// Gives a place on the grid without a position the centre of its 100 m
// square converted to WGS84 (PROJ). True when the place has a position
// afterwards. Measure does this itself when it needs to; a caller that
// measures many times from one place does it once beforehand.
bool FillPosition(Place &place);

// Distance and bearing from `from` to `to`:
//  - both on the grid: the grid rule, GridDistance in km and BearingDegrees
//    (degrees from grid north), the very doubles those functions give;
//  - otherwise: the geodesic between their WGS84 positions (GeodesicInverse,
//    km and degrees from true north). A place on the grid without a position
//    is converted on the way (FillPosition on a copy).
// False when the two cannot be measured: one has neither grid nor a
// position, or a conversion fails. Units: km; miles are km / kKmPerMile.
bool Measure(const Place &from, const Place &to, DistanceBearing &out);

} // namespace velk
