// SPDX-License-Identifier: GPL-3.0-or-later
// `velkdb import-log FILE` end to end through the built tool, and the
// database every command works on: --database FILE, else velk.mdb in the
// working folder, else the planner's per-user database.
#include "support/import_fixture.h"
#include "support/lists_fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

using namespace velk;
using namespace velk::test;

namespace {

// Tests `velkdb import-log FILE` by running the built tool: which activations it records, what it
// reports and leaves out, and that a later rank no longer offers the activated summits. RunVelkdb
// points XDG_DATA_HOME at a temporary folder, so the per-user database sits under it. That lets
// the last tests check the lookup order: --database FILE, then velk.mdb in the working folder,
// then VELK_Planner/velk.mdb under the data folder. ActivationRows reads the ACTIVATIONS table
// back for the checks.
const QString kVelkdb = QStringLiteral(VELK_BINARY_DIR "/src/velkdb");

// SQL rows for association G and three of its summits. They are used both to fill a new database
// and, one statement at a time, a database made with `velkdb create`.
const QStringList kSummits = {
    AssociationRow("G", "England"),
    SummitRow("G/SP-001", "Alpha", 500, "SK110400", 4, "G"),
    SummitRow("G/SP-002", "Beta", 300, "SK120400", 10, "G"),
    SummitRow("G/SP-003", "Gamma", 310, "SK130440", 1, "G"),
};

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// velkdb in `folder`, with `dataHome` as the desktop's data folder.
ToolResult RunVelkdb(const QString &folder, const QString &dataHome, const QStringList &args)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    tool.setProcessEnvironment(env);
    tool.setWorkingDirectory(folder);
    tool.start(kVelkdb, args);
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(30000));
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// One "REFERENCE|DATE_ACTIVATED" string per row, ordered by date, for example
// "G/SP-001|2024-05-03".
QStringList ActivationRows(const QString &file)
{
    auto db = Database::OpenDatabase(file);
    QStringList rows;
    for (const QVariantList &row :
         Query(*db, QStringLiteral("SELECT REFERENCE, DATE_ACTIVATED FROM ACTIVATIONS"
                                   " ORDER BY DATE_ACTIVATED"))
             .rows)
        rows << row[0].toString() + QLatin1Char('|') + row[1].toString();
    return rows;
}

const QByteArray kLog = "Version,MyCallsign,MySummit,Date,Time,Band,Mode,OtherCallsign\n"
                        "V2,M0ABC,g/sp-001,03/05/24,1200,14MHz,CW,G4XYZ\n"
                        "V2,M0ABC,G/SP-001,03/05/24,1201,14MHz,CW,G4XYY\n"
                        "V2,M0ABC,G/SP-002,04/05/2024,12:10,7MHz,SSB,G4XYZ\n"
                        "V2,M0ABC,GW/XX-001,04/05/2024,12:10,7MHz,SSB,G4XYZ\n"
                        "V2,M0ABC,,05/05/24,1200,14MHz,CW,G4XYZ,G/SP-003\n"
                        "V2,M0ABC,G/SP-003,05/05/24,1299,14MHz,CW,G4XYZ\n";

TEST(VelkdbImportLog, RecordsTheLogAndSaysWhatItDid)
{
    ASSERT_TRUE(QFileInfo::exists(kVelkdb)) << "build the velkdb target first";
    TempWorkDir dir;
    QTemporaryDir dataHome;
    MakeDatabase(QStringLiteral("velk.mdb"), kSummits);
    WriteFile(QStringLiteral("my log.csv"), kLog);

    const ToolResult first = RunVelkdb(dir.path(), dataHome.path(), {"import-log", "my log.csv"});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, "Activation log my log.csv: 2 activations of 2 summits added,"
                         " 0 already recorded, 1 line for a summit not in the database"
                         " (GW/XX-001) left out, 1 chaser line left out, 1 damaged line left"
                         " out.\n");
    EXPECT_EQ(first.err, "my log.csv, line 7: the time '1299' is no time of day (HHMM or"
                         " HH:MM)\n");
    // Day/month/year dates are stored as year-month-day, and 03/05/24 is read as 2024.
    EXPECT_EQ(ActivationRows(QStringLiteral("velk.mdb")),
              (QStringList{"G/SP-001|2024-05-03", "G/SP-002|2024-05-04"}));

    // Importing the same log again adds nothing. The two activations are counted as already
    // recorded.
    const ToolResult again = RunVelkdb(dir.path(), dataHome.path(), {"import-log", "my log.csv"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(
        QStringLiteral(": 0 activations of 0 summits added, 2 already recorded,")))
        << again.out.toStdString();
    EXPECT_EQ(ActivationRows(QStringLiteral("velk.mdb")).size(), 2);

    // The activations are left out of the next ranking.
    Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK100400"));
    const ToolResult rank = RunVelkdb(dir.path(), dataHome.path(),
                               {"rank", "--date", "01-Jun-2024", "--format", "csv"});
    EXPECT_EQ(rank.exitCode, 0) << rank.err.toStdString();
    EXPECT_FALSE(rank.out.contains(QStringLiteral("G/SP-001")));
    EXPECT_FALSE(rank.out.contains(QStringLiteral("G/SP-002")));
    EXPECT_TRUE(rank.out.contains(QStringLiteral("G/SP-003")));
}

TEST(VelkdbImportLog, WrongCommandLinesAndFailures)
{
    struct Case {
        const char *name;
        QStringList args;
        int exitCode;
        QString errHolds;
    };
    const Case cases[] = {
        {"no_file", {"import-log"}, 2, "velkdb: import-log needs the activation log's file name"},
        {"two_files", {"import-log", "a.csv", "b.csv"}, 2,
         "velkdb: import-log needs the activation log's file name"},
        {"option", {"import-log", "--bogus"}, 2, "velkdb: import-log: unknown option '--bogus'"},
        {"missing_log", {"import-log", "none.csv"}, 1, "velkdb: Cannot find 'none.csv'"},
        {"not_a_log", {"import-log", "velk.mdb"}, 1, "Nothing was changed."},
    };
    TempWorkDir dir;
    QTemporaryDir dataHome;
    MakeDatabase(QStringLiteral("velk.mdb"), kSummits);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = RunVelkdb(dir.path(), dataHome.path(), c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // The expected text may be a whole line or the start of standard error. Either is enough,
        // because some messages run on past it.
        EXPECT_TRUE(run.err.split(QLatin1Char('\n')).contains(c.errHolds)
                    || run.err.startsWith(c.errHolds))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // None of the failing command lines may have written an activation.
    EXPECT_TRUE(ActivationRows(QStringLiteral("velk.mdb")).isEmpty());
}

// Every command finds the database as the planner does.
TEST(VelkdbDatabase, GivenElseWorkingFolderElsePerUser)
{
    ASSERT_TRUE(QFileInfo::exists(kVelkdb)) << "build the velkdb target first";
    TempWorkDir dir;
    QTemporaryDir dataHome;
    const QString perUser = dataHome.filePath(QStringLiteral("VELK_Planner/velk.mdb"));
    const QString elsewhere = dir.file(QStringLiteral("other/summits.mdb"));
    WriteFile(QStringLiteral("log.csv"), kLog);
    QDir().mkpath(dataHome.filePath(QStringLiteral("VELK_Planner")));
    QDir().mkpath(dir.file(QStringLiteral("other")));

    // No database anywhere: the per-user one is named, with the way out.
    ToolResult run = RunVelkdb(dir.path(), dataHome.path(), {"import-log", "log.csv"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("velkdb: Cannot find '" + perUser
                                   + "', the planner's database, nor 'velk.mdb' in "))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("give one with --database FILE")));

    // Only the per-user database exists, so it gets the log.
    MakeDatabase(perUser, kSummits);
    run = RunVelkdb(dir.path(), dataHome.path(), {"import-log", "log.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ActivationRows(perUser).size(), 2);

    // --database works before the command and, as --database=, after it. The new file gets the
    // summits so that --near can find G/SP-001.
    run = RunVelkdb(dir.path(), dataHome.path(), {"create", "--database", elsewhere});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString &sql : kSummits) {
        auto db = Database::OpenDatabase(elsewhere);
        db->Execute(sql);
    }
    run = RunVelkdb(dir.path(), dataHome.path(),
                    {"--database", elsewhere, "import-log", "log.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = RunVelkdb(dir.path(), dataHome.path(),
                    {"rank", "--near", "G/SP-001", "--database=" + elsewhere});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ActivationRows(elsewhere).size(), 2);

    // velk.mdb in the working folder comes before the per-user database.
    MakeDatabase(QStringLiteral("velk.mdb"), kSummits);
    run = RunVelkdb(dir.path(), dataHome.path(), {"import-log", "log.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ActivationRows(QStringLiteral("velk.mdb")).size(), 2);
    EXPECT_EQ(ActivationRows(perUser).size(), 2);  // untouched: 2 from before

    // A missing value, an empty value, and --database given twice are each a usage error, exit 2.
    for (const QStringList &wrong :
         {QStringList{"rank", "--database"}, QStringList{"--database=", "rank"},
          QStringList{"--database", "a", "rank", "--database", "b"}}) {
        run = RunVelkdb(dir.path(), dataHome.path(), wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("velkdb: --database ")))
            << run.err.toStdString();
    }
}

// --near takes a reference in any letter case, as the imports and --home do.
TEST(VelkdbDatabase, NearIgnoresLetterCase)
{
    TempWorkDir dir;
    QTemporaryDir dataHome;
    MakeDatabase(QStringLiteral("velk.mdb"), kSummits);
    // The reference as stored gives the expected output. Each other spelling, including one with
    // spaces around it, must give exactly the same output.
    const ToolResult upper = RunVelkdb(dir.path(), dataHome.path(),
                                {"rank", "--near", "G/SP-003", "--format", "csv"});
    ASSERT_EQ(upper.exitCode, 0) << upper.err.toStdString();
    for (const char *reference : {"g/sp-003", "G/sp-003", " g/Sp-003 "}) {
        const ToolResult other = RunVelkdb(dir.path(), dataHome.path(),
                                    {"rank", "--near", reference, "--format", "csv"});
        EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
        EXPECT_EQ(other.out, upper.out) << reference;
    }
}

} // namespace
