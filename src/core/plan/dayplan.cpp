// SPDX-License-Identifier: GPL-3.0-or-later
// PlanDay (dayplan.h): the summits within reach (dayplan_reach.cpp), the
// legs between them, their metric closure, and the search
// (dayplan_search.cpp).
#include "core/plan/dayplan.h"

#include "core/plan/dayplan_reach.h"
#include "core/plan/dayplan_search.h"
#include "core/geo/geo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velk {

namespace {

using dayplan::Network;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A relative tolerance, so that a summit whose doubled distance from home equals the limit up to
// rounding still counts as within it (limit 100 admits up to 100.0000001).
constexpr double kSlack = 1e-9;

bool ValidRequest(const DayPlanRequest &request)
{
    // Any failed test, NaN included, makes PlanDay return its default plan: no rounds, proven
    // true, nothing counted.
    return request.summits >= 1 && request.summits <= dayplan::kMostSummits
           && request.best >= 1 && request.longest >= 0;  // false for NaN
}

// The legs between every two of the home (0) and `places` (1..), in the
// unit: each measured once, from the one first in `measuredFrom` order.
std::vector<double> MeasureLegs(const Place &home, const std::vector<Place> &places,
                                const std::vector<int> &measuredFrom, bool miles)
{
    // Index 0 is the home and index i is places[i - 1]; legs is a row-major count-by-count matrix
    // with a zero diagonal.
    const size_t count = places.size() + 1;
    std::vector<double> legs(count * count, 0.0);
    const auto at = [&](size_t i) -> const Place & { return i == 0 ? home : places[i - 1]; };
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            // measuredFrom is the text rank, and the home always measures from itself. For
            // example, with summit 1 ranked 2 and summit 2 ranked 0, iFirst is false and the leg
            // is measured from summit 2. Both mirror entries get the one value, and a failed
            // Measure leaves infinity, so that pair is only ever joined through others.
            const bool iFirst = i == 0 || measuredFrom[i - 1] < measuredFrom[j - 1];
            DistanceBearing d;
            double leg = kInfinity;
            if (Measure(at(iFirst ? i : j), at(iFirst ? j : i), d))
                leg = miles ? d.km / kKmPerMile : d.km;
            legs[i * count + j] = legs[j * count + i] = leg;
        }
    }
    return legs;
}

// The shortest paths between every two places through the others
// (Floyd-Warshall): a metric below the legs, whatever the legs are.
std::vector<double> MetricClosure(const std::vector<double> &legs, size_t count)
{
    // k must be the outer loop for the closure to be exact. Row k itself does not change during
    // its own pass because d[k][k] is 0, so viaK stays valid while rows are updated. Infinite legs
    // stay infinite unless some path through k is finite.
    std::vector<double> d = legs;
    for (size_t k = 0; k < count; ++k) {
        const double *viaK = &d[k * count];
        for (size_t i = 0; i < count; ++i) {
            double *row = &d[i * count];
            const double toK = row[k];
            for (size_t j = 0; j < count; ++j)
                row[j] = std::min(row[j], toK + viaK[j]);
        }
    }
    return d;
}

// The network of the summits that remain within reach once the closure
// says how far each is from home, numbered farthest first. `nodes` gets
// each network node's index among the reach's summits.
Network BuildNetwork(const std::vector<double> &legs, const std::vector<double> &closure,
                     size_t count, const std::vector<double> &points,
                     const std::vector<int> &textRank, double longest, std::vector<int> &nodes)
{
    nodes.clear();
    // closure[i] is row 0, the home to summit i. Any round through i is at least twice that, so
    // summits failing this test can never be in a round within the limit. nodes stores reach
    // indices, i - 1.
    for (size_t i = 1; i < count; ++i)
        if (2 * closure[i] <= longest * (1 + kSlack))
            nodes.push_back(int(i) - 1);
    // Farthest from home first, with ties broken by text rank so the numbering never depends on
    // the input order.
    std::sort(nodes.begin(), nodes.end(), [&](int a, int b) {
        const double da = closure[size_t(a) + 1], db = closure[size_t(b) + 1];
        return da != db ? da > db : textRank[size_t(a)] < textRank[size_t(b)];
    });

    Network network;
    network.count = int(nodes.size()) + 1;
    const size_t n = size_t(network.count);
    network.legs.resize(n * n);
    network.shortest.resize(n * n);
    network.points.assign(n, 0.0);
    // The home, node 0, carries no points and rank -1.
    network.textRank.assign(n, -1);
    // Maps a network node to its index in legs and closure. For example, with nodes = {4, 1}, node
    // 1 maps to 5 and node 2 maps to 2.
    const auto old = [&](size_t node) { return node == 0 ? 0 : size_t(nodes[node - 1]) + 1; };
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = 0; b < n; ++b) {
            network.legs[a * n + b] = legs[old(a) * count + old(b)];
            network.shortest[a * n + b] = closure[old(a) * count + old(b)];
        }
        if (a > 0) {
            network.points[a] = points[old(a) - 1];
            network.textRank[a] = textRank[old(a) - 1];
        }
    }
    return network;
}

PlannedRound ToPlannedRound(const dayplan::Round &round, const Network &network,
                            const std::vector<int> &nodes, const std::vector<int> &reachSummits)
{
    PlannedRound out;
    out.points = round.points;
    out.length = round.length;
    out.ratio = round.ratio;
    int from = 0;
    for (int i = 0; i < round.size; ++i) {
        // Search nodes run from 1. They go back through nodes to a reach index, then through
        // reachSummits to the caller's summit index. The legs listed are the measured ones, not
        // the closure's.
        const int node = round.order[size_t(i)];
        out.order.push_back(reachSummits[size_t(nodes[size_t(node) - 1])]);
        out.legs.push_back(network.leg(from, node));
        from = node;
    }
    // The closing leg back home makes N + 1 legs in all.
    out.legs.push_back(network.leg(from, 0));
    return out;
}

} // namespace

DayPlan PlanDay(const std::vector<DayPlanSummit> &summits, const DayPlanRequest &request)
{
    // Taken before the reach and the legs are measured, so the time limit counts that work too.
    const auto start = std::chrono::steady_clock::now();
    DayPlan plan;
    if (!ValidRequest(request))
        return plan;

    const dayplan::Reach reach = dayplan::SummitsWithinReach(summits, request);
    plan.notMeasured = reach.notMeasured;
    const size_t within = reach.summits.size();
    // Sorting positions by reference, with ties broken by position, gives every reach summit a
    // distinct text rank.
    std::vector<int> byText(within);
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(), [&](int a, int b) {
        const std::string &ra = summits[size_t(reach.summits[size_t(a)])].reference;
        const std::string &rb = summits[size_t(reach.summits[size_t(b)])].reference;
        return ra != rb ? ra < rb : a < b;
    });
    std::vector<int> textRank(within);
    std::vector<double> points(within);
    for (size_t k = 0; k < within; ++k) {
        textRank[size_t(byText[k])] = int(k);
        points[k] = summits[size_t(reach.summits[k])].points;
    }

    // Passing textRank as measuredFrom measures each leg from the summit whose reference comes
    // first in text order.
    const std::vector<double> legs = MeasureLegs(reach.home, reach.places, textRank, request.miles);
    const std::vector<double> closure = MetricClosure(legs, within + 1);
    std::vector<int> nodes;
    const Network network =
        BuildNetwork(legs, closure, within + 1, points, textRank, request.longest, nodes);
    // The network's nodes less the home: the summits left after the closure test.
    plan.withinReach = network.count - 1;

    dayplan::Limits limits;
    limits.summits = request.summits;
    limits.longest = request.longest;
    limits.best = request.best;
    // Negative or NaN: no time at all; a week stands for longer.
    const double seconds = request.timeLimitSeconds >= 0
                               ? std::min(request.timeLimitSeconds, 7 * 86400.0)
                               : 0.0;
    limits.deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
    Progress &progress = request.progress ? *request.progress : NoProgress();
    // The search reports its share done as a fraction, so for example 0.25 becomes step(250) of
    // 1000.
    limits.progress = [&progress](double done) {
        progress.step(int(std::lround(done * kDayPlanProgressSteps)));
    };
    progress.begin(kDayPlanProgressSteps);
    limits.cancel = request.cancel;
    // begin comes before the search and end after it, so a watcher always sees both, even when the
    // search is cancelled or runs out of time.
    const dayplan::Outcome outcome = dayplan::SearchRounds(network, limits);
    progress.end();
    plan.proven = outcome.finished;
    plan.cancelled = outcome.cancelled;
    for (const dayplan::Round &round : outcome.rounds)
        plan.rounds.push_back(ToPlannedRound(round, network, nodes, reach.summits));
    return plan;
}

} // namespace velk
