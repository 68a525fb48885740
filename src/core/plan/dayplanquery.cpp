// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plan/dayplanquery.h"

#include "core/store/summitscan.h"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace velk {

namespace {

// What the scan keeps of each summit beyond what PlanDay takes: its name
// and altitude, for the few summits that end up in a listed round. The
// names share one buffer; a whole list's worth of strings would cost more
// than the plan itself.
struct ScannedSummits {
    std::vector<DayPlanSummit> summits;
    std::string names;
    std::vector<uint32_t> nameEnds;
    std::vector<double> altitudes;  // NaN for none
    int notMeasured = 0;

    QString name(size_t i) const
    {
        const uint32_t from = i == 0 ? 0 : nameEnds[i - 1];
        return QString::fromUtf8(names.data() + from, qsizetype(nameEnds[i] - from));
    }
};

ScannedSummits ScanForPlan(Database &db, const QueryOptions &options, Progress &progress)
{
    ScannedSummits out;
    const ScanSummary summary = ScanSummits(db, options, progress, [&](const SummitRecord &s) {
        DayPlanSummit summit;
        summit.reference.assign(s.reference.data(), s.reference.size());
        // Whole points, halves to the even neighbour, as Run Query lists them.
        summit.points = std::nearbyint(s.earned());
        summit.place = s.place;
        out.summits.push_back(std::move(summit));
        out.names.append(s.name.data(), s.name.size());
        out.nameEnds.push_back(uint32_t(out.names.size()));
        out.altitudes.push_back(s.alt ? *s.alt : std::numeric_limits<double>::quiet_NaN());
    });
    progress.end();
    out.notMeasured = summary.notMeasured;
    return out;
}

// The summits of the rounds, once each, and the rounds' orders turned into
// indices of them.
void KeepRoundStops(const ScannedSummits &scanned, std::vector<PlannedRound> rounds,
                    PlannedDay &day)
{
    std::unordered_map<int, int> stopOf;
    for (PlannedRound &round : rounds) {
        for (int &summit : round.order) {
            const auto [it, added] = stopOf.emplace(summit, int(day.stops.size()));
            if (added) {
                const size_t i = size_t(summit);
                const DayPlanSummit &s = scanned.summits[i];
                RoundStop stop;
                stop.reference = QString::fromStdString(s.reference);
                stop.name = scanned.name(i);
                stop.points = s.points;
                stop.place = s.place;
                FillPosition(stop.place);
                if (!std::isnan(scanned.altitudes[i]))
                    stop.altitudeMetres = scanned.altitudes[i];
                day.stops.push_back(std::move(stop));
            }
            summit = it->second;
        }
    }
    day.rounds = std::move(rounds);
}

} // namespace

PlannedDay PlanDayFromDatabase(Database &db, const QueryOptions &options,
                               const DayPlanChoice &choice, Progress &progress,
                               const std::atomic<bool> *cancel)
{
    const ScannedSummits scanned = ScanForPlan(db, options, progress);

    PlannedDay day;
    day.home = options.home;
    day.homePlace = HomePlace(options.home);
    FillPosition(day.homePlace);
    day.miles = options.miles;
    day.choice = choice;

    DayPlanRequest request;
    request.home = day.homePlace;
    request.summits = choice.summits;
    request.longest = choice.longest;
    request.miles = options.miles;
    request.best = choice.best;
    request.timeLimitSeconds = choice.timeLimitSeconds;
    request.progress = &progress;
    request.cancel = cancel;
    DayPlan plan = PlanDay(scanned.summits, request);

    day.proven = plan.proven;
    day.cancelled = plan.cancelled;
    day.withinReach = plan.withinReach;
    day.notMeasured = scanned.notMeasured + plan.notMeasured;
    KeepRoundStops(scanned, std::move(plan.rounds), day);
    return day;
}

} // namespace velk
