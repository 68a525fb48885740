// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a day from the database: the summits Run Query would list with
// the same options (home, activation date, seasonal bonus, activated and
// out-of-bounds summits; its distance limit does not apply, the round's
// length is the limit) handed to PlanDay, and the rounds it finds with what
// the window and the terminal show of their summits. The window and
// `velkdb plan` both plan through PlanDayFromDatabase, so the two never
// disagree.
#pragma once

#include "core/lists/queryoptions.h"
#include "core/plan/dayplan.h"

#include <QString>

#include <atomic>
#include <optional>
#include <vector>

namespace velk {

class Database;

// What the user chooses for the day besides the list's options.
struct DayPlanChoice {
    int summits = 3;         // 1 to 6
    double longest = 100;    // the longest round, in the options' unit
    int best = 50;           // rounds to list
    double timeLimitSeconds = 10;
};

// A summit of a listed round.
struct RoundStop {
    QString reference;
    QString name;
    double points = 0;  // for the day: the seasonal bonus added where it applies
    // With its WGS84 position (its own, or its grid square's centre
    // converted) when one can be had.
    Place place;
    std::optional<double> altitudeMetres;
};

struct PlannedDay {
    HomeLocation home;
    Place homePlace;  // with its WGS84 position when one can be had
    bool miles = false;
    DayPlanChoice choice;
    // Every summit of the listed rounds, once.
    std::vector<RoundStop> stops;
    // Best first; each round's order indexes `stops`.
    std::vector<PlannedRound> rounds;
    // False when the time limit or a cancel stopped the search: the list is
    // then the best found, not proven.
    bool proven = true;
    bool cancelled = false;
    int withinReach = 0;  // summits that may be part of a round within the limit
    // Summits that pass the filters but cannot be measured, as Run Query
    // counts them.
    int notMeasured = 0;
};

// Scans the summits (ScanSummits, with `options` as Run Query takes them;
// options.limitOn and limit are ignored) and plans the day from
// options.home. The progress shows the scan (its records) and then the
// search (kDayPlanProgressSteps), and is ended after each. `cancel`, set
// from another thread, stops the search early (the scan, a fraction of a
// second, runs to its end). Throws DbError when the database fails.
PlannedDay PlanDayFromDatabase(Database &db, const QueryOptions &options,
                               const DayPlanChoice &choice, Progress &progress = NoProgress(),
                               const std::atomic<bool> *cancel = nullptr);

} // namespace velk
