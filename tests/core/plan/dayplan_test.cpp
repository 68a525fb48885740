// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a day: the best rounds on small sets known by hand, the search
// against an exhaustive one over every set and every visiting order, and a
// search stopped early.
#include "core/plan/dayplan.h"
#include "core/geo/earth.h"
#include "core/geo/geo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace velk;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The home of every case: NY 3200 0700, km on the grid.
constexpr double kHomeEast = 332.0;
constexpr double kHomeNorth = 507.0;

Place GridPlace(double eastKm, double northKm)
{
    Place p;
    p.onGrid = true;
    p.gridEasting = eastKm;
    p.gridNorthing = northKm;
    return p;
}

// A summit on the grid, `east` and `north` km from the home.
DayPlanSummit Near(const std::string &reference, double points, double east, double north)
{
    return {reference, points, GridPlace(kHomeEast + east, kHomeNorth + north)};
}

std::vector<std::string> References(const PlannedRound &round,
                                    const std::vector<DayPlanSummit> &summits)
{
    std::vector<std::string> out;
    for (const int i : round.order)
        out.push_back(summits[size_t(i)].reference);
    return out;
}

// ---------------------------------------------------------------------------
// Known by hand. Every leg is a whole number of km, so that no sum rounds.

struct HandCase {
    const char *what;
    int summits;
    double longest;
    int best;
    std::vector<DayPlanSummit> list;
    // Each round: its references in visiting order, points, length.
    struct Listed {
        std::vector<std::string> order;
        double points;
        double length;
    };
    std::vector<Listed> expected;
};

std::vector<HandCase> HandCases()
{
    // On a line through the home: two poor summits just north, two rich
    // ones farther south. Taking the nearest summits gives 2 points in 4 km
    // (0.5); the best round goes south: 20 points in 22 km. Two pairs tie
    // on ratio: 0.5 in 4 and in 22 km, 11/24 in 24 km twice (then "G/HM-1"
    // before "G/HM-10": text order). Equally short orders go first in text
    // order: "G/HM-10" before "G/HM-2".
    HandCase line{"nearest summits are not the best",
                  2,
                  100,
                  50,
                  {Near("G/HM-2", 1, 0, 1), Near("G/HM-10", 1, 0, 2), Near("G/HM-9", 10, 0, -10),
                   Near("G/HM-1", 10, 0, -11)},
                  {{{"G/HM-1", "G/HM-9"}, 20, 22},
                   {{"G/HM-10", "G/HM-2"}, 2, 4},
                   {{"G/HM-2", "G/HM-9"}, 11, 22},
                   {{"G/HM-1", "G/HM-2"}, 11, 24},
                   {{"G/HM-10", "G/HM-9"}, 11, 24},
                   {{"G/HM-1", "G/HM-10"}, 11, 26}}};
    // One summit a day, 20 km at most: the summit at home first (0 km),
    // then three at ratio 1, the shorter rounds first and equal ones in
    // text order; the richest lies 160 m too far.
    HandCase single{"ties, the home's own summit and the limit",
                    1,
                    20,
                    50,
                    {Near("G/TT-3", 10, 0, 5), Near("G/TT-1", 20, 6, 8), Near("G/TT-4", 100, 6, 8.1),
                     Near("G/TT-20", 10, 3, 4), Near("G/TT-5", 1, 0, 0)},
                    {{{"G/TT-5"}, 1, 0},
                     {{"G/TT-20"}, 10, 10},
                     {{"G/TT-3"}, 10, 10},
                     {{"G/TT-1"}, 20, 20}}};
    // Only the best round: two at ratio 0.5, 6 points in 12 km (a
    // triangle, its farthest summit 4 km out) and 5 in 10 km (out and back
    // along a line, 5 km out); the shorter ranks first.
    HandCase onlyBest{"a tie for the last place",
                      2,
                      100,
                      1,
                      {Near("G/OB-1", 3, 3, 0), Near("G/OB-2", 3, 0, 4), Near("G/OB-3", 4, -5, 0),
                       Near("G/OB-4", 1, -3, 0)},
                      {{{"G/OB-3", "G/OB-4"}, 5, 10}}};
    return {line, single, onlyBest};
}

TEST(DayPlan, RoundsKnownByHand)
{
    for (const HandCase &c : HandCases()) {
        SCOPED_TRACE(c.what);
        DayPlanRequest request;
        request.home = GridPlace(kHomeEast, kHomeNorth);
        request.summits = c.summits;
        request.longest = c.longest;
        request.best = c.best;
        struct : Progress {
            int steps = -1;
            int lastStep = -1;
            bool ended = false;
            void begin(int maximum) override { steps = maximum; }
            void step(int value) override { lastStep = value; }
            void end() override { ended = true; }
        } progress;
        request.progress = &progress;
        const DayPlan plan = PlanDay(c.list, request);

        EXPECT_TRUE(plan.proven);
        EXPECT_EQ(progress.lastStep, progress.steps);
        EXPECT_TRUE(progress.ended);
        ASSERT_EQ(plan.rounds.size(), c.expected.size());
        for (size_t k = 0; k < c.expected.size(); ++k) {
            const PlannedRound &round = plan.rounds[k];
            EXPECT_EQ(References(round, c.list), c.expected[k].order) << "round " << k;
            EXPECT_EQ(round.points, c.expected[k].points) << "round " << k;
            EXPECT_EQ(round.length, c.expected[k].length) << "round " << k;
            const double ratio = round.length > 0 ? round.points / round.length : kInfinity;
            EXPECT_EQ(round.ratio, ratio) << "round " << k;
        }
    }
}

// Two summits whose grid references lie 1 km either side of the home but
// whose positions (wrong lines of a list) lie 20 km east, beside a third
// summit known only by its position there. Grid legs and geodesics then
// disagree: the round home, one, the third, the other, home is 2.2 km,
// though the third alone lies 20 km from home. A search that trusted the
// triangle inequality would leave the third out.
TEST(DayPlan, PositionsThatDisagreeWithTheGrid)
{
    const auto at = [](double eastMetres) {
        LatLon p;
        EXPECT_TRUE(GridToWgs84(GridMetres{eastMetres, kHomeNorth * 1000}, p));
        return p;
    };
    std::vector<DayPlanSummit> list = {Near("G/WP-1", 1, 1, 0), Near("G/WP-2", 1, -1, 0),
                                       {"G/WP-3", 10, Place()}};
    list[0].place.hasPosition = list[1].place.hasPosition = list[2].place.hasPosition = true;
    list[0].place.position = at(kHomeEast * 1000 + 19900);
    list[1].place.position = at(kHomeEast * 1000 + 20100);
    list[2].place.position = at(kHomeEast * 1000 + 20000);
    HomeLocation home;
    home.gridEasting = kHomeEast;
    home.gridNorthing = kHomeNorth;
    DayPlanRequest request;
    request.home = HomePlace(home);
    request.summits = 3;
    request.longest = 10;

    const DayPlan plan = PlanDay(list, request);
    ASSERT_EQ(plan.rounds.size(), 1u);
    EXPECT_EQ(plan.rounds[0].order[1], 2);
    EXPECT_NEAR(plan.rounds[0].length, 2.2, 0.01);
}

// ---------------------------------------------------------------------------
// Against every set and every order.

// The leg between two summits (-1: the home) as PlanDay measures it: from
// the home, or from the summit first in text order.
double Leg(const std::vector<DayPlanSummit> &list, const DayPlanRequest &request, int a, int b)
{
    if (b < 0 || (a >= 0 && list[size_t(b)].reference < list[size_t(a)].reference))
        std::swap(a, b);
    const Place &from = a < 0 ? request.home : list[size_t(a)].place;
    DistanceBearing d;
    if (!Measure(from, list[size_t(b)].place, d))
        return kInfinity;
    return request.miles ? d.km / kKmPerMile : d.km;
}

struct Exhaustive {
    const std::vector<DayPlanSummit> &list;
    const DayPlanRequest &request;
    std::vector<double> legs;  // (n + 1)^2, node 0 the home
    std::vector<PlannedRound> rounds;

    double leg(int a, int b) const { return legs[size_t(a * int(list.size() + 1) + b)]; }

    bool before(const PlannedRound &a, const PlannedRound &b) const
    {
        if (a.ratio != b.ratio)
            return a.ratio > b.ratio;
        if (a.length != b.length)
            return a.length < b.length;
        return References(a, list) < References(b, list);
    }

    // Every visiting order of the set, the first shortest in text order.
    void measure(std::vector<int> set)
    {
        const auto byText = [&](int a, int b) { return list[size_t(a)].reference < list[size_t(b)].reference; };
        std::sort(set.begin(), set.end(), byText);
        PlannedRound best;
        best.length = kInfinity;
        do {
            double length = leg(0, set[0] + 1);
            for (size_t i = 1; i < set.size(); ++i)
                length += leg(set[i - 1] + 1, set[i] + 1);
            length += leg(set.back() + 1, 0);
            if (length < best.length) {
                best.length = length;
                best.order = set;
            }
        } while (std::next_permutation(set.begin(), set.end(), byText));
        if (!(best.length <= request.longest))
            return;
        for (const int i : set)
            best.points += list[size_t(i)].points;
        best.ratio = best.length > 0 ? best.points / best.length
                                     : (best.points > 0 ? kInfinity : 0.0);
        rounds.push_back(best);
    }

    void each(std::vector<int> &set, int from)
    {
        if (int(set.size()) == request.summits) {
            measure(set);
            return;
        }
        for (int i = from; i < int(list.size()); ++i) {
            set.push_back(i);
            each(set, i + 1);
            set.pop_back();
        }
    }

    std::vector<PlannedRound> best()
    {
        const int n = int(list.size()) + 1;
        legs.assign(size_t(n * n), 0.0);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    legs[size_t(a * n + b)] = Leg(list, request, a - 1, b - 1);
        std::vector<int> set;
        each(set, 0);
        std::sort(rounds.begin(), rounds.end(),
                  [this](const PlannedRound &a, const PlannedRound &b) { return before(a, b); });
        if (int(rounds.size()) > request.best)
            rounds.resize(size_t(request.best));
        return rounds;
    }
};

// A summit `km` around the home: on the grid alone; on the grid with its
// own position (a point in its square, or one kilometres off, as a wrong
// list line has it); or off the grid with a position only.
DayPlanSummit RandomSummit(std::mt19937 &random, int number, double km)
{
    std::uniform_real_distribution<double> offset(-km, km);
    const double east = std::round((kHomeEast + offset(random)) * 10) / 10;
    const double north = std::round((kHomeNorth + offset(random)) * 10) / 10;
    DayPlanSummit s;
    s.reference = "G/RS-" + std::to_string(number);
    s.points = std::uniform_int_distribution<int>(0, 10)(random);
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    if (kind < 3) {
        s.place = GridPlace(east, north);
        return s;
    }
    const double shift = kind == 9 ? 3000 : 100;  // metres
    std::uniform_real_distribution<double> within(0, shift);
    LatLon position;
    const bool converted =
        GridToWgs84(GridMetres{east * 1000 + within(random), north * 1000 + within(random)}, position);
    EXPECT_TRUE(converted);
    s.place.hasPosition = true;
    s.place.position = position;
    if (kind < 7) {
        s.place.onGrid = true;
        s.place.gridEasting = east;
        s.place.gridNorthing = north;
    }
    return s;
}

TEST(DayPlan, SameAsEveryRoundMeasured)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        DayPlanRequest request;
        request.summits = int(seed % 4) + 1;
        request.best = std::uniform_int_distribution<int>(3, 25)(random);
        request.miles = seed % 5 == 2;
        request.longest = std::uniform_real_distribution<double>(30, 90)(random)
                          / (request.miles ? kKmPerMile : 1);
        request.home = GridPlace(kHomeEast, kHomeNorth);
        if (seed % 5 == 4) {  // a home off the grid
            request.home = Place();
            request.home.hasPosition = GridToWgs84(GridMetres{332000, 507000}, request.home.position);
        }
        std::vector<int> numbers(size_t(std::uniform_int_distribution<int>(12, 25)(random)));
        std::iota(numbers.begin(), numbers.end(), 1);
        std::shuffle(numbers.begin(), numbers.end(), random);  // text order is not list order
        std::vector<DayPlanSummit> list;
        for (const int number : numbers)
            list.push_back(RandomSummit(random, number, 30));
        list.push_back(Near("G/RS-0", 1, 0, 0));  // at the home's own square

        const DayPlan plan = PlanDay(list, request);
        const std::vector<PlannedRound> expected = Exhaustive{list, request, {}, {}}.best();
        EXPECT_TRUE(plan.proven);
        ASSERT_EQ(plan.rounds.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("round " + std::to_string(k));
            EXPECT_EQ(plan.rounds[k].order, expected[k].order);
            EXPECT_EQ(plan.rounds[k].length, expected[k].length);
            EXPECT_EQ(plan.rounds[k].points, expected[k].points);
            EXPECT_EQ(plan.rounds[k].ratio, expected[k].ratio);
        }
    }
}

// ---------------------------------------------------------------------------
// Stopped early: the list is the best found, and every round in it is a
// true one, in order.

TEST(DayPlan, StoppedEarlyStillListsTrueRounds)
{
    std::mt19937 random(7);
    std::vector<DayPlanSummit> list;
    for (int i = 0; i < 250; ++i)
        list.push_back(RandomSummit(random, i + 1, 15));

    std::atomic<bool> cancel{true};
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "out of time");
        DayPlanRequest request;
        request.home = GridPlace(kHomeEast, kHomeNorth);
        request.summits = 6;
        request.timeLimitSeconds = cancelled ? 60 : 0;
        request.cancel = cancelled ? &cancel : nullptr;
        const DayPlan plan = PlanDay(list, request);

        EXPECT_FALSE(plan.proven);
        EXPECT_EQ(plan.cancelled, cancelled);
        ASSERT_FALSE(plan.rounds.empty());
        Exhaustive order{list, request, {}, {}};
        for (size_t k = 0; k < plan.rounds.size(); ++k) {
            const PlannedRound &round = plan.rounds[k];
            std::vector<int> set = round.order;
            std::sort(set.begin(), set.end());
            set.erase(std::unique(set.begin(), set.end()), set.end());
            ASSERT_EQ(set.size(), 6u);
            double length = 0;
            for (size_t i = 0; i <= set.size(); ++i) {
                const int from = i == 0 ? -1 : round.order[i - 1];
                const int to = i == set.size() ? -1 : round.order[i];
                EXPECT_EQ(round.legs[i], Leg(list, request, from, to));
                length += round.legs[i];
            }
            EXPECT_EQ(round.length, length);
            EXPECT_LE(round.length, request.longest);
            if (k > 0) {
                EXPECT_TRUE(order.before(plan.rounds[k - 1], round)) << "round " << k;
            }
        }
    }
}

} // namespace
