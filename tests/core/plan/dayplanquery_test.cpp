// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a day from a database: the summits Run Query would list (its
// filters, the seasonal bonus) make the rounds, and the rounds' texts,
// legs and routes are what the window and the terminal show.
#include "core/geo/geo.h"
#include "core/plan/dayplanlist.h"
#include "core/store/database.h"
#include "support/fixture_db.h"
#include "support/locale_guard.h"
#include "support/planner_fixture.h"
#include "support/temp_workdir.h"

#include <gtest/gtest.h>

namespace velk::test {
namespace {

// The home at SK100400; Alpha 1 km east, Beta 2 km east, Gamma 3 km east
// and 4 km north, Delta 6 east and 8 north; Epsilon cannot be measured.
// Rounds of two, best first: Alpha and Beta (14 points in 4 km), Beta and
// Gamma, Beta and Delta, Alpha and Delta, Gamma and Delta, Alpha and Gamma.
const QStringList kSummits = {
    AssociationRow("G", "England", "2000-12-01", "2001-03-15", 400),
    SummitRow("G/SP-001", "Alpha", 500, "SK110400", 4, "G"),
    SummitRow("G/SP-002", "Beta", 300, "SK120400", 10, "G"),
    SummitRow("G/SP-003", "Gamma", 310, "SK130440", 1, "G"),
    SummitRow("G/SP-004", "Delta", 320, "SK160480", 9, "G"),
    SummitRow("G/SP-005", "Epsilon", 330, QString(), 2, "G"),
};

class DayPlanFromDatabase : public ::testing::Test {
protected:
    PlannedDay Plan(const QStringList &extra = {}, const QDate &date = QDate(2023, 6, 10),
                    bool includeActivated = false)
    {
        QFile::remove(QStringLiteral("velk.mdb"));
        MakeDatabase(QStringLiteral("velk.mdb"), kSummits + extra);
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        QueryOptions options;
        options.home = ParseHome(QStringLiteral("SK100400")).home;
        options.activationDate = date;
        options.includeActivated = includeActivated;
        DayPlanChoice choice;
        choice.summits = 2;
        choice.longest = 30;
        return PlanDayFromDatabase(*db, options, choice);
    }

    static QStringList Cells(const ListedSummit &row, const ListHeader &header)
    {
        QStringList cells;
        for (const ListColumn &column : header.columns)
            cells << row.text(column.field);
        return cells;
    }

    TempWorkDir dir;
    LocaleGuard locale{English()};
};

TEST_F(DayPlanFromDatabase, ListsTheRoundsAsTheWindowShowsThem)
{
    const PlannedDay day = Plan();
    EXPECT_TRUE(day.proven);
    EXPECT_EQ(day.notMeasured, 1);  // Epsilon
    const ListHeader header = DayPlanListHeader(day);
    EXPECT_EQ(header.captions(), QStringList({"Position", "Summits", "Points", "Length (km)",
                                              "Points/Distance"}));
    EXPECT_EQ(header.title, "Best rounds of 2 summits, at most 30 km");
    const std::vector<ListedSummit> rows = DayPlanRows(day);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(Cells(rows[0], header),
              QStringList({"1", "G/SP-001, G/SP-002", "14", "4.000", "3.5000000"}));
    EXPECT_EQ(Cells(rows[1], header),
              QStringList({"2", "G/SP-002, G/SP-003", "11", "11.123", "0.9889324"}));
    QStringList order;
    for (const ListedSummit &row : rows)
        order << row.summits;
    EXPECT_EQ(order, QStringList({"G/SP-001, G/SP-002", "G/SP-002, G/SP-003",
                                  "G/SP-002, G/SP-004", "G/SP-001, G/SP-004",
                                  "G/SP-003, G/SP-004", "G/SP-001, G/SP-003"}));
}

// In January Alpha (500 m) earns the bonus of its association (400 m and
// up); Beta, activated this year, is left out unless asked for.
TEST_F(DayPlanFromDatabase, TheOptionsChooseTheSummitsAndTheirPoints)
{
    const auto first = [this](const QStringList &extra, const QDate &date, bool activated) {
        const PlannedDay day = Plan(extra, date, activated);
        return day.rounds.empty() ? QString() : DayPlanRows(day)[0].summits + " "
                                                    + DayPlanRows(day)[0].points;
    };
    EXPECT_EQ(first({}, QDate(2023, 1, 10), false), "G/SP-001, G/SP-002 17");
    const QStringList beta = {ActivationRow("G/SP-002", "2023-05-01")};
    EXPECT_EQ(first(beta, QDate(2023, 6, 10), false), "G/SP-001, G/SP-004 13");
    EXPECT_EQ(first(beta, QDate(2023, 6, 10), true), "G/SP-001, G/SP-002 14");
}

TEST_F(DayPlanFromDatabase, ARoundsLegsAndItsRoute)
{
    const PlannedDay day = Plan();
    const std::vector<RoundLeg> legs = RoundLegs(day, 0, BearingMode{});
    ASSERT_EQ(legs.size(), 3u);
    const auto text = [](const RoundLeg &l) {
        return QStringList{l.from, l.to, l.distance, l.bearing}.join(' ');
    };
    EXPECT_EQ(text(legs[0]), "Home G/SP-001 1.000 90.0");
    EXPECT_EQ(text(legs[1]), "G/SP-001 G/SP-002 1.000 90.0");
    EXPECT_EQ(text(legs[2]), "G/SP-002 Home 2.000 270.0");
    EXPECT_TRUE(RoundLegs(day, 6, BearingMode{}).empty());

    const ExportedRoute route = RoundRoute(day, 0);
    EXPECT_EQ(route.name, "Round 1");
    EXPECT_EQ(route.description, "14 points, 4.000 km");
    QStringList names;
    for (const RoutePoint &p : route.points)
        names << p.name;
    EXPECT_EQ(names, QStringList({"Home", "G/SP-001", "G/SP-002", "Home"}));
    EXPECT_EQ(route.points[1].description, "Alpha, 4 points");
    EXPECT_EQ(route.points[1].altitudeMetres, 500.0);
    LatLon alpha{};
    ASSERT_TRUE(GridReferenceToWgs84("SK110400", alpha));
    ASSERT_TRUE(route.points[1].position);
    EXPECT_NEAR(route.points[1].position->latitude, alpha.latitude, 1e-9);
    EXPECT_NEAR(route.points[1].position->longitude, alpha.longitude, 1e-9);
    EXPECT_FALSE(route.points[0].summit);
    EXPECT_TRUE(route.points[0].position);
}

TEST_F(DayPlanFromDatabase, NoRoundWithinTheLimitListsNone)
{
    MakeDatabase(QStringLiteral("velk.mdb"), kSummits);
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    QueryOptions options;
    options.home = ParseHome(QStringLiteral("SK100400")).home;
    DayPlanChoice choice;
    choice.summits = 2;
    choice.longest = 3.9;  // Alpha and Beta take 4 km
    const PlannedDay day = PlanDayFromDatabase(*db, options, choice);
    EXPECT_TRUE(day.rounds.empty());
    EXPECT_TRUE(day.proven);
    EXPECT_EQ(DayPlanSummary(day), "0 rounds from 1 summit within reach");
}

} // namespace
} // namespace velk::test
