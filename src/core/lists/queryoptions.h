// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's options for a list, as the main window's controls or
// `velkdb rank` set them: the summits kept (the scan's filter), the unit, the
// distance limit and, for Run Query, the home it measures from.
#pragma once

#include "core/geo/home.h"
#include "core/store/summitscan.h"

#include <QString>

#include <optional>

namespace velk {

class GeodesicWarmup;

struct QueryOptions : SummitFilter {
    // Run Query only: the home, parsed where its text came in (the QTH
    // dialog, the settings, the command line).
    HomeLocation home;
    bool miles = false;  // distances in miles, else km
    bool limitOn = false;
    double limit = 0;  // in the current unit
    // Run Query only: geodesics from the home worked out before the run,
    // taken when started from the same home on the same file (may be null).
    GeodesicWarmup *warmup = nullptr;
    // Run Query only: the geodesics kept for the next list from the same
    // home (the window's); a list made once (velkdb rank) keeps none.
    bool keepGeodesics = true;
};

// The distance limit read from its text, as typed in the window's box,
// stored in the settings or given to `velkdb rank`: a number in the user's
// notation, or with "." as the decimal point. Nothing for any other text,
// "nan" and "inf" among them: no distance compares with those as a limit.
std::optional<double> ReadDistanceLimit(const QString &text);

// What the window and the terminal say of a limit ReadDistanceLimit refuses.
QString DistanceLimitRefusal(const QString &text);

} // namespace velk
