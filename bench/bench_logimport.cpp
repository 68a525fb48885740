// SPDX-License-Identifier: GPL-3.0-or-later
// An activator's log recorded in ACTIVATIONS: 100,000 log lines (some 2,000
// activations of 50 contacts, a few chaser lines and summits of no
// database among them) into a synthetic database of 180,000 summits that
// holds 50,000 activations already. Each repetition starts from a fresh
// copy of the database.
#include "core/import/activationlogimport.h"
#include "core/store/database.h"
#include "core/store/statement.h"

#include "synthetic.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

constexpr int kLogLines = 100000;
constexpr int kContactsEach = 50;

struct LogFixture {
    QTemporaryDir dir;
    QString log;
    QString database;

    LogFixture()
    {
        database = dir.filePath(QStringLiteral("summits.mdb"));
        log = dir.filePath(QStringLiteral("log.csv"));
        velk::bench::MakeSyntheticDatabase(database, 180000);
        std::vector<std::string> references;
        {
            auto db = velk::Database::OpenDatabase(database);
            velk::Statement st(*db, "SELECT REFERENCE FROM SUMMITS ORDER BY rowid");
            while (st.step())
                references.emplace_back(st.text(0).value_or(std::string_view()));
        }
        std::FILE *f = std::fopen(QFile::encodeName(log).constData(), "wb");
        std::fputs("Version,MyCallsign,MySummit,Date,Time,Band,Mode,OtherCallsign,OtherSummit,"
                   "Notes\r\n", f);
        const QDate first(2015, 1, 1);
        for (int i = 0; i < kLogLines; ++i) {
            const int activation = i / kContactsEach;
            const QDate day = first.addDays(activation * 2);
            std::string summit = references[size_t(activation * 89) % references.size()];
            if (i % 500 == 3)
                summit.clear();  // a chaser line
            else if (i % 1000 == 7)
                summit = "ZZ/ZZ-999";
            for (char &c : summit)
                if (activation % 3 == 0 && c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            std::fprintf(f, "V2,M0ABC/P,%s,%02d/%02d/%s,%02d%s%02d,14MHz,CW,G%dXYZ,,%s\r\n",
                         summit.c_str(), day.day(), day.month(),
                         QByteArray::number(i % 2 ? day.year() : day.year() % 100)
                             .rightJustified(2, '0').constData(),
                         (i / 60) % 24, i % 2 ? ":" : "", i % 60, i % 10,
                         i % 4 == 0 ? "\"Notes, with a comma\"" : "");
        }
        std::fclose(f);
    }
};

// The copy's pages written out before the import starts: otherwise the
// import's commit, which waits for its own writes to reach the disk, waits
// for the whole copy too.
void SyncToDisk(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        ::fsync(file.handle());
}

void ImportLog(benchmark::State &state)
{
    static LogFixture f;
    const QString target = f.dir.filePath(QStringLiteral("velk.mdb"));
    velk::ActivationLogImportResult result;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::copy(f.database, target);
        SyncToDisk(target);
        auto db = velk::Database::OpenDatabase(target);
        state.ResumeTiming();

        result = velk::ImportActivationLog(*db, f.log, velk::NoProgress());

        state.PauseTiming();
        if (!result.completed) {
            state.SkipWithError(("import failed: " + result.message.toStdString()).c_str());
            break;
        }
        db.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = kLogLines;
    state.counters["added"] = result.added;
    state.counters["already"] = result.alreadyRecorded;
    state.counters["unknown"] = result.unknownSummitLines;
    state.counters["chaser"] = result.chaserLines;
}

} // namespace

BENCHMARK(ImportLog)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
