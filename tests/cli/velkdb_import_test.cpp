// SPDX-License-Identifier: GPL-3.0-or-later
// `velkdb import [--names FILE]`: end to end through the built tool, and the
// terminal questions in process.
#include "cli/importcommand.h"
#include "core/import/velkdataimport.h"

#include "support/import_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <deque>
#include <functional>
#include <memory>
#include <tuple>

#include <unistd.h>

using namespace velk;
using namespace velk::test;

namespace {

// Tests the `velkdb import` command, mostly by running the built tool in a fresh temporary folder
// and reading its exit code, output and the database afterwards. A table of ToolCase rows drives
// one parameterised test. Each row sets which files exist before the run (velk.mdb, VELKDATA.TXT,
// names.csv) and what the run must leave behind. Separate tests cover resuming a stopped import
// with --skip-existing, and a database file the tool must refuse and leave byte for byte as it
// was. Two tests run in process: answers typed at the terminal through ImportCommandIo, and the
// error text of ImportNames::Load.
const QString kVelkdb = QStringLiteral(VELK_BINARY_DIR "/src/velkdb");

// Names file in the form CODE,NAME or ASSOCIATION/REGION,NAME. It has a comment line, a quoted
// name holding a comma, and doubled quotes: the last line reads back as Lake "District". Only
// GW/NW and G/LD are used by kTwoRegions, so the other lines give names that nothing asks for.
const QByteArray kNames = "# sample names\n"
                          "GW,\"Wales, the land\"\n"
                          "GW/NW,North Wales\n"
                          "G,England\n"
                          "G/LD,\"Lake \"\"District\"\"\"\n";

// One end-to-end run of `velkdb import`: the files set up before it, the command-line arguments
// after "import", and what must hold afterwards.
struct ToolCase {
    const char *name;
    // When false, no velk.mdb is made, and the test then checks that the tool made none either.
    bool database;
    QByteArray list;     // VELKDATA.TXT; empty: none
    QByteArray names;    // names.csv; empty: none
    QStringList args;
    // 0 when the import succeeds, 1 when it fails or stops, 2 when the command line is wrong.
    int exitCode;
    // Texts that must each appear somewhere in standard error. A leading '\n' in one of them
    // matches only at the start of a line.
    QStringList stderrHolds;
    QStringList regions;  // ASSOCIATION|REGION|NAME afterwards
    // Number of rows in SUMMITS afterwards. Summits saved before a stop count too.
    int summits;
    const char *out = nullptr;  // standard output, when it matters
};

class VelkdbImport : public ::testing::TestWithParam<ToolCase> {};

TEST_P(VelkdbImport, RunsInTheWorkingDirectory)
{
    const ToolCase &c = GetParam();
    // Every case runs the binary built under VELK_BINARY_DIR, so it fails at once, with a hint,
    // when that target has not been built.
    ASSERT_TRUE(QFileInfo::exists(kVelkdb)) << "build the velkdb target first";
    TempWorkDir dir;
    if (c.database)
        MakeDatabase(QStringLiteral("velk.mdb"));
    if (!c.list.isEmpty())
        WriteFile(kVelkdataFileName, c.list);
    if (!c.names.isEmpty())
        WriteFile(QStringLiteral("names.csv"), c.names);

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(kVelkdb, QStringList{QStringLiteral("import")} + c.args);
    // With standard input closed, any question the tool asks reads end of input. That is what
    // produces the "no terminal" stops.
    tool.closeWriteChannel();  // no terminal: nothing can be asked
    ASSERT_TRUE(tool.waitForFinished(30000));
    // Each message stands on lines of its own: a leading line break lets a
    // case ask for a whole line.
    const QString err = QLatin1Char('\n') + QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), c.exitCode) << err.toStdString();
    if (c.out) {
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(c.out));
    }
    for (const QString &text : c.stderrHolds)
        EXPECT_TRUE(err.contains(text)) << "stderr: " << err.toStdString() << "\nlacks: "
                                        << text.toStdString();
    if (!c.database) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("velk.mdb")));
        // With no database, nothing may be created: the folder holds only VELKDATA.TXT when the
        // case wrote one, and nothing otherwise. Hidden files count too, so a stray journal or
        // lock file would fail this.
        EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden).size(), c.list.isEmpty() ? 0 : 1);
        return;
    }
    // Each row comes back joined with '|', for example "GW|NW|North Wales". rowid order is the
    // order of insertion.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS ORDER BY rowid")),
              c.regions);
    EXPECT_EQ(SummitCount(), c.summits);
}

// Three summit lines in two regions. From the resume test, SummitLines(2) gives GW/NW-01 and
// GW/NW-02, and the G/LD- prefix adds G/LD-01. That makes 3 summits, 2 associations and 2 regions.
const QByteArray kTwoRegions = kHeader + SummitLines(2) + SummitLines(1, "G/LD-");

// In the stop cases the regions and summits saved before the failing line stay in the database.
// For example, name_missing_and_no_terminal keeps GW/NW and its 2 summits but stops at G/LD. A
// names-file error, though, stops before anything is written (0 summits).
const ToolCase kToolCases[] = {
    {"names_file", true, kTwoRegions, kNames, {"--names", "names.csv"}, 0, {},
     {"GW|NW|North Wales", "G|LD|Lake \"District\""}, 3,
     "Imported 3 summits from VELKDATA.TXT into velk.mdb (2 new associations, 2 new regions).\n"},
    {"one_of_each", true, kHeader + SummitLines(1), kNames, {"--names", "names.csv"}, 0, {},
     {"GW|NW|North Wales"}, 1,
     "Imported 1 summit from VELKDATA.TXT into velk.mdb (1 new association, 1 new region).\n"},
    {"names_file_name_too_long", true, kTwoRegions,
     "GW/NW,North Wales\nGW," + QByteArray(51, 'W') + "\n", {"--names", "names.csv"}, 1,
     {"\nvelkdb: names.csv, line 2: the name of association GW has 51 characters; at most 50"
      " fit\nNothing was imported.\n"},
     {}, 0},
    // Markers in a code are shown as they are.
    {"names_file_code_with_markers", true, kTwoRegions, "G%1XY,England\n",
     {"--names", "names.csv"}, 1,
     {"\nvelkdb: names.csv, line 1: the association code G%1XY has 5 characters; at most 4"
      " fit\n"},
     {}, 0},
    {"names_file_control_character", true, kTwoRegions, "GW,Wales\nGW/NW,\"North\tWales\"\n",
     {"--names", "names.csv"}, 1,
     {"names.csv, line 2: the name of region GW/NW holds the control character U+0009 at"
      " character 6"},
     {}, 0},
    {"name_missing_and_no_terminal", true, kTwoRegions,
     "GW,Wales\nGW/NW,North Wales\nG,England\n", {"--names=names.csv"}, 1,
     {"region G/LD", "no terminal", "G/LD,NAME"}, {"GW|NW|North Wales"}, 2},
    {"no_names_and_no_terminal", true, kTwoRegions, {}, {}, 1,
     {"association GW", "--names"}, {}, 0},
    {"reference_without_slash", true,
     kHeader + SummitLines(2) + "GWNW-03,Hill,500,SH607544,4,0,,\n", kNames,
     {"--names", "names.csv"}, 1, {"\nReference GWNW-03has no '/' separator\n"},
     {"GW|NW|North Wales"}, 2},
    {"reference_without_dash", true,
     kHeader + SummitLines(2) + "GW/NW03,Hill,500,SH607544,4,0,,\n", kNames,
     {"--names", "names.csv"}, 1, {"Reference GW/NW03has no '-' separator"},
     {"GW|NW|North Wales"}, 2},
    {"missing_list", true, {}, kNames, {"--names", "names.csv"}, 1,
     {"Cannot find 'VELKDATA.TXT'"}, {}, 0},
    {"bad_names_line", true, kTwoRegions, "GW,Wales,and more\n", {"--names", "names.csv"}, 1,
     {"names.csv, line 1"}, {}, 0},
    // Neither velk.mdb here nor the per-user database: both are named.
    {"no_database", false, kTwoRegions, {}, {}, 1,
     {"VELK_Planner/velk.mdb', the planner's database, nor 'velk.mdb' in ",
      "; give one with --database FILE\nNothing was imported."},
     {}, 0},
    {"unknown_argument", true, kTwoRegions, {}, {"--bogus"}, 2,
     {"\nvelkdb: import: unknown argument '--bogus'\n", "Usage"}, {}, 0},
    {"names_without_a_file", true, kTwoRegions, {}, {"--names"}, 2,
     {"\nvelkdb: import: --names needs a file name\n", "Usage"}, {}, 0},
};

// Each test is named after the case's name field, so a failure points at its row.
INSTANTIATE_TEST_SUITE_P(Velkdb, VelkdbImport, ::testing::ValuesIn(kToolCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An import that stopped half-way is finished with --skip-existing.
TEST(VelkdbImportResume, SkipExistingAddsOnlyTheLinesNotSavedYet)
{
    ASSERT_TRUE(QFileInfo::exists(kVelkdb)) << "build the velkdb target first";
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    WriteFile(QStringLiteral("names.csv"), kNames);
    QByteArray list = kHeader + SummitLines(2) + "GW/NW-03,Hill 3,500,,4,0,,\n" + SummitLines(2, "GW/NW-1");
    WriteFile(kVelkdataFileName, list);

    // Every run passes "--names names.csv" plus the given arguments. The result of waitForFinished
    // is not checked, so a run that hangs shows up only as a wrong exit code.
    auto velkdb = [&dir](const QStringList &args) {
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(kVelkdb, QStringList{QStringLiteral("import"), QStringLiteral("--names"),
                                        QStringLiteral("names.csv")}
                                + args);
        tool.closeWriteChannel();
        tool.waitForFinished(30000);
        return std::make_tuple(tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                               QString::fromUtf8(tool.readAllStandardError()));
    };

    // First run: the two summits before the bad line are saved, together with association GW and
    // region NW. The message points to --skip-existing.
    auto [code, out, err] = velkdb({});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains(QStringLiteral(
        "Saved before the stop: 2 summits (the last from line 3 of VELKDATA.TXT), 1 new"
        " association and 1 new region.\n"
        "velkdb: once that is put right, \"velkdb import --skip-existing\" adds the lines not"
        " saved yet.\n")))
        << err.toStdString();

    // Adds a grid reference to the bad line, so the whole list now imports.
    list.replace("500,,4", "500,SH607544,4");
    WriteFile(kVelkdataFileName, list);
    // GW/NW-01 and -02 are already in the database and are left out. That leaves 3 summits added
    // and no new association or region.
    std::tie(code, out, err) = velkdb({QStringLiteral("--skip-existing")});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Imported 3 summits from VELKDATA.TXT into velk.mdb (0 new"
                                  " associations, 0 new regions).\n2 lines whose reference was"
                                  " already in the database were left out.\n"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY rowid")),
              (QStringList{"GW/NW-01", "GW/NW-02", "GW/NW-03", "GW/NW-101", "GW/NW-102"}));

    // Without the option every line is added again, and the summary says so.
    std::tie(code, out, err) = velkdb({});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.endsWith(QStringLiteral("\n5 of these references were already in the"
                                            " database and were added again.\n")))
        << out.toStdString();
    // 5 from the resumed import plus 5 added again gives 10. Without --skip-existing, references
    // already present are added as new rows, not replaced.
    EXPECT_EQ(SummitCount(), 10);
}

// The database file as the tool finds it. Each is refused before anything
// is written, saying what is wrong with the file and what to do.
struct DatabaseStateCase {
    const char *name;
    std::function<void()> make;  // prepares the working directory
    // Only matters when the test runs as root, because root can write to read-only files and
    // folders. For that case the tool is started under another user through setpriv.
    bool unprivileged;  // run as a user without root's right to write anywhere
    const char *message;
    bool locked = false;  // another program holds the file locked while the tool runs
};

// Each case prepares velk.mdb in a bad state. The tool must then exit 1, name the problem first in
// standard error, end with "Nothing was imported.", and leave the file's bytes unchanged.
class VelkdbDatabaseState : public ::testing::TestWithParam<DatabaseStateCase> {};

TEST_P(VelkdbDatabaseState, IsToldAndTheFileLeftAsItWas)
{
    const DatabaseStateCase &c = GetParam();
    const bool root = geteuid() == 0;
    // As root, the read-only cases would not fail unless the rights are dropped. Without setpriv
    // they are skipped rather than wrongly passed.
    if (c.unprivileged && root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is needed to run the tool without root's rights";
    TempWorkDir dir;
    WriteFile(kVelkdataFileName, kHeader + SummitLines(2));
    WriteFile(QStringLiteral("names.csv"), kNames);
    c.make();
    // Bytes of velk.mdb before the run. They are empty when it cannot be opened, as in the
    // "folder" case, and then no comparison is made afterwards.
    const QByteArray before = [] {
        QFile f(QStringLiteral("velk.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Taken after the read: closing any descriptor of the file would drop
    // this process's locks on it.
    std::unique_ptr<ExclusiveLock> lock;
    if (c.locked)
        lock = std::make_unique<ExclusiveLock>(QStringLiteral("velk.mdb"));

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    const QStringList args{QStringLiteral("import"), QStringLiteral("--names"),
                           QStringLiteral("names.csv")};
    if (c.unprivileged && root) {
        // The folders on the way must let the other user through.
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther
                                              | QFileDevice::ReadOther);
        // Runs the tool under a user and group other than root, with supplementary groups cleared,
        // so the file and folder permissions really apply to it.
        tool.start(QStringLiteral("setpriv"),
                   QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", kVelkdb} + args);
    } else {
        tool.start(kVelkdb, args);
    }
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    // Releases the lock only after the tool has finished, so the tool saw the file locked for the
    // whole run.
    lock.reset();
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral("velkdb: ") + QString::fromUtf8(c.message)))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral("\nNothing was imported.\n"))) << err.toStdString();
    // Gives the owner full rights to the folder again, because read_only_folder took away write.
    // Without this the test could not reopen the file reliably, and the temporary folder could not
    // be emptied.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    QFile after(QStringLiteral("velk.mdb"));
    if (after.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(after.readAll(), before);
    }
}

// Makes velk.mdb with the schema and gives its permissions.
void databaseWith(QFileDevice::Permissions file, QFileDevice::Permissions folder)
{
    MakeDatabase(QStringLiteral("velk.mdb"));
    QFile::setPermissions(QStringLiteral("velk.mdb"), file);
    QFile::setPermissions(QStringLiteral("."), folder);
}

// Read, write and execute for owner and others. Group rights are left out, and only owner and
// other are used by these cases.
constexpr QFileDevice::Permissions kAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther | QFileDevice::ExeOther;
// Read-only for owner and others: neither the tool's user nor root's dropped-rights run may write.
constexpr QFileDevice::Permissions kReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadOther;

INSTANTIATE_TEST_SUITE_P(
    Velkdb, VelkdbDatabaseState,
    ::testing::Values(
        DatabaseStateCase{"folder", [] { QDir().mkdir(QStringLiteral("velk.mdb")); }, false,
                          "'velk.mdb' is a folder, not a summit database file"},
        DatabaseStateCase{"damaged",
                          [] {
                              // A database whose ACTIVATIONS table has been damaged. The message
                              // is checked only up to the opening parenthesis that begins the
                              // detail.
                              MakeDatabase(QStringLiteral("velk.mdb"));
                              DamageTable(QStringLiteral("velk.mdb"), "ACTIVATIONS");
                          },
                          false, "velk.mdb is damaged ("},
        DatabaseStateCase{"in_use", [] { MakeDatabase(QStringLiteral("velk.mdb")); }, false,
                          "velk.mdb is in use by another program. Wait until that program has"
                          " finished with it (or close it), then try again.",
                          true},
        DatabaseStateCase{"read_only_file", [] { return databaseWith(kReadOnly, kAll); }, true,
                          "velk.mdb cannot be written: the file is read-only."},
        DatabaseStateCase{"read_only_folder",
                          [] {
                              // The file itself is writable, but its folder is read and execute
                              // only, so nothing new can be created next to it. The tool must
                              // report the folder, not the file.
                              return databaseWith(kReadOnly | QFileDevice::WriteOwner
                                                      | QFileDevice::WriteOther,
                                                  kReadOnly | QFileDevice::ExeOwner
                                                      | QFileDevice::ExeOther);
                          },
                          true, "velk.mdb cannot be written: its folder "}),
    [](const auto &info) { return std::string(info.param.name); });

// Names the file lacks are asked on the terminal; the end of input stops.
TEST(VelkdbImportTerminal, AsksForNamesTheFileLacks)
{
    // Runs RunImportCommand in process, so the answers can be fed in. The names file knows only
    // GW, so region GW/NW, association G and region G/LD must all be asked.
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    WriteFile(kVelkdataFileName, kHeader + SummitLines(2) + SummitLines(1, "G/LD-"));
    WriteFile(QStringLiteral("names.csv"), "GW,Wales\n");

    QString out, err;
    // Both streams write into strings. The questions go to the error stream, which is why the
    // checks below read err.
    QTextStream outStream(&out), errStream(&err);
    // An arrow key pressed while typing puts an escape sequence into the answer.
    std::deque<QString> typed{QStringLiteral("North\x1b[DWales"), QStringLiteral("North Wales"),
                              QStringLiteral("England")};
    // Each call hands out the next typed answer. Once the queue is empty it returns nullopt, which
    // stands for end of input and stops the import at the next question.
    ImportCommandIo io{outStream, errStream, [&typed]() -> std::optional<QString> {
                           if (typed.empty())
                               return std::nullopt;
                           QString t = typed.front();
                           typed.pop_front();
                           return t;
                       }};
    EXPECT_EQ(RunImportCommand({QStringLiteral("--names"), QStringLiteral("names.csv")}, io), 1);
    // Questions follow the order of the list. The first answer holds ESC after "North", its 6th
    // character, so it is refused and the same question is asked again. The second answer is
    // accepted, England names G, and G/LD then gets no answer.
    EXPECT_TRUE(err.contains(QStringLiteral("Name of the new region NW (association GW, Wales): ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("That name holds the control character U+001B at"
                                            " character 6; type it again.\nName of the new"
                                            " region NW (association GW, Wales): ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Name of the new association G: ")));
    EXPECT_TRUE(err.contains(QStringLiteral("no name given for the new region G/LD")));
    // What was answered before the stop is kept: both associations, region NW and its 2 summits.
    // G/LD and its summit are not saved.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, NAME FROM ASSOCIATIONS ORDER BY rowid")),
              (QStringList{"GW|Wales", "G|England"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT REGION, NAME FROM REGIONS")), QStringList{"NW|North Wales"});
    EXPECT_EQ(SummitCount(), 2);
}

// The names file is named as it is, markers and all.
TEST(ImportNamesFile, IsNamedAsItIsInItsMessages)
{
    TempWorkDir dir;
    const QString name = QStringLiteral("n%1 %2%%.csv");
    WriteFile(name, "GW,Wales\nG%1,England\nG%1,Again\n");
    try {
        ImportNames::Load(name);
        // Reached only if Load does not throw.
        ADD_FAILURE() << "no error";
    } catch (const TextSourceError &e) {
        EXPECT_EQ(e.message().toStdString(),
                  (name + QStringLiteral(", line 3: G%1 is named a second time")).toStdString());
    }
}

} // namespace
