// SPDX-License-Identifier: GPL-3.0-or-later
// `velkdb rank` as a user runs it, on a synthetic copy of the public summit
// list (the first associations on the national grid, the rest known by
// their latitude and longitude over the world), from a grid-reference home:
//
//   RankCommandTsv/N     the velkdb program itself, started as a process:
//                        `velkdb rank --home SK123456 --format tsv` of N
//                        summits, standard output to /dev/null. Counters:
//                        median_ms, peak_mb (the process's peak resident
//                        memory, as /usr/bin/time reports it).
//   RankCommandSqlite/N  the anchor: SQLite computing the same ranking in one
//                        statement (join, activation filter, bonus, the grid
//                        distance in SQL and the geodesic by a function of
//                        the program's own, ORDER BY), every row's cells
//                        read. Counter rank_over_sqlite: RankCommandTsv's
//                        median over its own, when both ran in this process
//                        (--benchmark_filter='^RankCommand(Tsv|Sqlite)/180000$').
//
// RunQueryGridHomeFirst: the main window on the same list of 180,000
// summits with the home SK123456; each iteration opens a new window, as a
// program start does, lets it idle for a second (the user reads it) and
// times the first Run Query. Counter first_ms: the median of those.
#include "firstrun.h"
#include "synthetic.h"

#include "core/geo/geo.h"
#include "core/lists/settings.h"
#include "core/measure/geodesicprefetch.h"
#include "core/measure/summitmeasurer.h"
#include "support/main_window_parts.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"
#include "bench_memory.h"
#include "bench_timing.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

using namespace velk::test;

const char *const kHome = "SK123456";

// A database of `summits` summits in a folder of its own, with an empty
// settings folder beside it; made once per size.
struct PublicList {
    QTemporaryDir dir;
    velk::bench::SyntheticDatabase info;

    explicit PublicList(int summits)
    {
        QDir(dir.path()).mkpath(QStringLiteral("config"));
        // VELK_BENCH_KEEP=1 keeps the folder, to compare programs on it.
        if (qEnvironmentVariableIntValue("VELK_BENCH_KEEP") == 1) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "Kept: %s\n", qPrintable(dir.path()));
        }
        info = velk::bench::MakeSyntheticDatabase(dir.filePath("velk.mdb"), summits, 40, 8,
                                                  summits / 4, 20240601,
                                                  velk::bench::SummitPlaces::PublicList);
    }

    static PublicList &get(int summits)
    {
        static std::map<int, std::unique_ptr<PublicList>> made;
        std::unique_ptr<PublicList> &list = made[summits];
        if (!list)
            list = std::make_unique<PublicList>(summits);
        return *list;
    }
};

struct ProcessRun {
    int status = -1;
    double ms = 0;
    double peakMb = 0;
};

// Runs velkdb (in the build tree beside this program) in `folder` with `args`,
// standard output to /dev/null, its settings in folder/config.
ProcessRun RunVelkdb(const QString &folder, const std::vector<std::string> &args)
{
    const std::string program =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../src/velkdb")).toStdString();
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
            env.emplace_back(*e);
    env.push_back("XDG_CONFIG_HOME=" + (folder + QStringLiteral("/config")).toStdString());
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string previous = QDir::currentPath().toStdString();
    QDir::setCurrent(folder);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    QDir::setCurrent(QString::fromStdString(previous));
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    return run;
}

std::map<int64_t, double> g_rankMedianMs;

void RankCommandTsv(benchmark::State &state)
{
    PublicList &list = PublicList::get(int(state.range(0)));
    std::vector<double> ms;
    double peakMb = 0;
    for (auto _ : state) {
        const ProcessRun run =
            RunVelkdb(list.dir.path(), {"rank", "--home", kHome, "--format", "tsv"});
        if (run.status != 0) {
            state.SkipWithError("velkdb rank failed");
            return;
        }
        ms.push_back(run.ms);
        peakMb = std::max(peakMb, run.peakMb);
    }
    const double median = velk::bench::Median(ms);
    g_rankMedianMs[state.range(0)] = median;
    state.counters["median_ms"] = median;
    state.counters["peak_mb"] = peakMb;
}

// ---------------------------------------------------------------------------
// The same ranking by SQLite alone

// The grid distance as NgrToKm and GridDistance work it out (see
// bench_query.cpp), the geodesic by geodesic_km(latitude, longitude) from
// the home's position; the positions materialised once.
const char *const kRankingSql = R"SQL(
WITH
activated(ref) AS (
  SELECT REFERENCE FROM ACTIVATIONS
  WHERE REFERENCE IS NOT NULL AND DATE_ACTIVATED >= ?1 AND DATE_ACTIVATED < ?2),
summit AS (
  SELECT S.REFERENCE AS ref, S.NAME AS name, S.LOCATION AS loc, S.LATITUDE AS lat,
         S.LONGITUDE AS lon,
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
    AND S.REFERENCE IS NOT NULL AND S.POINTS IS NOT NULL
    AND (length(S.LOCATION) = 8 OR (S.LATITUDE IS NOT NULL AND S.LONGITUDE IS NOT NULL))
    AND S.REFERENCE NOT IN (SELECT ref FROM activated)),
offset AS MATERIALIZED (
  SELECT ref, name, pts, loc, lat, lon,
         CAST(substr(loc, 3, 3) AS INTEGER) / 10.0 + (((i1 - (i1 > 8)) % 5) - 2) * 500
           + ((i2 - (i2 > 8)) % 5) * 100 - ?6 AS de,
         CAST(substr(loc, 6, 3) AS INTEGER) / 10.0 + (3 - (i1 - (i1 > 8)) / 5) * 500
           + (4 - (i2 - (i2 > 8)) / 5) * 100 - ?7 AS dn
  FROM summit),
measured AS (
  SELECT ref, name, pts,
         CASE WHEN length(loc) = 8 THEN sqrt(de * de + dn * dn)
              ELSE geodesic_km(lat, lon) END AS distance
  FROM offset)
SELECT ref, name, distance, pts,
       CASE WHEN distance > 0 THEN pts / distance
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

void GeodesicKmFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto *home = static_cast<const velk::LatLon *>(sqlite3_user_data(context));
    const velk::LatLon to{sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1])};
    sqlite3_result_double(context, velk::GeodesicInverse(*home, to).km);
}

class SqliteRanking {
public:
    SqliteRanking(const QString &file, const QDate &activation)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open the database");
        sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
        sqlite3_stmt *probe = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT sqrt(4)", -1, &probe, nullptr) != SQLITE_OK)
            sqlite3_create_function(m_db, "sqrt", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    SqrtFunction, nullptr, nullptr);
        sqlite3_finalize(probe);
        velk::Place home = velk::QueryHomePlace(velk::ParseHome(QString::fromLatin1(kHome)).home);
        velk::FillPosition(home);
        m_home = home.position;
        sqlite3_create_function(m_db, "geodesic_km", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                &m_home, GeodesicKmFunction, nullptr, nullptr);
        if (sqlite3_prepare_v2(m_db, kRankingSql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        double northing = 0, easting = 0;
        velk::NgrToKm(QString::fromLatin1(kHome), northing, easting);
        char from[32], to[32];
        std::snprintf(from, sizeof from, "%04d-01-01", activation.year());
        std::snprintf(to, sizeof to, "%04d-01-01", activation.year() + 1);
        sqlite3_bind_text(m_stmt, 1, from, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_stmt, 2, to, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(m_stmt, 3, 1);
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

    // Every row of the ranking, each cell read; gives the row count.
    size_t Run()
    {
        size_t rows = 0, bytes = 0;
        sqlite3_reset(m_stmt);
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            bytes += size_t(sqlite3_column_bytes(m_stmt, 0)) + size_t(sqlite3_column_bytes(m_stmt, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(m_stmt, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(m_stmt, 3));
            benchmark::DoNotOptimize(sqlite3_column_double(m_stmt, 4));
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    velk::LatLon m_home;
};

void RankCommandSqlite(benchmark::State &state)
{
    PublicList &list = PublicList::get(int(state.range(0)));
    SqliteRanking ranking(list.dir.filePath("velk.mdb"), QDate::currentDate());
    size_t rows = 0;
    const std::vector<double> ms =
        velk::bench::TimedIterations(state, [&] { rows = ranking.Run(); });
    const double median = velk::bench::Median(ms);
    state.counters["median_ms"] = median;
    state.counters["rows"] = double(rows);
    const auto rank = g_rankMedianMs.find(state.range(0));
    if (rank != g_rankMedianMs.end() && median > 0) {
        state.counters["rank_over_sqlite"] = rank->second / median;
        std::fprintf(stderr, "RankCommandTsv / RankCommandSqlite = %.1f ms / %.1f ms = %.3f\n",
                     rank->second, median, rank->second / median);
    }
}

// ---------------------------------------------------------------------------
// The first Run Query from a grid home

void RunQueryGridHomeFirst(benchmark::State &state)
{
    PublicList &list = PublicList::get(180000);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, list.dir.filePath("config"));
    velk::Settings::SaveText(QStringLiteral("QTH"), QString::fromLatin1(kHome));
    velk::Settings::SaveInt(QStringLiteral("Distf"), 0);
    velk::bench::TimeFirstRunAfterStart(state, list.dir.path(), QDate(), "first_ms");
}

} // namespace

BENCHMARK(RankCommandTsv)->Arg(180000)->Arg(700000)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
BENCHMARK(RankCommandSqlite)->Arg(180000)->Arg(700000)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
BENCHMARK(RunQueryGridHomeFirst)->Unit(benchmark::kMillisecond)->Iterations(5);
