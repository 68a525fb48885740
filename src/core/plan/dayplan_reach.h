// SPDX-License-Identifier: GPL-3.0-or-later
// Inside PlanDay: which summits can be part of a round within the limit at
// all. Not for use elsewhere.
#pragma once

#include "core/plan/dayplan.h"

#include <vector>

namespace velk::dayplan {

struct Reach {
    // The home, with its WGS84 position when a leg may need it.
    Place home;
    // The summits that may be part of a round (indices into PlanDay's
    // summits) and their places, each with its WGS84 position when a leg
    // may need it, so that measuring them converts nothing more.
    std::vector<int> summits;
    std::vector<Place> places;
    int notMeasured = 0;
};

// Leaves out every summit that surely lies in no round of
// `request.summits` summits within `request.longest` (see the .cpp for
// why none is left out that might), and those that cannot be measured.
Reach SummitsWithinReach(const std::vector<DayPlanSummit> &summits,
                         const DayPlanRequest &request);

} // namespace velk::dayplan
