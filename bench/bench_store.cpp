// SPDX-License-Identifier: GPL-3.0-or-later
// The store on its own: a record set opened over one table (as the
// activation flagging opens one), the summit list join read in full into a
// record set, and the start-up table counts.
#include "core/store/counts.h"
#include "core/store/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct BenchDb {
    QTemporaryDir dir;
    std::unique_ptr<velk::Database> db;

    explicit BenchDb(int summits)
    {
        const QString file = dir.filePath(QStringLiteral("velk.mdb"));
        velk::Database::CreateDatabase(file);
        db = velk::Database::OpenDatabase(file);
        // All the inserts run in one transaction, committed once after the loop rather than once
        // per row.
        db->BeginTransaction();
        for (int i = 0; i < summits; ++i) {
            // Zero-padded to five digits, so i = 42 gives GW/NW-00042 and every summit gets its
            // own reference.
            const QString ref = QStringLiteral("GW/NW-%1").arg(i, 5, 10, QLatin1Char('0'));
            db->Execute(QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS,"
                                       " ASSOCIATION) VALUES (?, ?, ?, ?, ?, ?)"),
                        {ref, QStringLiteral("Summit"), 800, QStringLiteral("SH609543"), 8,
                         QStringLiteral("GW")});
            // Only i = 0, 4, 8, … get an activation, so 2,000 summits give 500 activations.
            if (i % 4 == 0)
                db->Execute(QStringLiteral("INSERT INTO ACTIVATIONS VALUES (?, ?)"),
                            {ref, QDate(2004, 3, 5)});
        }
        db->Commit();
    }
};

void BM_ActivationLookup(benchmark::State &state)
{
    // Built before the loop, so filling the database is not part of the timed iterations.
    BenchDb b(2000);
    int i = 0;
    for (auto _ : state) {
        // Cycles through all 2,000 references in turn, so three lookups in four match no
        // activation row.
        const QString ref = QStringLiteral("GW/NW-%1").arg(i++ % 2000, 5, 10, QLatin1Char('0'));
        auto rs = b.db->OpenRecordset(
            QStringLiteral("SELECT REFERENCE, date_activated from activations"
                           " WHERE ActivaTIONS.reference = ?"),
            {ref});
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}
BENCHMARK(BM_ActivationLookup);

void BM_SummitListJoin(benchmark::State &state)
{
    BenchDb b(int(state.range(0)));
    // The join keeps only summits whose association has a row in ASSOCIATIONS, so this row lets
    // the GW summits through.
    b.db->Execute(QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales')"));
    for (auto _ : state) {
        auto rs = b.db->OpenRecordset(QStringLiteral(
            "SELECT REFERENCE,summits.NAME,LOCATION,POINTS,ALT,BONUS_START,BONUS_END,BONUS_HEIGHT,"
            "out_of_bounds FROM SUMMITS, ASSOCIATIONS WHERE ASSOCIATIONS.ASSOCIATION = "
            "SUMMITS.ASSOCIATION"));
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}
BENCHMARK(BM_SummitListJoin)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TableCounts(benchmark::State &state)
{
    BenchDb b(int(state.range(0)));
    // Only the summits count is taken from the result, which keeps the call from being optimised
    // away.
    for (auto _ : state)
        benchmark::DoNotOptimize(velk::ReadTableCounts(*b.db).summits);
}
BENCHMARK(BM_TableCounts)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
