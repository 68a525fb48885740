// `velkdb import [--names FILE]`: end to end through the built tool, and the
// terminal questions in process.
#include "import/importcommand.h"
#include "import/importer.h"

#include "import_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <deque>

using namespace velk;
using namespace velk::test;

namespace {

// The built tool is found under the build directory passed in at compile time.
const QString kVelkdb = QStringLiteral(VELK_BINARY_DIR "/src/velkdb");

// Lines without a slash name associations, and lines of the form "ASSOC/REGION" name regions. The
// quoted names test a comma and doubled quotes, which must come back as "Lake \"District\"".
const QByteArray kNames = "# sample names\n"
                          "GW,\"Wales, the land\"\n"
                          "GW/NW,North Wales\n"
                          "G,England\n"
                          "G/LD,\"Lake \"\"District\"\"\"\n";

// exitCode is 0 when the import succeeds, 1 when it is refused, and 2 when the arguments are wrong
// (see wrong_arguments).
struct ToolCase {
    const char *name;
    bool database;
    QByteArray list;     // VELKDATA.TXT; empty: none
    QByteArray names;    // names.csv; empty: none
    QStringList args;
    int exitCode;
    QStringList stderrHolds;
    QStringList regions;  // ASSOCIATION|REGION|NAME afterwards
    int summits;
};

class VelkdbImport : public ::testing::TestWithParam<ToolCase> {};

TEST_P(VelkdbImport, RunsInTheWorkingDirectory)
{
    const ToolCase &c = GetParam();
    ASSERT_TRUE(QFileInfo::exists(kVelkdb)) << "build the velkdb target first";
    TempWorkDir dir;
    // An empty list or names text means that file is not written at all.
    if (c.database)
        MakeDatabase(QStringLiteral("velk.mdb"));
    if (!c.list.isEmpty())
        WriteFile(kImportFileName, c.list);
    if (!c.names.isEmpty())
        WriteFile(QStringLiteral("names.csv"), c.names);

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(kVelkdb, QStringList{QStringLiteral("import")} + c.args);
    tool.closeWriteChannel();  // no terminal: nothing can be asked
    // Allows 30 seconds. A timeout fails the case without reading the output.
    ASSERT_TRUE(tool.waitForFinished(30000));
    // Each message stands on lines of its own: a leading line break lets a
    // case ask for a whole line.
    const QString err = QLatin1Char('\n') + QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), c.exitCode) << err.toStdString();
    for (const QString &text : c.stderrHolds)
        EXPECT_TRUE(err.contains(text)) << "stderr: " << err.toStdString() << "\nlacks: "
                                        << text.toStdString();
    // With no database the tool must create no velk.mdb. The directory, hidden files included,
    // holds only the list file when one was written, or nothing.
    if (!c.database) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("velk.mdb")));
        EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden).size(), c.list.isEmpty() ? 0 : 1);
        return;
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS ORDER BY rowid")),
              c.regions);
    EXPECT_EQ(SummitCount(), c.summits);
}

// Two summits from SummitLines' default prefix and one in region G/LD. In names_file both regions
// are named, so all 3 summits are imported.
const QByteArray kTwoRegions = kHeader + SummitLines(2) + SummitLines(1, "G/LD-");

// In name_missing_and_no_terminal the names file lacks G/LD and nothing can be asked. GW/NW's
// region and its 2 summits are still stored, but G/LD and its summit are not, and the exit code is
// 1.
const ToolCase kToolCases[] = {
    {"names_file", true, kTwoRegions, kNames, {"--names", "names.csv"}, 0, {},
     {"GW|NW|North Wales", "G|LD|Lake \"District\""}, 3},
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
    {"no_database", false, kTwoRegions, {}, {}, 1, {"Cannot find 'velk.mdb'"}, {}, 0},
    {"wrong_arguments", true, kTwoRegions, {}, {"--bogus"}, 2, {"Usage"}, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Velkdb, VelkdbImport, ::testing::ValuesIn(kToolCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Names the file lacks are asked on the terminal; the end of input stops.
TEST(VelkdbImportTerminal, AsksForNamesTheFileLacks)
{
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    WriteFile(kImportFileName, kHeader + SummitLines(2) + SummitLines(1, "G/LD-"));
    WriteFile(QStringLiteral("names.csv"), "GW,Wales\n");

    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    std::deque<QString> typed{QStringLiteral("North Wales"), QStringLiteral("England")};
    // The reader hands out the typed answers in order, then nullopt as end of input.
    ImportCommandIo io{outStream, errStream, [&typed]() -> std::optional<QString> {
                           if (typed.empty())
                               return std::nullopt;
                           QString t = typed.front();
                           typed.pop_front();
                           return t;
                       }};
    // Questions come in this order: region NW gets "North Wales", association G gets "England",
    // and region G/LD then meets end of input. That is refused with exit code 1, leaving two
    // associations and 2 summits.
    EXPECT_EQ(RunImportCommand({QStringLiteral("--names"), QStringLiteral("names.csv")}, io), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Name of the new region NW (association GW, Wales): ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Name of the new association G: ")));
    EXPECT_TRUE(err.contains(QStringLiteral("no name given for the new region G/LD")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, NAME FROM ASSOCIATIONS ORDER BY rowid")),
              (QStringList{"GW|Wales", "G|England"}));
    EXPECT_EQ(SummitCount(), 2);
}

} // namespace
