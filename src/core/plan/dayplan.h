// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a day: the best rounds of N summits from the home and back,
// ranked by points per distance of the whole round, found by an exact
// search that no heuristic shortens. The window and the terminal command
// both hand it the summits that passed the options' filters and show what
// it returns; it reads no database and knows no window.
#pragma once

#include "core/geo/home.h"
#include "core/store/summitscan.h"

#include <atomic>
#include <string>
#include <vector>

namespace velk {

constexpr int kDayPlanProgressSteps = 1000;

// One summit that may be part of a round.
struct DayPlanSummit {
    std::string reference;  // UTF-8, as listed
    double points = 0;      // for the day: the seasonal bonus already added
    // As the summit scan reads it: on the grid when its location is a grid
    // reference, with its WGS84 position when its row holds one.
    Place place;
};

// What to plan.
struct DayPlanRequest {
    Place home;
    int summits = 3;         // N, the summits of a round: 1 to 6
    double longest = 100;    // the longest round, in the unit; a round longer is never listed
    bool miles = false;      // every distance in miles (km / kKmPerMile), else in km
    int best = 50;           // how many rounds to list
    // The search stops after this long with the best rounds found so far
    // (DayPlan::proven false).
    double timeLimitSeconds = 10;
    // From the searching thread: begin(kDayPlanProgressSteps) as the search
    // starts, then step(n) now and then with the share of it done in
    // thousandths (kDayPlanProgressSteps once, at the end of a search that
    // finished), end() when it is over. Null: nobody watches.
    Progress *progress = nullptr;
    // Set from another thread to stop the search; it returns what it found.
    const std::atomic<bool> *cancel = nullptr;
};

// One round: home, the summits in visiting order, home.
struct PlannedRound {
    std::vector<int> order;    // indices into the summits handed to PlanDay
    // The legs in the unit, home to the first summit, ..., the last summit
    // back home (N + 1 of them).
    std::vector<double> legs;
    double points = 0;         // the sum of the summits' points
    double length = 0;         // the sum of the legs, added in visiting order
    // points / length; at length 0 (every summit in the home's own place)
    // +infinity, as Run Query gives a summit at distance 0 (0 for 0 points,
    // -infinity below).
    double ratio = 0;
};

struct DayPlan {
    // Best first; at most DayPlanRequest::best, each a different set of
    // summits. See PlanDay for the order.
    std::vector<PlannedRound> rounds;
    // True when the search finished: the list is then exactly the best.
    // False when the time limit or the cancel flag stopped it: the list is
    // the best found, not proven.
    bool proven = true;
    bool cancelled = false;
    // Summits that may be part of a round within the limit: the search's
    // candidates after the summits too far from home are left out.
    int withinReach = 0;
    // Summits left out because they cannot be measured from the home (no
    // grid reference when every leg is measured on the grid, or no WGS84
    // position to be had).
    int notMeasured = 0;
};

// The best rounds of exactly `request.summits` different summits.
//
// Legs are measured as Run Query measures a summit from the home: between
// two places on the grid the grid distance, otherwise the geodesic on WGS84
// (Measure). Each leg is measured once, from the home or from the summit
// whose reference comes first in text order, and serves both ways. A
// round's order is the shortest for its set: of all N! visiting orders the
// one whose legs, added from home to home, make the smallest sum; of
// orders equally short, the first when their references are read in turn
// in text order.
//
// Rounds are ranked by ratio, highest first; then the shorter round first;
// then by their references in visiting order, compared in turn as text
// (the bytes of their UTF-8, which for the lists' ASCII references is plain
// character order: "G/LD-003" before "G/LD-010" before "G/NP-001"). The
// ratio and the length are compared as computed.
//
// `summits` must hold each summit once. Out of range requests (summits not
// 1 to 6, best below 1, a limit that is negative or not a number) give an
// empty, proven plan.
DayPlan PlanDay(const std::vector<DayPlanSummit> &summits, const DayPlanRequest &request);

} // namespace velk
