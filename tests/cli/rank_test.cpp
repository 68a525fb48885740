// SPDX-License-Identifier: GPL-3.0-or-later
// `velkdb rank`: the same list, order and texts as the windows, the stored
// settings as defaults; and where the listed summits lie.
#include "support/lists_fixture.h"

#include "core/store/summitpositions.h"
#include "core/text/textsource.h"
#include "support/export_fixture.h"
#include "support/main_window_parts.h"
#include "support/modal.h"
#include "ui/neighbours/neighbourswindow.h"

#include <QStandardPaths>

#include <cmath>

#include <sys/stat.h>

namespace velk::test {
namespace {

// Each case is named, and its settings are saved as text under their stored keys before the window
// and the command run. An empty list leaves every setting at its default.
struct StoredCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> settings;  // key, value
};

class RankMatchesWindow : public ListsTest, public ::testing::WithParamInterface<StoredCase> {};

// The command reads the settings the window starts with, and prints what
// the window copies.
TEST_P(RankMatchesWindow, RunQueryTsvIsTheWindowsCopiedText)
{
    // The settings are saved before LoadAndRun builds the window, so the window and the later
    // command start from the same stored values.
    for (const auto &[key, value] : GetParam().settings)
        Settings::SaveText(QString::fromLatin1(key), QString::fromLatin1(value));
    LoadAndRun();
    // The command ranks for today's date when no --date is given, so the window is set to today as
    // well; without this the activated-this-year filter could differ and the lists would not
    // match.
    SetActivationDate(QDate::currentDate());  // the command's date
    form->runQuery();
    // The window's list is taken as the text its copy action produces; the command's TSV output
    // must equal it byte for byte, titles and line ends included.
    const QString copied = CopiedGrid(ResultsGrid(*form), [&] { form->copyList(); });
    ASSERT_FALSE(copied.isEmpty());

    const ToolRun run = Velkdb({"rank", "--format", "tsv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(QString::fromUtf8(run.out), copied);
    // The loaded list holds one summit with no grid reference or points. It is left out of the
    // ranking and counted on standard error, not on standard output.
    EXPECT_EQ(run.err, "Not listed: 1 without a grid reference or points\n");
}

TEST_P(RankMatchesWindow, NeighboursTsvIsTheNeighboursWindowsCopiedText)
{
    for (const auto &[key, value] : GetParam().settings)
        Settings::SaveText(QString::fromLatin1(key), QString::fromLatin1(value));
    LoadAndRun();
    SetActivationDate(QDate::currentDate());
    QString copied;
    // The handler is registered before showNeighboursOf, because the neighbours window opens as a
    // modal. Any other modal that shows is ignored.
    WhenModalShows([&](QWidget *modal) {
        auto *window = qobject_cast<NeighboursWindow *>(modal);
        if (!window)
            return;
        copied = CopiedGrid(window->neighboursGrid(), [&] { window->copySelection(); });
        // Hiding the window closes the modal, so showNeighboursOf can return with the copied text
        // captured.
        window->hideKeepingList();
    });
    form->showNeighboursOf("G/SP-003");
    // If the neighbours window never appeared, copied stays empty and the test stops here rather
    // than comparing against nothing.
    ASSERT_FALSE(copied.isEmpty());

    const ToolRun run = Velkdb({"rank", "--near", "G/SP-003", "--format", "tsv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(QString::fromUtf8(run.out), copied);
}

// The same four setting sets drive both tests above, so each is checked for the main list and for
// the neighbours list.
INSTANTIATE_TEST_SUITE_P(
    Settings, RankMatchesWindow,
    ::testing::Values(
        StoredCase{"Defaults", {}},
        // Miles, a 6-mile limit that leaves Delta out, no bonus, 16-point
        // bearings.
        StoredCase{"Stored",
                   {{"Distance", "True"}, {"Distf", "1"}, {"Distl", "6"}, {"Bonus", "0"},
                    {"BD", "False"}, {"B16", "True"}}},
        // A home off the grid: every distance is a geodesic.
        StoredCase{"LocatorHome", {{"QTH", "IO92ex"}}},
        StoredCase{"LatLonHome", {{"QTH", "52.96, -1.85"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Options on the command line win over the stored settings.
TEST_F(ListsTest, OptionsOverrideTheStoredSettings)
{
    // Distf 1 turns the stored limit on and Distl makes it 1.5 in the default unit. Only Alpha, 1
    // km from the home, lies within it, so the TSV holds the titles and one row.
    Settings::SaveText("Distf", "1");
    Settings::SaveText("Distl", "1.5");
    Load(kListSummits);
    const ToolRun stored = Velkdb({"rank", "--format", "tsv"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(QString::fromUtf8(stored.out).count("\r\n"), 2);  // titles and Alpha

    // The home "SK 130 440" is read with its spaces and lies on Gamma's square. Gamma is at 0 and
    // listed first with an infinite ratio. Beta is at sqrt(1² + 4²) = 4.123 km = 2.562 miles,
    // giving 10 / 2.562 = 3.9031258. --top 2 stops the list there, though Delta (5 km = 3.107
    // miles) also lies inside 4.5 miles.
    const ToolRun run = Velkdb({"rank", "--home", "SK 130 440", "--limit", "4.5", "--miles",
                                "--top", "2", "--format", "tsv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(QString::fromUtf8(run.out),
              "Position\tReference\tName\tDistance (Miles)\tPoints\tPoints/Distance\t\r\n"
              "1\tG/SP-003\tGamma\t0.000\t1\t\u221E\t\r\n"
              "2\tG/SP-002\tBeta\t2.562\t10\t3.9031258\t\r\n");
}

// Gamma was activated this year: left out unless asked for, or unless the
// date is in another year.
TEST_F(ListsTest, ActivatedSummitsFollowTheOptionAndTheDatesYear)
{
    // The activation is dated 1 January of the current year, so for today's date Gamma counts as
    // activated this year.
    const int year = QDate::currentDate().year();
    Load(kListSummits + QStringList{ActivationRow("G/SP-003", QStringLiteral("%1-01-01").arg(year))});
    const auto references = [](const QStringList &args) {
        const ToolRun run = Velkdb(QStringList{"rank", "--format", "csv"} + args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        QStringList column;
        // Lines are split on CRLF and the titles line is skipped. The second CSV field of each row
        // is the reference, so the lambda returns the ranked references in order.
        const QStringList lines = QString::fromUtf8(run.out).split("\r\n", Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i)
            column << lines[i].section(',', 1, 1);
        return column;
    };
    // Points over km: Beta 10/2 = 5, Alpha 4/1 = 4, Delta 9/10 = 0.9. Gamma (1/5 = 0.2) would come
    // last but is left out by default.
    EXPECT_EQ(references({}), QStringList({"G/SP-002", "G/SP-001", "G/SP-004"}));
    EXPECT_EQ(references({"--include-activated"}),
              QStringList({"G/SP-002", "G/SP-001", "G/SP-004", "G/SP-003"}));
    // With a date in last year, Gamma's activation falls in another year, so Gamma is listed again
    // without the option.
    EXPECT_EQ(references({"--date", QStringLiteral("01-Jul-%1").arg(year - 1)}),
              QStringList({"G/SP-002", "G/SP-001", "G/SP-004", "G/SP-003"}));
}

// Beta is the user's (2019); the list says nobody activated Alpha or Beta,
// and Delta four times; Gamma's count is not known.
TEST_F(ListsTest, NeverActivatedAndUnactivatedFollowTheOptionsAndTheSettings)
{
    // ActivationRow records the user's own activation of Beta. The ACTIVATIONS column holds the
    // list's count of activations by anyone; Gamma's stays unset.
    Load(kListSummits
         + QStringList{ActivationRow("G/SP-002", "2019-01-01"),
                       "UPDATE SUMMITS SET ACTIVATIONS = 0 WHERE REFERENCE IN ('G/SP-001',"
                       " 'G/SP-002')",
                       "UPDATE SUMMITS SET ACTIVATIONS = 4 WHERE REFERENCE = 'G/SP-004'"});
    const auto references = [](const QStringList &args) {
        const ToolRun run = Velkdb(QStringList{"rank", "--format", "csv"} + args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        QStringList column;
        const QStringList lines = QString::fromUtf8(run.out).split("\r\n", Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i)
            column << lines[i].section(',', 1, 1);
        return column;
    };
    // Beta's own activation is in 2019, not this year, so by default all four summits are listed.
    EXPECT_EQ(references({}), QStringList({"G/SP-002", "G/SP-001", "G/SP-004", "G/SP-003"}));
    // --never-activated drops only Beta, the one summit the user has activated. Delta, with 4
    // activations by others, and Gamma, whose count is unknown, stay in.
    EXPECT_EQ(references({"--never-activated"}),
              QStringList({"G/SP-001", "G/SP-004", "G/SP-003"}));
    // --unactivated keeps only summits whose count is 0 and that the user never activated. Beta is
    // dropped for the user's activation, Delta for its count of 4, and Gamma because its count is
    // not known.
    EXPECT_EQ(references({"--unactivated"}), QStringList({"G/SP-001"}));

    // With no option given, the stored settings filter the same way as the options.
    Settings::Save(setting::kNeverActivated, true);
    EXPECT_EQ(references({}), QStringList({"G/SP-001", "G/SP-004", "G/SP-003"}));
    // The first setting is cleared before the second is set, so each filter is seen on its own.
    Settings::Save(setting::kNeverActivated, false);
    Settings::Save(setting::kUnactivated, true);
    EXPECT_EQ(references({}), QStringList({"G/SP-001"}));
}

struct WrongCase {
    QStringList args;
    int exitCode;
    const char *message;  // part of standard error
};

class RankRefuses : public ListsTest, public ::testing::WithParamInterface<WrongCase> {};

// A refused command line exits with the case's code, names the problem on standard error and
// prints nothing on standard output.
TEST_P(RankRefuses, WithAMessageAndNoList)
{
    Load(kListSummits);
    const ToolRun run = Velkdb(QStringList{"rank"} + GetParam().args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err;
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

// Exit code 2 marks a command line that cannot be read. Exit code 1 marks one that is well formed
// but names an unknown summit or an unusable home. In the escape-sequence case the ESC byte is
// echoed as the four characters \x1b, so it reaches the terminal as text.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, RankRefuses,
    ::testing::Values(
        WrongCase{{"--format", "xls"}, 2, "--format takes text, csv, tsv, gpx or kml, not 'xls'"},
        WrongCase{{"--bearing", "32"}, 2, "--bearing takes degrees, 8 or 16, not '32'"},
        WrongCase{{"--top", "-1"}, 2, "--top takes a whole number"},
        WrongCase{{"--limit", "far"}, 2, "The distance limit 'far' is not a number"},
        // No distance compares with these: they are refused, not read as no limit.
        WrongCase{{"--limit", "nan"}, 2, "The distance limit 'nan' is not a number"},
        WrongCase{{"--limit", "inf"}, 2, "The distance limit 'inf' is not a number"},
        WrongCase{{"--limit", "-inf"}, 2, "The distance limit '-inf' is not a number"},
        WrongCase{{"--limit", "1e999"}, 2, "The distance limit '1e999' is not a number"},
        WrongCase{{"--bearing", "\x1b[2J"}, 2, "not '\\x1b[2J'"},
        WrongCase{{"--date", "31-Feb-2024"}, 2, "Cannot convert date '31-Feb-2024'"},
        WrongCase{{"--bonus", "--no-bonus"}, 2, "cannot both be given"},
        WrongCase{{"--near", "Alpha"}, 2, "'Alpha' is no summit reference"},
        WrongCase{{"--near", "/SP-001"}, 2, "'/SP-001' is no summit reference"},
        WrongCase{{"--near", "G/-001"}, 2, "'G/-001' is no summit reference"},
        WrongCase{{"--frobnicate"}, 2, "Unknown option 'frobnicate'"},
        WrongCase{{"extra"}, 2, "unexpected argument 'extra'"},
        WrongCase{{"--near", "G/SP-999"}, 1, "Summit G/SP-999 cannot be found."},
        WrongCase{{"--home", "SK12345"}, 1, "NGR must be 8 characters"}));

// A stored limit is read as one typed: "nan" lists nothing, as in the window.
TEST_F(ListsTest, StoredLimitThatIsNoNumberIsRefused)
{
    // Distf 1 turns the stored limit on, so the values stored in Distl are parsed like a typed
    // --limit.
    Load(kListSummits);
    Settings::SaveText("Distf", "1");
    // The spelling of the stored value is kept in the message, so "NaN" is checked apart from
    // "nan".
    for (const char *limit : {"nan", "NaN", "inf"}) {
        Settings::SaveText("Distl", limit);
        const ToolRun run = Velkdb({"rank"});
        EXPECT_EQ(run.exitCode, 2) << limit;
        EXPECT_TRUE(run.err.contains(QStringLiteral("The distance limit '%1' is not a number")
                                         .arg(QLatin1String(limit))))
            << run.err;
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// A settings file that cannot be read sanely gives the defaults and says
// why; the tool never waits on a pipe (the run has a time limit) and never
// echoes a stored value of megabytes.
struct SettingsFileCase {
    // The name is used as the test's name.
    const char *name;
    // Called with the settings file's path, to create the file under test there.
    void (*make)(const QString &path);
    QStringList args;
    int exitCode;
    // The expected first line of standard error, with %1 standing for the settings file's path.
    QString err;
};

class RankSettingsFile : public ListsTest,
                         public ::testing::WithParamInterface<SettingsFileCase> {};

TEST_P(RankSettingsFile, GivesTheDefaultsOrACutValue)
{
    Load(kListSummits);
    const QString path = Settings::FilePath();
    // Any existing settings file is removed first, so only make decides what the path holds.
    QFile::remove(path);
    GetParam().make(path);
    const ToolRun run = Velkdb(QStringList{"rank", "--format", "tsv"} + GetParam().args);
    // The file is removed right after the run, so a pipe or a 2 MB file is not left for later
    // tests to read.
    QFile::remove(path);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    // Only the first line of standard error is compared; later lines, such as a refusal, may
    // follow.
    EXPECT_EQ(run.err.section('\n', 0, 0), QString(GetParam().err).replace("%1", path));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RankSettingsFile,
    ::testing::Values(
        SettingsFileCase{"pipe", [](const QString &path) { mkfifo(QFile::encodeName(path), 0600); },
                         {"--home", "SK100400"}, 0,
                         "velkdb rank: The settings file '%1' is not a regular file (it may be a"
                         " folder, a device or a pipe), so it is not read: the settings are the"
                         " defaults, and changes to them are not saved."},
        SettingsFileCase{"two_megabytes",
                         [](const QString &path) {
                             // The file starts with a readable home, so a run that read it would
                             // find one. Its exit code 1 shows the file was skipped and no home
                             // was set.
                             QFile file(path);
                             file.open(QIODevice::WriteOnly);
                             file.write("[Config]\nQTH=SK100400\n");
                             // 2 × 1024 × 1024 newlines push the file past the 1 MB cap.
                             file.write(QByteArray(2 * 1024 * 1024, '\n'));
                         },
                         {}, 1,
                         "velkdb rank: The settings file '%1' is larger than 1 MB, so it is not"
                         " read: the settings are the defaults, and changes to them are not saved."},
        SettingsFileCase{"long_home",
                         [](const QString &) {
                             // A 500 KiB home is saved through Settings, so the file itself is
                             // read and the refusal comes from the value. The message quotes only
                             // its first 80 characters, followed by "...".
                             Settings::SaveText("QTH", QString(500 * 1024, 'Q'));
                         },
                         {}, 1,
                         "velkdb rank: the home '" + QString(80, 'Q')
                             + "...' is refused: NGR must be 8 characters"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListsTest, RankWithoutAHomeOrADatabaseSaysWhy)
{
    // An empty stored home counts as none.
    Settings::SaveText("QTH", "");
    ToolRun run = Velkdb({"rank"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no home")) << run.err;
    // With a home given but no database loaded in this folder, the run still fails with exit 1 and
    // writes nothing.
    run = Velkdb({"rank", "--home", "SK100400"});  // no velk.mdb here
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
}

// A list that cannot be written (here to a full disk) fails the command,
// however short it is.
class RankOnAFullDisk : public ListsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RankOnAFullDisk, SaysSoAndFails)
{
    Load(kListSummits);
    // Standard output goes to /dev/full, where every write fails with "No space left on device".
    const ToolRun run =
        Velkdb({"rank", "--home", "SK100400", "--format", GetParam()}, QStringLiteral("/dev/full"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.endsWith("velkdb rank: cannot write the output: No space left on device\n"))
        << run.err;
    // --top 0 leaves the shortest output the format allows, and its failed write is still reported
    // with exit 1.
    const ToolRun empty = Velkdb({"rank", "--home", "SK100400", "--top", "0", "--format", GetParam()},
                                 QStringLiteral("/dev/full"));
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.contains("cannot write the output: No space left on device")) << empty.err;
}

// Every output format is run through the same full-disk checks.
INSTANTIATE_TEST_SUITE_P(Formats, RankOnAFullDisk,
                         ::testing::Values("text", "csv", "tsv", "gpx", "kml"),
                         [](const auto &info) { return std::string(info.param); });

// The GPX file of the ranking as a real GPX reader sees it: the summits in
// rank order at the centres of their squares, with their altitudes.
TEST_F(ListsTest, RankGpxReadsBackThroughGpsbabel)
{
    if (QStandardPaths::findExecutable("gpsbabel").isEmpty())
        GTEST_SKIP() << "gpsbabel is not installed (scripts/install-deps installs it)";
    Load(kListSummits);
    const ToolRun run = Velkdb({"rank", "--format", "gpx"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QFile gpx(dir.file("rank.gpx"));
    ASSERT_TRUE(gpx.open(QIODevice::WriteOnly));
    gpx.write(run.out);
    gpx.close();
    // Without -r, gpsbabel reads the GPX waypoints rather than a route, and writes them as unicsv
    // with named columns.
    const ProgramRun babel = RunProgram(
        "gpsbabel", {"-i", "gpx", "-f", gpx.fileName(), "-o", "unicsv", "-F", dir.file("w.csv")});
    ASSERT_EQ(babel.exitCode, 0) << babel.errors;

    struct Expected {
        const char *name, *ngr, *altitude, *description;
    };
    // Rank order by points per km: Beta 5, Alpha 4, Delta 0.9, Gamma 0.2. Each description gives
    // the name, the points ("point" for 1) and the distance in km to three decimals.
    const Expected expected[] = {
        {"G/SP-002", "SK120400", "300", "Beta, 10 points, 2.000 km"},
        {"G/SP-001", "SK110400", "500", "Alpha, 4 points, 1.000 km"},
        {"G/SP-004", "SK160480", "320", "Delta, 9 points, 10.000 km"},
        {"G/SP-003", "SK130440", "310", "Gamma, 1 point, 5.000 km"},
    };
    TextSource csv(dir.file("w.csv"));
    const int name = csv.ColumnIndex("Name"), lat = csv.ColumnIndex("Latitude"),
              lon = csv.ColumnIndex("Longitude"), alt = csv.ColumnIndex("Altitude"),
              desc = csv.ColumnIndex("Description");
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(csv.Next());
        EXPECT_EQ(csv.Text(name), e.name);
        EXPECT_EQ(csv.Text(desc), e.description);
        const LatLon centre = Centre(e.ngr);
        EXPECT_NEAR(csv.Text(lat).toDouble(), centre.latitude, 1e-6);  // 6 decimals
        EXPECT_NEAR(csv.Text(lon).toDouble(), centre.longitude, 1e-6);
        // The altitude is compared as a number, so the reader's number format does not matter.
        EXPECT_EQ(csv.Text(alt).toDouble(), QString(e.altitude).toDouble());
    }
    EXPECT_FALSE(csv.Next());
}

// Positions: the stored latitude and longitude when a row has them, else
// the centre of its grid square; none for a summit with neither or an
// unknown reference.
TEST_F(ListsTest, SummitPositionsPreferStoredCoordinatesOverTheGridSquare)
{
    // A database older than the coordinate columns.
    Load(QStringList{"ALTER TABLE SUMMITS DROP COLUMN LATITUDE",
                     "ALTER TABLE SUMMITS DROP COLUMN LONGITUDE"}
         + kListSummits);
    // The list holds an unknown reference, G/SP-999, and G/SP-001 twice. The result has one entry
    // per input, in input order.
    const std::vector<QString> references = {"G/SP-004", "G/SP-001", "G/SP-005", "G/SP-999",
                                             "G/SP-001"};
    std::vector<std::optional<double>> altitudes;
    // A database older than the coordinate columns.
    std::vector<std::optional<LatLon>> found =
        SummitPositions(*form->database(), references, &altitudes);
    ASSERT_EQ(found.size(), references.size());
    // Without coordinate columns, each position comes from the centre of the grid square. G/SP-005
    // has no square, so it gets none here, and neither does the unknown reference.
    ASSERT_TRUE(found[0] && found[1] && found[4]);
    EXPECT_NEAR(found[0]->latitude, Centre("SK160480").latitude, 1e-9);
    EXPECT_NEAR(found[1]->longitude, Centre("SK110400").longitude, 1e-9);
    EXPECT_FALSE(found[2]);
    EXPECT_FALSE(found[3]);
    // Altitudes line up with the inputs as well; the duplicate at index 4 gets the same value as
    // index 1.
    EXPECT_EQ(altitudes[0], 320.0);
    EXPECT_EQ(altitudes[4], 500.0);
    EXPECT_FALSE(altitudes[3]);

    // The coordinate columns are added back, so stored coordinates can take precedence over the
    // square.
    form->database()->Execute("ALTER TABLE SUMMITS ADD COLUMN LATITUDE REAL");
    form->database()->Execute("ALTER TABLE SUMMITS ADD COLUMN LONGITUDE REAL");
    form->database()->Execute("UPDATE SUMMITS SET LATITUDE = 47.25, LONGITUDE = 11.5 "
                              "WHERE REFERENCE IN ('G/SP-004', 'G/SP-005')");
    // A latitude of 95 is outside ±90, so G/SP-001 keeps the centre of its square rather than the
    // stored pair.
    form->database()->Execute("UPDATE SUMMITS SET LATITUDE = 95, LONGITUDE = 1 "
                              "WHERE REFERENCE = 'G/SP-001'");  // out of range: the square
    // The altitudes argument can be left out when only positions are needed.
    found = SummitPositions(*form->database(), references);
    // G/SP-005 now has a position from its stored coordinates, though it has no square.
    ASSERT_TRUE(found[0] && found[1] && found[2]);
    EXPECT_EQ(found[0]->latitude, 47.25);
    EXPECT_EQ(found[2]->longitude, 11.5);
    EXPECT_NEAR(found[1]->latitude, Centre("SK110400").latitude, 1e-9);
}

} // namespace
} // namespace velk::test
