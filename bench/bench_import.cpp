// SPDX-License-Identifier: GPL-3.0-or-later
// The summit list import at the size of a large list: 200,000 data lines
// whose associations and regions are all in the database already, so no
// name is asked. Each run imports into a fresh copy of the same database.
//
// Counters: hwm_growth_mb is how far the peak resident memory rose above the
// memory in use just before the import (the peak is reset first), which
// stays flat however long the file is; vm_hwm_mb is the process's peak.
#include "core/import/velkdataimport.h"
#include "core/store/database.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include "bench_memory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Builds, once, a comma-separated summit list of kLines lines and a pristine database whose
// associations and regions cover every reference in that list. Each run copies the pristine
// database, opens it, resets the peak memory reading and then times only ImportVelkdata, with
// Silent answering both name questions and progress. A run fails the benchmark if the import does
// not complete, or if it adds a different number of summits than the lines written.
constexpr int kLines = 200000;
constexpr int kAssociations = 10;
constexpr int kRegionsEach = 20;

// Both name questions throw ImportStopped, so a reference whose association or region is not in
// the database stops the import instead of being answered; progress only keeps the last step
// value.
class Silent : public velk::NameQuestions, public velk::Progress {
public:
    QString AskAssociationName(const QString &code) override
    {
        throw velk::ImportStopped(QStringLiteral("unexpected question for ") + code);
    }
    QString AskRegionName(const QString &a, const QString &, const QString &r) override
    {
        throw velk::ImportStopped(QStringLiteral("unexpected question for ") + a + '/' + r);
    }
    void begin(int) override {}
    void step(int value) override { last = value; }
    void end() override {}
    int last = 0;
};

// The list and the database it goes into, made once.
struct Fixture {
    QTemporaryDir dir;
    QString list;
    QString pristine;

    Fixture()
    {
        list = dir.filePath(QStringLiteral("VELKDATA.TXT"));
        pristine = dir.filePath(QStringLiteral("pristine.mdb"));

        std::FILE *f = std::fopen(QFile::encodeName(list).constData(), "wb");
        std::fputs("ref,Name,alt_m,mapref,points,activations,activated_by,last_activated\r\n", f);
        const char squares[][3] = {"SH", "SD", "NY", "SN", "NN", "SO", "NT", "SK"};
        for (int i = 0; i < kLines; ++i) {
            // Line i=137 gives a=7 and r=13%20=13, so the reference is A7/R13-137; every (a, r)
            // pair falls inside the 10 x 20 set seeded below.
            const int a = i % kAssociations;
            const int r = (i / kAssociations) % kRegionsEach;
            // Altitude stays within 300..1299, so the points written as 1+alt/100 range from 4 to
            // 13.
            const int alt = 300 + (i * 7919) % 1000;
            const int acts = (i * 31) % 7;
            char by[16] = "";
            char when[16] = "";
            // When i is a multiple of 7, acts is 0 and both the activator and date fields stay
            // empty.
            if (acts) {
                std::snprintf(by, sizeof by, " q%dabc ", i % 10);
                std::snprintf(when, sizeof when, "%02d/%02d/20%02d", 1 + i % 28, 1 + i % 12,
                              10 + i % 15);
            }
            // Every fifth line quotes a name that contains a comma and spaces out the map
            // reference, so both forms are parsed.
            if (i % 5 == 0)
                std::fprintf(f, "A%d/R%d-%03d,\"Sample Hill %d, North Top\",%d,%s %03d %03d,%d,%d,%s,%s\r\n",
                             a, r, i % 1000, i, alt, squares[i % 8], (i * 13) % 1000,
                             (i * 17) % 1000, 1 + alt / 100, acts, by, when);
            else
                std::fprintf(f, "A%d/R%d-%03d,Sample Hill %d,%d,%s%03d%03d,%d,%d,%s,%s\r\n", a, r,
                             i % 1000, i, alt, squares[i % 8], (i * 13) % 1000, (i * 17) % 1000,
                             1 + alt / 100, acts, by, when);
        }
        std::fclose(f);

        velk::Database::CreateDatabase(pristine);
        auto db = velk::Database::OpenDatabase(pristine);
        // One transaction for all 10 associations and 200 regions, committed together.
        db->BeginTransaction();
        for (int a = 0; a < kAssociations; ++a) {
            const QString code = QStringLiteral("A%1").arg(a);
            db->Execute(QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES (?, ?)"),
                        {code, QStringLiteral("Association %1").arg(a)});
            for (int r = 0; r < kRegionsEach; ++r)
                db->Execute(QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME)"
                                           " VALUES (?, ?, ?)"),
                            {code, QStringLiteral("R%1").arg(r), QStringLiteral("Region %1").arg(r)});
        }
        db->Commit();
    }
};

void ImportLines(benchmark::State &state)
{
    // Static, so the list and the pristine database are built on the first call only, before any
    // timed iteration.
    static Fixture fixture;
    const QString target = fixture.dir.filePath(QStringLiteral("velk.mdb"));
    long growthKb = 0;
    Silent ui;

    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite an existing file, so the previous run's copy must go
        // first.
        QFile::remove(target);
        QFile::copy(fixture.pristine, target);
        auto db = velk::Database::OpenDatabase(target);
        // Resetting the peak before reading VmRSS makes the VmHWM read afterwards reflect this
        // import alone.
        velk::bench::ResetPeak();
        const long before = velk::bench::StatusKb("VmRSS");
        state.ResumeTiming();

        const velk::VelkdataImportResult result = velk::ImportVelkdata(*db, fixture.list, ui, ui);

        state.PauseTiming();
        // Keeps the largest rise seen over the iterations of this call.
        growthKb = std::max(growthKb, velk::bench::StatusKb("VmHWM") - before);
        if (result.outcome != velk::VelkdataOutcome::Completed || result.summitsAdded != kLines) {
            state.SkipWithError(("import failed: " + result.message.toStdString()).c_str());
            break;
        }
        // Closing the database happens with timing paused, so it is not counted in the import.
        db.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
    state.counters["hwm_growth_mb"] = double(growthKb) / 1024.0;
    state.counters["vm_hwm_mb"] = double(velk::bench::StatusKb("VmHWM")) / 1024.0;
}

} // namespace

// One iteration per repetition, so each of the five repetitions imports into its own fresh copy.
BENCHMARK(ImportLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
