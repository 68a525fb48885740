// SPDX-License-Identifier: GPL-3.0-or-later
// A planned day as the window and the terminal show it: the list of rounds
// (Position, the summits in visiting order, points, the round's length,
// points per distance), a round's legs, and a round as a route to export.
// The texts are those of the other lists: numbers with the user's decimal
// separator, "∞" for a round of length 0.
#pragma once

#include "core/export/listexport.h"
#include "core/export/routeexport.h"
#include "core/geo/geo.h"
#include "core/plan/dayplanquery.h"

#include <QString>

#include <vector>

namespace velk {

// Said of a list when the search stopped before it could prove it best.
QString NotProvenText();

// Position, Summits, Points, Length (km) or Length (Miles),
// Points/Distance; titled by DayPlanTitle.
ListHeader DayPlanListHeader(const PlannedDay &day);
// "Best rounds of 3 summits, at most 100 km".
QString DayPlanTitle(const PlannedDay &day);
// A line on the plan: how many rounds from how many summits within reach,
// and NotProvenText() when it applies.
QString DayPlanSummary(const PlannedDay &day);

// The rounds best first, numbered "1"..; the summits' references joined by
// ", " in visiting order.
std::vector<ListedSummit> DayPlanRows(const PlannedDay &day);

// One leg of a round, as its list shows it: "Home" or a reference at each
// end, the distance "####0.000" in the day's unit and the bearing from its
// start as `mode` writes it ("" when it cannot be measured).
struct RoundLeg {
    QString from;
    QString to;
    QString distance;
    QString bearing;
};
QString HomeStopName();
std::vector<RoundLeg> RoundLegs(const PlannedDay &day, size_t round, const BearingMode &mode);

// The round as a route: the home, its summits in visiting order, the home
// again; each summit described by its name and points.
ExportedRoute RoundRoute(const PlannedDay &day, size_t round);

} // namespace velk
