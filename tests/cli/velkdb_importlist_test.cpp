// SPDX-License-Identifier: GPL-3.0-or-later
// `velkdb import-list FILE`: end to end through the built tool.
#include "support/import_fixture.h"
#include "support/list_fixture.h"

#include <QFileInfo>
#include <QProcess>

using namespace velk;
using namespace velk::test;

namespace {

// Tests `velkdb import-list FILE` by running the built tool against a temporary folder that holds
// an older velk.mdb and the summit list list.csv. A table of ListToolCase rows drives one
// parameterised test. For each row it checks the exit code, the exact standard output, whole lines
// of standard error and the summit count afterwards. A separate test hands the tool a cut-short
// database and checks that it is refused and left unchanged.
const QString kVelkdb = QStringLiteral(VELK_BINARY_DIR "/src/velkdb");

struct ListToolCase {
    const char *name;
    bool database;
    // When empty, no list.csv is written, for the cases that test a missing file or a wrong
    // command line.
    QByteArray list;  // list.csv; empty: none
    QStringList args;
    int exitCode;
    QString out;           // standard output
    // Each entry must equal a whole line of standard error, not part of one. An empty list checks
    // only the exit code and output.
    QStringList errHolds;  // lines standard error holds
    int summits;
};

class VelkdbImportList : public ::testing::TestWithParam<ListToolCase> {};

TEST_P(VelkdbImportList, RefreshesTheDatabaseOfTheWorkingDirectory)
{
    const ListToolCase &c = GetParam();
    ASSERT_TRUE(QFileInfo::exists(kVelkdb)) << "build the velkdb target first";
    TempWorkDir dir;
    if (c.database)
        MakeOlderDatabase(QStringLiteral("velk.mdb"));
    if (!c.list.isEmpty())
        WriteFile(QStringLiteral("list.csv"), c.list);

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(kVelkdb, QStringList{QStringLiteral("import-list")} + c.args);
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), c.exitCode) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), c.out);
    for (const QString &line : c.errHolds)
        EXPECT_TRUE(err.split(QLatin1Char('\n')).contains(line))
            << "stderr: " << err.toStdString() << "\nlacks: " << line.toStdString();
    // Control characters from the list or the arguments must reach standard error only as escape
    // codes. A raw ESC would mean the terminal ran it.
    EXPECT_FALSE(err.contains(QChar(0x1b))) << "a terminal command reached the terminal";
    if (c.database)
        EXPECT_EQ(SummitCount(), c.summits);
    else
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("velk.mdb")));
}

const ListToolCase kListToolCases[] = {
    {"imports_and_reports_lines_left_out", true,
     kListHeader + ListLines(2)
         + ListLine("XG/LD-003", "Retired", "NY 215072,", "-3.2,54.4", "4,3,01/04/2004,30/11/2016,0,,")
         + ListLine("XG/LD-004", "Bad", "NY 215072,", "-3.2,up"),
     {"list.csv"}, 0,
     "Summit list list.csv: 2 summits added, 0 updated, 0 removed as retired, 1 line left out.\n"
     "1 line of retired summits skipped.\n"
     "New: 1 association, 1 region.\n"
     "1 association has bonus summits but no bonus period: their seasonal bonus counts once a"
     " period is set (Tools > Maintenance > Associations).\n",
     {"list.csv, line 5: the Latitude 'up' is not a number of degrees from -90 to 90"}, 2},
    // A value that would clear the screen and set the title is shown as codes.
    {"terminal_commands_in_a_value_are_shown_as_codes", true,
     kListHeader + ListLine("XG/LD-001", "Clear", "NY 215072,", "-3.2,\x1b[2J\x1b]0;owned\x07")
         + ListLine("XG/LD-002", "Marker", "NY 215072,", "-3.2,%1"),
     {"list.csv"}, 0,
     "Summit list list.csv: 0 summits added, 0 updated, 0 removed as retired, 2 lines left out.\n",
     {"list.csv, line 2: the Latitude '\\x1b[2J\\x1b]0;owned\\x07' is not a number of degrees"
      " from -90 to 90",
      "list.csv, line 3: the Latitude '%1' is not a number of degrees from -90 to 90"},
     0},
    {"file_name_with_markers", true, {}, {"l%1 %2.csv"}, 1, "",
     {"velkdb: Cannot find 'l%1 %2.csv'", "Nothing was changed."}, 0},
    {"not_a_summit_list", true, kHeader + SummitLines(2), {"list.csv"}, 1, "",
     {"velkdb: list.csv is not a summit list: none of its first 5 lines names the columns"
      " SummitCode, AssociationName, RegionName, SummitName, AltM, GridRef1, Longitude,"
      " Latitude, Points, ValidTo, ActivationCount, ActivationDate, ActivationCall",
      "Nothing was changed."},
     0},
    {"missing_list", true, {}, {"list.csv"}, 1, "", {}, 0},
    {"no_database", false, kListHeader + ListLines(1), {"list.csv"}, 1, "", {}, 0},
    {"no_file_named", true, {}, {}, 2, "",
     {"velkdb: import-list needs the summit list's file name"}, 0},
    {"two_files_named", true, {}, {"a.csv", "b.csv"}, 2, "", {}, 0},
    {"an_option", true, {}, {"--fast"}, 2, "", {"velkdb: import-list: unknown option '--fast'"}, 0},
    {"an_option_with_a_terminal_command", true, {}, {"-\x1b[2J"}, 2, "",
     {"velkdb: import-list: unknown option '-\\x1b[2J'"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Tool, VelkdbImportList, ::testing::ValuesIn(kListToolCases),
                         [](const auto &info) { return std::string(info.param.name); });

// velk.mdb is cut short and the list has 320 lines. The refusal must name the damage, tell the
// user to restore a saved copy, print nothing on standard output, and leave the file's bytes as
// they were.
TEST(VelkdbImportListDamage, CutShortDatabaseIsRefusedAndLeftAsItWas)
{
    TempWorkDir dir;
    MakeCutShortDatabase(QStringLiteral("velk.mdb"));
    WriteFile(QStringLiteral("list.csv"), kListHeader + ListLines(320));
    QFile file(QStringLiteral("velk.mdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // Closed before the run so the tool gets the file without this process holding it open. It is
    // reopened afterwards to compare the bytes.
    file.close();

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(kVelkdb, {QStringLiteral("import-list"), QStringLiteral("list.csv")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QLatin1String("velkdb: velk.mdb is damaged ("))) << err.toStdString();
    EXPECT_TRUE(err.endsWith(QLatin1String(
        "). Replace it with a copy saved before the damage.\nNothing was changed.\n")))
        << err.toStdString();
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
