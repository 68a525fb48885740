// SPDX-License-Identifier: GPL-3.0-or-later
// `velkdb plan`: the rounds of a day in each format, the options over the
// stored settings, the command lines it refuses, and the route as a real
// GPX reader sees it.
#include "support/lists_fixture.h"

#include "core/text/textsource.h"
#include "support/export_fixture.h"

#include <QStandardPaths>

#include <cmath>

namespace velk::test {
namespace {

struct PlanCase {
    const char *name;
    QStringList args;
    const char *out;  // standard output, exactly
};

class PlanPrints : public ListsTest, public ::testing::WithParamInterface<PlanCase> {};

// The home at SK100400; Alpha 1 km east, Beta 2 km, Gamma 5 km, Delta 10 km.
TEST_P(PlanPrints, TheRoundsBestFirst)
{
    Load(kListSummits);
    const ToolRun run = Velkdb(QStringList{"plan"} + GetParam().args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(QString::fromUtf8(run.out), QString::fromUtf8(GetParam().out)) << run.out.toStdString();
    EXPECT_EQ(run.err, "Not listed: 1 without a grid reference or points\n");
}

INSTANTIATE_TEST_SUITE_P(
    Days, PlanPrints,
    ::testing::Values(
        PlanCase{"TwoSummitsText",
                 {"--summits", "2", "--round", "12", "--top", "2"},
                 "Position  Summits             Points  Length (km)  Points/Distance\n"
                 "       1  G/SP-001, G/SP-002      14        4.000        3.5000000\n"
                 "       2  G/SP-002, G/SP-003      11       11.123        0.9889324\n"},
        // Gamma at 5 km from home: a round of it alone is 10 km long, over 4 miles.
        PlanCase{"OneSummitCsvMiles",
                 {"--summits", "1", "--round", "4", "--miles", "--format", "csv"},
                 "Position,Summits,Points,Length (Miles),Points/Distance\r\n"
                 "1,G/SP-002,10,2.486,4.0232500\r\n"
                 "2,G/SP-001,4,1.243,3.2186000\r\n"},
        // Home on Gamma's square: the round of Gamma alone is 0 long.
        PlanCase{"AtHomeTsv",
                 {"--summits", "1", "--home", "SK130440", "--round", "3", "--format", "tsv"},
                 "Position\tSummits\tPoints\tLength (km)\tPoints/Distance\t\r\n"
                 "1\tG/SP-003\t1\t0.000\t\u221E\t\r\n"},
        // The four summits make a round of 20.944 km.
        PlanCase{"NoRound", {"--summits", "4", "--round", "20.9"},
                 "Position  Summits  Points  Length (km)  Points/Distance\n"}),
    [](const auto &info) { return std::string(info.param.name); });

struct WrongCase {
    QStringList args;
    int exitCode;
    const char *message;  // part of standard error
};

class PlanRefuses : public ListsTest, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(PlanRefuses, WithAMessageAndNoList)
{
    Load(kListSummits);
    const ToolRun run = Velkdb(QStringList{"plan"} + GetParam().args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err;
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, PlanRefuses,
    ::testing::Values(
        WrongCase{{"--summits", "0"}, 2, "--summits takes 1 to 6, not '0'"},
        WrongCase{{"--summits", "7"}, 2, "--summits takes 1 to 6, not '7'"},
        WrongCase{{"--round", "-5"}, 2, "--round takes a distance of 0 or more, not '-5'"},
        WrongCase{{"--round", "inf"}, 2, "--round takes a distance"},
        WrongCase{{"--time-limit", "soon"}, 2, "--time-limit takes seconds"},
        WrongCase{{"--top", "5000"}, 2, "--top takes at most 1000 rounds"},
        WrongCase{{"--format", "xls"}, 2, "--format takes text, csv, tsv, gpx or kml"},
        WrongCase{{"--limit", "10"}, 2, "Unknown option 'limit'"},
        WrongCase{{"--bonus", "--no-bonus"}, 2, "cannot both be given"},
        WrongCase{{"extra"}, 2, "unexpected argument 'extra'"},
        WrongCase{{"--home", "SK12345"}, 1, "NGR must be 8 characters"}));

// The best round as a route, through a real GPX reader: home, the summits
// in visiting order at the centres of their squares, home.
TEST_F(ListsTest, PlanGpxRouteReadsBackThroughGpsbabel)
{
    if (QStandardPaths::findExecutable("gpsbabel").isEmpty())
        GTEST_SKIP() << "gpsbabel is not installed (scripts/install-deps installs it)";
    Load(kListSummits);
    const ToolRun run = Velkdb({"plan", "--summits", "2", "--top", "1", "--format", "gpx"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QFile gpx(dir.file("round.gpx"));
    ASSERT_TRUE(gpx.open(QIODevice::WriteOnly));
    gpx.write(run.out);
    gpx.close();
    const ProgramRun babel = RunProgram("gpsbabel", {"-r", "-i", "gpx", "-f", gpx.fileName(),
                                                     "-o", "unicsv", "-F", dir.file("r.csv")});
    ASSERT_EQ(babel.exitCode, 0) << babel.errors;

    const char *const expected[][2] = {
        {"Home", "SK100400"}, {"G/SP-001", "SK110400"}, {"G/SP-002", "SK120400"},
        {"Home", "SK100400"}};
    TextSource csv(dir.file("r.csv"));
    const int name = csv.ColumnIndex("Name"), lat = csv.ColumnIndex("Latitude"),
              lon = csv.ColumnIndex("Longitude");
    for (const auto &e : expected) {
        SCOPED_TRACE(e[0]);
        ASSERT_TRUE(csv.Next());
        EXPECT_EQ(csv.Text(name), e[0]);
        const LatLon centre = Centre(e[1]);
        EXPECT_NEAR(csv.Text(lat).toDouble(), centre.latitude, 1e-6);
        EXPECT_NEAR(csv.Text(lon).toDouble(), centre.longitude, 1e-6);
    }
    EXPECT_FALSE(csv.Next());
}

// A search cut short says so: 200 summits of equal points on a ring 5 km
// around home, six a round, and no time to look.
TEST_F(ListsTest, PlanStoppedAtItsTimeLimitSaysSo)
{
    QStringList hills = {AssociationRow("G", "England")};
    for (int i = 0; i < 200; ++i) {
        const double angle = 2 * 3.141592653589793 * i / 200;
        hills << SummitRow(QStringLiteral("G/HL-%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                           QStringLiteral("Hill %1").arg(i + 1), 400,
                           QStringLiteral("SK%1%2")
                               .arg(200 + qRound(50 * std::cos(angle)), 3, 10, QLatin1Char('0'))
                               .arg(500 + qRound(50 * std::sin(angle)), 3, 10, QLatin1Char('0')),
                           4, "G");
    }
    Load(hills);
    const ToolRun run = Velkdb(
        {"plan", "--home", "SK200500", "--summits", "6", "--time-limit", "0", "--top", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "best found, not proven\n");
    EXPECT_EQ(QString::fromUtf8(run.out).count('\n'), 4) << run.out.toStdString();
}

} // namespace
} // namespace velk::test
