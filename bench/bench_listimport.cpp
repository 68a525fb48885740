// SPDX-License-Identifier: GPL-3.0-or-later
// The public summit list's import at the size of the real list: 180,000
// generated lines of about 40 associations, a tenth of them retired, half in
// the Great Britain grid. ImportList/first goes into a new database,
// ImportList/refresh into a database that holds the same list already (every
// summit updated in place, the retired ones looked up and not found).
//
// Counters: peak_rss_mb is the process's peak resident memory
// (getrusage); hwm_growth_mb how far the peak rose above the memory in use
// just before the import (the peak is reset first).
//
// ImportList/sqlite3_import is the floor the first import is held to: the
// sqlite3 shell's own .import of the same file into a plain table of a new
// database, run in the same minutes.
#include "core/import/summitlistimport.h"
#include "core/store/database.h"

#include "bench_memory.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kListLines = 180000;

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

struct ListFixture {
    QTemporaryDir dir;
    QString list;
    QString empty;   // a new database
    QString filled;  // the list imported once

    ListFixture()
    {
        list = dir.filePath(QStringLiteral("summitslist.csv"));
        empty = dir.filePath(QStringLiteral("empty.mdb"));
        filled = dir.filePath(QStringLiteral("filled.mdb"));

        std::FILE *f = std::fopen(QFile::encodeName(list).constData(), "wb");
        std::fputs("\xEF\xBB\xBFGenerated Summits List (Date=01/12/2026)\r\n"
                   "SummitCode,AssociationName,RegionName,SummitName,AltM,AltFt,GridRef1,GridRef2,"
                   "Longitude,Latitude,Points,BonusPoints,ValidFrom,ValidTo,ActivationCount,"
                   "ActivationDate,ActivationCall\r\n",
                   f);
        const char squares[][3] = {"SH", "SD", "NY", "SN", "NN", "SO", "NT", "SK"};
        for (int i = 0; i < kListLines; ++i) {
            const int a = i % 40;
            const int r = (i / 40) % 25;
            const int alt = 300 + (i * 7919) % 4000;
            const double lon = -170.0 + (i * 0.00197) - 340.0 * int((i * 0.00197) / 340.0);
            const double lat = -60.0 + (i * 0.000733) - 130.0 * int((i * 0.000733) / 130.0);
            const bool retired = i % 10 == 7;
            const int acts = (i * 31) % 9;
            char grid[32];
            char activation[64] = "0,,";
            if (a < 20)
                std::snprintf(grid, sizeof grid, "%s %03d%03d,", squares[i % 8], (i * 13) % 1000,
                              (i * 17) % 1000);
            else
                std::snprintf(grid, sizeof grid, "%.4f,%.4f", lon, lat);
            if (acts)
                std::snprintf(activation, sizeof activation, "%d,%02d/%02d/20%02d,q%dabc/p ", acts,
                              1 + i % 28, 1 + i % 12, 10 + i % 15, i % 10);
            std::fprintf(f,
                         "X%c%c/R%02d-%04d,Generated Association %d,Region %d,%s%d%s,%d,%d,%s,%.6f,"
                         "%.6f,%d,3,01/04/2004,%s,%s\r\n",
                         'A' + a / 26, 'A' + a % 26, r, i / 1000, a, r,
                         i % 7 == 0 ? "\"Generated Hill " : "Generated Hill ", i,
                         i % 7 == 0 ? "\"" : "", alt, alt * 3281 / 1000, grid, lon, lat,
                         1 + alt / 400, retired ? "30/11/2016" : "31/12/2099", activation);
        }
        std::fclose(f);

        velk::Database::CreateDatabase(empty);
        QFile::copy(empty, filled);
        auto db = velk::Database::OpenDatabase(filled);
        velk::ImportSummitList(*db, list, velk::NoProgress());
    }
};

ListFixture &fixture()
{
    static ListFixture f;
    return f;
}

void ImportList(benchmark::State &state, bool refresh)
{
    ListFixture &f = fixture();
    const QString target = f.dir.filePath(QStringLiteral("velk.mdb"));
    long growthKb = 0;
    velk::SummitListImportResult result;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::copy(refresh ? f.filled : f.empty, target);
        auto db = velk::Database::OpenDatabase(target);
        velk::bench::ResetPeak();
        const long before = velk::bench::StatusKb("VmRSS");
        state.ResumeTiming();

        result = velk::ImportSummitList(*db, f.list, velk::NoProgress());

        state.PauseTiming();
        growthKb = std::max(growthKb, velk::bench::StatusKb("VmHWM") - before);
        if (!result.completed) {
            state.SkipWithError(("import failed: " + result.message.toStdString()).c_str());
            break;
        }
        db.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = kListLines;
    state.counters["added"] = result.added;
    state.counters["updated"] = result.updated;
    state.counters["hwm_growth_mb"] = double(growthKb) / 1024.0;
    state.counters["peak_rss_mb"] = PeakRssMb();
}

// The sqlite3 shell importing the list into a new database's plain table
// (every column TEXT, named by the header; the title line skipped).
void ImportListSqliteShell(benchmark::State &state)
{
    ListFixture &f = fixture();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell on the PATH");
        return;
    }
    const QString target = f.dir.filePath(QStringLiteral("plain.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QProcess process;
        state.ResumeTiming();

        process.start(shell, {target, QStringLiteral(".import --csv --skip 1 %1 plain").arg(f.list)});
        const bool done = process.waitForFinished(-1);

        state.PauseTiming();
        if (!done || process.exitCode() != 0) {
            state.SkipWithError(("sqlite3 failed: " + process.readAllStandardError().toStdString())
                                    .c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = kListLines;
}

} // namespace

BENCHMARK(ImportListSqliteShell)->Name("ImportList/sqlite3_import")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(ImportList, first, false)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(ImportList, refresh, true)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
