// SPDX-License-Identifier: GPL-3.0-or-later
// Run Query and the neighbours list on a synthetic database of 200,000
// summits (40 associations, 8 regions each, 50,000 activations over three
// years), end to end through the main window: from the statement to the
// sorted, filled grid. "Include activated summits" is unchecked and the
// seasonal bonus is on.
//
// SqliteAlone computes the same ranking in SQLite alone, in one statement
// (join, activation filter, grid conversion, bonus, ratio, ORDER BY), on its
// own connection; its list is checked once against Run Query's. Its counter
// runquery_over_sqlite is Run Query's median time over its own.
//
// RunQueryGeodesic: Run Query the same way on a second synthetic database
// of 200,000 summits known only by their latitude and longitude, spread
// over the world, from a home given as a locator: every distance is a
// geodesic on WGS84. Its counter first_ms is the first run's time (a home
// never measured before, the button clicked as soon as the window is there).
//
// RunQueryGeodesicAfterStart: what a user sees who waits a moment before
// the first click: each iteration opens a new main window on the world
// list with the locator home, as a program start does (the geodesics from
// the home are worked out from then on, and the thread's memo starts
// empty), waits one second outside the timing, and times the first Run
// Query. Its counter first_after_start_ms is the median of those first runs.
//
// RunQueryActivationFilters: RunQuery with the list's bonus points and
// activation counts in the database and "Only summits I have never
// activated" ticked.
//
// Counters: median_ms (of the iterations), peak_mb (the process's VmHWM).
#include "firstrun.h"
#include "synthetic.h"

#include "core/geo/geo.h"
#include "core/lists/settings.h"
#include "core/measure/geodesicprefetch.h"
#include "core/store/database.h"
#include "support/main_window_parts.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include "bench_memory.h"
#include "bench_timing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velk::test;

constexpr int kIterations = 5;

// Times each iteration itself (wall clock) and reports the median.
template <typename Body>
void TimeIterations(benchmark::State &state, Body body, double *medianMs = nullptr,
                    double *firstMs = nullptr)
{
    const std::vector<double> ms = velk::bench::TimedIterations(state, body);
    const double median = velk::bench::Median(ms);
    if (firstMs && !ms.empty())
        *firstMs = ms.front();
    state.counters["median_ms"] = median;
    state.counters["peak_mb"] = double(velk::bench::StatusKb("VmHWM")) / 1024.0;
    if (medianMs)
        *medianMs = median;
}

// The generated database and the main window loaded on it, made once.
struct Planner {
    QTemporaryDir dir;
    velk::bench::SyntheticDatabase info;
    // Never deleted: the window would outlive the application object,
    // which is gone by the time static objects are destroyed.
    velk::MainWindow *form = nullptr;
    QDate activation;

    Planner(velk::bench::SummitPlaces places, const QString &qth)
    {
        // Settings go to the temporary folder, never to the user's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config"));
        velk::Settings::SaveText(QStringLiteral("QTH"), qth);
        velk::Settings::SaveInt(QStringLiteral("Worked"), 0);
        velk::Settings::SaveInt(QStringLiteral("Bonus"), 1);
        velk::Settings::SaveInt(QStringLiteral("Distf"), 0);
        velk::Settings::SaveText(QStringLiteral("Distance"), QStringLiteral("False"));

        info = velk::bench::MakeSyntheticDatabase(dir.filePath("velk.mdb"), 200000, 40, 8, 50000,
                                                  20240601, places);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        form = new velk::MainWindow;
        const bool loaded = form->start();
        QDir::setCurrent(previous);
        if (!loaded)
            throw std::runtime_error("cannot load the synthetic database");

        // Mid-January of the year with the latest activations: inside most
        // bonus periods.
        activation = QDate(info.activationYear, 1, 15);
        form->setActivationDate(activation);
        IncludeActivated(*form)->setChecked(false);
        SeasonalBonus(*form)->setChecked(true);
        LimitCheck(*form)->setChecked(false);
        // What the window posted for itself at start-up is done before a
        // click can reach it: a click comes through the same event queue.
        QCoreApplication::processEvents();
    }

    // The national grid list, home SK123456.
    static Planner &get()
    {
        static Planner planner(velk::bench::SummitPlaces::GridOnly, QStringLiteral("SK123456"));
        return planner;
    }

    // The world list, home the locator of Paris.
    static Planner &world()
    {
        static Planner planner(velk::bench::SummitPlaces::WorldPositions,
                               QStringLiteral("JN18eu"));
        return planner;
    }
};

double g_runQueryMedianMs = 0;

void RunQuery(benchmark::State &state)
{
    Planner &p = Planner::get();
    TimeIterations(state, [&] { p.form->runQuery(); }, &g_runQueryMedianMs);
    state.counters["rows"] = ResultsGrid(*p.form)->rowCount() - 1;
}

// RunQuery with the list's facts in the database (bonus points on the
// summits from 600 m, an activation count on each) and "Only summits I
// have never activated" ticked: the list's bonus rule and the filter on
// the user's activations, on top of the plain run.
void RunQueryActivationFilters(benchmark::State &state)
{
    Planner &p = Planner::get();
    velk::Database &db = *p.form->database();
    db.Execute(QStringLiteral("UPDATE SUMMITS SET BONUS_POINTS = CASE WHEN ALT >= 600 THEN 3"
                              " ELSE 0 END, ACTIVATIONS = ALT % 5"));
    auto *never = p.form->findChild<QCheckBox *>(QStringLiteral("neverActivated"));
    never->setChecked(true);
    TimeIterations(state, [&] { p.form->runQuery(); });
    state.counters["rows"] = ResultsGrid(*p.form)->rowCount() - 1;
    never->setChecked(false);
    db.Execute(QStringLiteral("UPDATE SUMMITS SET BONUS_POINTS = NULL, ACTIVATIONS = NULL"));
}

void RunQueryGeodesic(benchmark::State &state)
{
    Planner &p = Planner::world();
    double firstMs = 0;
    TimeIterations(state, [&] { p.form->runQuery(); }, nullptr, &firstMs);
    state.counters["first_ms"] = firstMs;
    state.counters["rows"] = ResultsGrid(*p.form)->rowCount() - 1;
}

void RunQueryGeodesicAfterStart(benchmark::State &state)
{
    Planner &p = Planner::world();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, p.dir.filePath("config"));
    velk::Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("JN18eu"));
    velk::bench::TimeFirstRunAfterStart(state, p.dir.path(), p.activation, "first_after_start_ms");
}

void Neighbours(benchmark::State &state)
{
    Planner &p = Planner::get();
    const QString reference = p.info.sampleReference;
    velk::NeighboursWindow *window = p.form->neighboursWindow();
    TimeIterations(state, [&] {
        window->showSummit(reference);
        p.form->listNeighbours();
    });
    state.counters["rows"] = window->neighboursGrid()->rowCount() - 1;
}

// ---------------------------------------------------------------------------
// The same ranking by SQLite alone

// Grid reference -> km as NgrToKm does it, in the same order of operations
// so that the ratios come out bit for bit the same: square letters A..Z
// without I (I counts as J), the first picking a 500 km square, the second a
// 100 km square. The positions are materialised once, so that the engine does
// not work the conversion out again for each use of them.
const char *const kRankingSql = R"SQL(
WITH
activated(ref) AS (
  SELECT REFERENCE FROM ACTIVATIONS
  WHERE REFERENCE IS NOT NULL AND DATE_ACTIVATED >= ?1 AND DATE_ACTIVATED < ?2),
summit AS (
  SELECT S.REFERENCE AS ref, S.LOCATION AS loc,
         S.POINTS + CASE WHEN ?3 AND S.ALT >= A.BONUS_HEIGHT
                              AND ((?4 >= CAST(substr(A.BONUS_START, 9, 2) AS INTEGER)
                                    AND ?5 >= CAST(substr(A.BONUS_START, 6, 2) AS INTEGER))
                                   OR ?5 < CAST(substr(A.BONUS_END, 6, 2) AS INTEGER)
                                   OR (?5 = CAST(substr(A.BONUS_END, 6, 2) AS INTEGER)
                                       AND ?4 <= CAST(substr(A.BONUS_END, 9, 2) AS INTEGER)))
                         THEN 3 ELSE 0 END AS pts,
         unicode(substr(S.LOCATION, 1, 1)) - 65 AS i1,
         unicode(substr(S.LOCATION, 2, 1)) - 65 AS i2
  FROM SUMMITS S, ASSOCIATIONS A
  WHERE A.ASSOCIATION = S.ASSOCIATION
    AND S.REFERENCE IS NOT NULL AND S.POINTS IS NOT NULL AND length(S.LOCATION) = 8
    AND S.REFERENCE NOT IN (SELECT ref FROM activated)),
offset AS MATERIALIZED (
  SELECT ref, pts,
         CAST(substr(loc, 3, 3) AS INTEGER) / 10.0 + (((i1 - (i1 > 8)) % 5) - 2) * 500
           + ((i2 - (i2 > 8)) % 5) * 100 - ?6 AS de,
         CAST(substr(loc, 6, 3) AS INTEGER) / 10.0 + (3 - (i1 - (i1 > 8)) / 5) * 500
           + (4 - (i2 - (i2 > 8)) / 5) * 100 - ?7 AS dn
  FROM summit),
measured AS (SELECT ref, pts, sqrt(de * de + dn * dn) AS distance FROM offset)
SELECT ref, CASE WHEN distance > 0 THEN pts / distance
                 WHEN pts > 0 THEN 9e999 WHEN pts < 0 THEN -9e999 ELSE 0.0 END AS ratio
FROM measured
ORDER BY ratio DESC
)SQL";

void SqrtFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, std::sqrt(sqlite3_value_double(argv[0])));
}

struct Ranked {
    std::string reference;
    double ratio;
};

class SqliteRanking {
public:
    SqliteRanking(const QString &file, const QString &qth, const QDate &activation, bool bonus)
    {
        // Read as Run Query reads: one thread, no per-call locking, the
        // file through a memory map.
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open the database");
        sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
        // sqrt() is there only when SQLite was built with its maths functions.
        sqlite3_stmt *probe = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT sqrt(4)", -1, &probe, nullptr) != SQLITE_OK)
            sqlite3_create_function(m_db, "sqrt", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    SqrtFunction, nullptr, nullptr);
        sqlite3_finalize(probe);
        if (sqlite3_prepare_v2(m_db, kRankingSql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        double northing = 0, easting = 0;
        velk::NgrToKm(qth, northing, easting);
        char from[32], to[32];
        std::snprintf(from, sizeof from, "%04d-01-01", activation.year());
        std::snprintf(to, sizeof to, "%04d-01-01", activation.year() + 1);
        sqlite3_bind_text(m_stmt, 1, from, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_stmt, 2, to, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(m_stmt, 3, bonus ? 1 : 0);
        sqlite3_bind_int(m_stmt, 4, activation.day());
        sqlite3_bind_int(m_stmt, 5, activation.month());
        sqlite3_bind_double(m_stmt, 6, easting);
        sqlite3_bind_double(m_stmt, 7, northing);
    }
    ~SqliteRanking()
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }

    std::vector<Ranked> Run()
    {
        std::vector<Ranked> rows;
        rows.reserve(200000);
        sqlite3_reset(m_stmt);
        while (sqlite3_step(m_stmt) == SQLITE_ROW)
            rows.push_back({reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, 0)),
                            sqlite3_column_double(m_stmt, 1)});
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// The two lists agree when they hold the same ratio texts in the same order
// and, within each run of equal ratios, the same references.
std::string Compare(const velk::ListGrid &grid, const std::vector<Ranked> &sqlite)
{
    const int n = grid.rowCount() - 1;
    if (n != int(sqlite.size()))
        return "row counts differ: " + std::to_string(n) + " and " + std::to_string(sqlite.size());
    int i = 0;
    while (i < n) {
        const QString ratio = grid.cell(i + 1, 5);
        std::map<std::string, int> group;
        int j = i;
        for (; j < n && grid.cell(j + 1, 5) == ratio; ++j) {
            ++group[grid.cell(j + 1, 1).toStdString()];
            if (velk::FormatFixed(sqlite[size_t(j)].ratio, 7) != ratio)
                return "ratios differ at row " + std::to_string(j + 1) + ": "
                       + ratio.toStdString() + " and "
                       + velk::FormatFixed(sqlite[size_t(j)].ratio, 7).toStdString();
            --group[sqlite[size_t(j)].reference];
        }
        for (const auto &entry : group)
            if (entry.second != 0)
                return "references differ near row " + std::to_string(i + 1) + ": " + entry.first;
        i = j;
    }
    return {};
}

void SqliteAlone(benchmark::State &state)
{
    Planner &p = Planner::get();
    SqliteRanking ranking(p.dir.filePath("velk.mdb"), p.form->home().text, p.activation, true);

    // Once: the list agrees with Run Query's.
    p.form->runQuery();
    const std::string difference = Compare(*ResultsGrid(*p.form), ranking.Run());
    if (!difference.empty()) {
        state.SkipWithError(("the lists differ: " + difference).c_str());
        return;
    }
    if (g_runQueryMedianMs <= 0) {
        std::vector<double> ms;
        for (int i = 0; i < kIterations; ++i) {
            const auto start = std::chrono::steady_clock::now();
            p.form->runQuery();
            ms.push_back(std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - start)
                             .count());
        }
        g_runQueryMedianMs = velk::bench::Median(ms);
    }

    size_t rows = 0;
    double medianMs = 0;
    TimeIterations(state, [&] { rows = ranking.Run().size(); }, &medianMs);
    state.counters["rows"] = double(rows);
    const double ratio = medianMs > 0 ? g_runQueryMedianMs / medianMs : 0;
    state.counters["runquery_over_sqlite"] = ratio;
    std::fprintf(stderr, "RunQuery / SqliteAlone = %.1f ms / %.1f ms = %.3f\n", g_runQueryMedianMs,
                 medianMs, ratio);
}

} // namespace

BENCHMARK(RunQuery)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(RunQueryActivationFilters)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(RunQueryGeodesic)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(RunQueryGeodesicAfterStart)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(Neighbours)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(SqliteAlone)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
