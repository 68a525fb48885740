// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a day (PlanDay) on a whole world's list of 180,000 summits, the
// home in the densest hills of Great Britain (NY 3200 0700, the middle of
// the Lake District) and a round of at most 100 km: PlanDay3, PlanDay4 and
// PlanDay6 plan the best 50 rounds of 3, 4 and 6 summits.
//
// The list is made here, once, as the summit scan would hand it over:
// Great Britain's summits on the grid, each with the latitude and longitude
// of a point in its 100 m square (as the public list gives both), around
// the Lake District as dense as the real list is (some 115 fells in the
// middle, the Pennines and Howgills to the east, the Southern Uplands to
// the north, scattered low hills between: about 220 summits within 50 km of
// the home; points 1 to 10, most of them low), some 2,300 more spread over
// the rest of the grid, the Isle of Man off it with positions only, and the
// rest of the world with positions only, each association's summits around
// a centre of its own. PlanDay gets the list whole and leaves out what is
// out of reach itself, so the times include that.
//
// PlanDayFromDatabase3, 4 and 6 time the whole of what the window and
// `velkdb plan` do: the same list written once into a database file, read
// back by the summit scan, and planned.
//
// Counters: median_ms (of the iterations), candidates (summits within
// reach), rounds, proven (1 when the search finished).
#include "core/plan/dayplan.h"
#include "core/plan/dayplanquery.h"
#include "core/store/database.h"
#include "core/store/newerfields.h"
#include "ui/map/projection.h"
#include "core/geo/earth.h"
#include "core/geo/geo.h"

#include "bench_timing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kListSize = 180000;
constexpr int kIterations = 3;

// A patch of summits on the grid: an ellipse around a centre (km).
struct Hills {
    const char *prefix;  // association and region, "G/LD"
    int count;
    double east, north;       // centre, km from the grid origin
    double halfWidth, halfHeight;
    // Chances of 10, 8, 6, 4, 2 and 1 points, in percent.
    int points[6];
};

const Hills kNorthWest[] = {
    {"G/LD", 115, 329, 509, 22, 20, {9, 10, 13, 22, 24, 22}},
    {"G/NP", 140, 380, 505, 22, 55, {0, 2, 6, 15, 30, 47}},
    {"GM/SS", 180, 280, 600, 60, 38, {2, 4, 8, 20, 30, 36}},
    {"G/CU", 60, 332, 507, 48, 48, {0, 0, 0, 0, 40, 60}},  // scattered low hills
};

template <typename Random>
double PointsFrom(const int (&chances)[6], Random &random)
{
    static const double kValues[6] = {10, 8, 6, 4, 2, 1};
    int roll = std::uniform_int_distribution<int>(0, 99)(random);
    for (int i = 0; i < 6; ++i) {
        if (roll < chances[i])
            return kValues[i];
        roll -= chances[i];
    }
    return 1;
}

std::string Reference(const std::string &prefix, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s-%03d", prefix.c_str(), number);
    return text;
}

// A summit at a point of the grid (metres): its 100 m square as the place's
// grid position, the point itself as its latitude and longitude (five
// decimals, as the list gives them).
velk::DayPlanSummit OnGrid(const std::string &reference, double points, double e, double n)
{
    velk::DayPlanSummit s;
    s.reference = reference;
    s.points = points;
    s.place.onGrid = true;
    s.place.gridEasting = std::floor(e / 100) / 10;
    s.place.gridNorthing = std::floor(n / 100) / 10;
    velk::LatLon position;
    if (velk::GridToWgs84(velk::GridMetres{e, n}, position)) {
        s.place.hasPosition = true;
        s.place.position = {std::round(position.latitude * 1e5) / 1e5,
                            std::round(position.longitude * 1e5) / 1e5};
    }
    return s;
}

template <typename Random>
void AddBritain(std::vector<velk::DayPlanSummit> &list, Random &random)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    for (const Hills &h : kNorthWest) {
        for (int i = 0; i < h.count; ++i) {
            double x, y;
            do {
                x = unit(random);
                y = unit(random);
            } while (x * x + y * y > 1);
            list.push_back(OnGrid(Reference(h.prefix, i + 1), PointsFrom(h.points, random),
                                  (h.east + x * h.halfWidth) * 1000,
                                  (h.north + y * h.halfHeight) * 1000));
        }
    }
    // The rest of Great Britain, south of the Lake District and north of
    // the Southern Uplands, thinly.
    const int chances[6] = {3, 4, 8, 15, 30, 40};
    std::uniform_real_distribution<double> east(150, 600), south(0, 440), north(660, 1000);
    for (int i = 0; i < 2300; ++i) {
        const double n = i % 2 ? south(random) : north(random);
        list.push_back(OnGrid(Reference(i % 2 ? "G/XX" : "GM/XX", i + 1),
                              PointsFrom(chances, random), east(random) * 1000, n * 1000));
    }
    // The Isle of Man: positions only.
    for (int i = 0; i < 5; ++i) {
        velk::DayPlanSummit s;
        s.reference = Reference("GD/GD", i + 1);
        s.points = 2 + 2 * (i % 3);
        s.place.hasPosition = true;
        s.place.position = {54.18 + 0.05 * i, -4.62 + 0.06 * i};
        list.push_back(s);
    }
}

// The rest of the world: associations of about a thousand summits each
// around centres spread over the inhabited latitudes, none within reach of
// Great Britain's north-west.
template <typename Random>
void AddWorld(std::vector<velk::DayPlanSummit> &list, Random &random)
{
    const int chances[6] = {10, 10, 15, 20, 25, 20};
    std::uniform_real_distribution<double> spread(-3, 3);
    for (int a = 0; int(list.size()) < kListSize; ++a) {
        const double latitude = -45.0 + (a * 37) % 110;
        double longitude = -175.0 + (a * 83) % 350;
        if (std::fabs(latitude - 54.5) < 8 && std::fabs(longitude + 3) < 12)
            longitude += 25;
        const std::string prefix = "W" + std::to_string(a) + "/AA";
        for (int i = 0; i < 1000 && int(list.size()) < kListSize; ++i) {
            velk::DayPlanSummit s;
            s.reference = Reference(prefix, i + 1);
            s.points = PointsFrom(chances, random);
            s.place.hasPosition = true;
            s.place.position = {std::round((latitude + spread(random)) * 1e5) / 1e5,
                                std::round((longitude + spread(random)) * 1e5) / 1e5};
            list.push_back(s);
        }
    }
}

const std::vector<velk::DayPlanSummit> &WorldList()
{
    static const std::vector<velk::DayPlanSummit> list = [] {
        std::mt19937 random(20240624);
        std::vector<velk::DayPlanSummit> summits;
        summits.reserve(kListSize);
        AddBritain(summits, random);
        AddWorld(summits, random);
        return summits;
    }();
    return list;
}

void PlanDayOf(benchmark::State &state, int summits)
{
    const std::vector<velk::DayPlanSummit> &list = WorldList();
    velk::HomeLocation home;
    home.form = velk::HomeForm::GridReference;
    home.gridEasting = 332.0;  // NY 3200 0700
    home.gridNorthing = 507.0;
    velk::DayPlanRequest request;
    request.home = velk::HomePlace(home);
    request.summits = summits;
    request.longest = 100;
    request.timeLimitSeconds = 60;  // long enough to see the whole search

    velk::DayPlan plan;
    const std::vector<double> ms =
        velk::bench::TimedIterations(state, [&] { plan = velk::PlanDay(list, request); });
    state.counters["median_ms"] = velk::bench::Median(ms);
    state.counters["candidates"] = plan.withinReach;
    state.counters["rounds"] = double(plan.rounds.size());
    state.counters["proven"] = plan.proven ? 1 : 0;
}

// The summit's row: its grid reference when on the grid ("NY293071"), its
// position when it has one.
void InsertSummit(sqlite3_stmt *insert, const velk::DayPlanSummit &s)
{
    const std::string association = s.reference.substr(0, s.reference.find('/'));
    sqlite3_bind_text(insert, 1, s.reference.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, s.reference.c_str(), -1, SQLITE_TRANSIENT);  // the name
    sqlite3_bind_int(insert, 3, 500);
    if (s.place.onGrid) {
        const long e = std::lround(s.place.gridEasting * 10);
        const long n = std::lround(s.place.gridNorthing * 10);
        char location[16];
        std::snprintf(location, sizeof location, "%s%03ld%03ld",
                      velk::GridSquareLetters(e * 100.0 + 50, n * 100.0 + 50).toLatin1().constData(),
                      e % 1000, n % 1000);
        sqlite3_bind_text(insert, 4, location, -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(insert, 4);
    }
    sqlite3_bind_double(insert, 5, s.points);
    sqlite3_bind_text(insert, 6, association.c_str(), -1, SQLITE_TRANSIENT);
    if (s.place.hasPosition) {
        sqlite3_bind_double(insert, 7, s.place.position.latitude);
        sqlite3_bind_double(insert, 8, s.place.position.longitude);
    } else {
        sqlite3_bind_null(insert, 7);
        sqlite3_bind_null(insert, 8);
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
}

// The world's list as a database file, written once.
const QString &WorldDatabase()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("velk.mdb"));
        velk::Database::CreateDatabase(file);
        auto db = velk::Database::OpenDatabase(file);
        velk::AddNewerFields(*db);
        db->BeginTransaction();
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db->handle(),
                           "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, "
                           "ASSOCIATION, LATITUDE, LONGITUDE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (const velk::DayPlanSummit &s : WorldList())
            InsertSummit(insert, s);
        sqlite3_finalize(insert);
        db->Execute(QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) "
                                   "SELECT DISTINCT ASSOCIATION, ASSOCIATION FROM SUMMITS"));
        db->Commit();
        db->Close();
        return file;
    }();
    return path;
}

void PlanDayFromDatabaseOf(benchmark::State &state, int summits)
{
    const QString &file = WorldDatabase();
    auto db = velk::Database::OpenDatabase(file);
    velk::QueryOptions options;
    options.home.form = velk::HomeForm::GridReference;
    options.home.gridEasting = 332.0;
    options.home.gridNorthing = 507.0;
    options.activationDate = QDate(2024, 6, 10);
    velk::DayPlanChoice choice;
    choice.summits = summits;
    choice.longest = 100;
    choice.timeLimitSeconds = 60;

    velk::PlannedDay day;
    const std::vector<double> ms = velk::bench::TimedIterations(
        state, [&] { day = velk::PlanDayFromDatabase(*db, options, choice); });
    state.counters["median_ms"] = velk::bench::Median(ms);
    state.counters["candidates"] = day.withinReach;
    state.counters["rounds"] = double(day.rounds.size());
    state.counters["proven"] = day.proven ? 1 : 0;
}

void PlanDay3(benchmark::State &state) { PlanDayOf(state, 3); }
void PlanDay4(benchmark::State &state) { PlanDayOf(state, 4); }
void PlanDay6(benchmark::State &state) { PlanDayOf(state, 6); }
void PlanDayFromDatabase3(benchmark::State &state) { PlanDayFromDatabaseOf(state, 3); }
void PlanDayFromDatabase4(benchmark::State &state) { PlanDayFromDatabaseOf(state, 4); }
void PlanDayFromDatabase6(benchmark::State &state) { PlanDayFromDatabaseOf(state, 6); }

} // namespace

BENCHMARK(PlanDay3)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(PlanDay4)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(PlanDay6)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(PlanDayFromDatabase3)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(PlanDayFromDatabase4)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(PlanDayFromDatabase6)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
