// SPDX-License-Identifier: GPL-3.0-or-later
// The list's own bonus points and the filters that use the activations:
// what the summit scan gives each summit on a date, with the bonus periods
// of real associations (over the new year, in summer, none), the user's
// activations earlier in the year and in the same period, ValidFrom, and
// the never-activated and unactivated options.
#include "core/store/bonusperiod.h"
#include "core/store/database.h"
#include "core/store/summitscan.h"
#include "support/fixture_db.h"
#include "support/planner_fixture.h"
#include "support/temp_workdir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace velk;
using namespace velk::test;

namespace {

QString ListSummit(const QString &reference, int alt, int points, const QString &bonusPoints,
                   const QString &validFrom = QStringLiteral("NULL"), int activations = 5)
{
    return QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION,"
                          " BONUS_POINTS, VALID_FROM, ACTIVATIONS) VALUES ('%1', 'n', %2,"
                          " 'NN100100', %3, '%4', %5, %6, %7)")
        .arg(reference, QString::number(alt), QString::number(points),
             reference.left(reference.indexOf(QLatin1Char('/'))), bonusPoints, validFrom,
             QString::number(activations));
}

// GM: 1 Dec - 15 Mar; GS (summer): 10 Apr - 20 Sep; GN: no period; GH (the
// older rule, no list points): 1 Dec - 15 Mar from 600 m.
const QStringList kSummits = {
    AssociationRow("GM", "Winter", "2000-12-01", "2001-03-15", 600),
    AssociationRow("GS", "Summer", "2000-04-10", "2000-09-20"),
    AssociationRow("GN", "No period"),
    AssociationRow("GH", "Height rule", "2000-12-01", "2001-03-15", 600),
    ListSummit("GM/WS-001", 300, 10, "3"),    // low, but the list gives 3
    ListSummit("GM/WS-002", 1100, 10, "0"),   // high, but the list gives none
    ListSummit("GM/WS-003", 900, 8, "3"),     // activated 10 Jan 2026
    ListSummit("GM/WS-004", 900, 8, "3"),     // activated 5 Dec 2025
    ListSummit("GM/WS-005", 900, 8, "3"),     // activated 20 Mar 2026
    ListSummit("GS/AA-001", 500, 4, "3"),
    ListSummit("GN/AA-001", 900, 6, "3"),
    ListSummit("GH/AA-001", 700, 6, "NULL"),  // older rule: high enough
    ListSummit("GH/AA-002", 500, 6, "NULL"),  // older rule: too low
    ActivationRow("GM/WS-003", "2026-01-10"),
    ActivationRow("GM/WS-004", "2025-12-05"),
    ActivationRow("GM/WS-005", "2026-03-20"),
};

// The points each summit listed earns on `date`; a summit left out has none.
std::map<std::string, double> Earned(Database &db, const QDate &date, bool includeActivated = false,
                                     bool bonusOn = true)
{
    SummitFilter filter;
    filter.activationDate = date;
    filter.includeActivated = includeActivated;
    filter.bonusOn = bonusOn;
    std::map<std::string, double> points;
    ScanSummits(db, filter, NoProgress(), [&](const SummitRecord &s) {
        points[std::string(s.reference)] = s.earned();
    });
    return points;
}

class ListBonusTest : public ::testing::Test {
protected:
    void Make(const QStringList &rows)
    {
        MakeDatabase(QStringLiteral("velk.mdb"), rows);
        db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    }
    TempWorkDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST(BonusPeriodHolding, TheRunOfThePeriodThatHoldsTheDate)
{
    const DayMonth dec1{1, 12}, mar15{15, 3}, apr10{10, 4}, sep20{20, 9}, feb29{29, 2};
    struct Case {
        DayMonth start, end;
        QDate date;
        QDate first, last;  // invalid: outside
    };
    const Case cases[] = {
        {dec1, mar15, QDate(2027, 1, 10), QDate(2026, 12, 1), QDate(2027, 3, 15)},
        {dec1, mar15, QDate(2026, 12, 1), QDate(2026, 12, 1), QDate(2027, 3, 15)},
        {dec1, mar15, QDate(2027, 3, 15), QDate(2026, 12, 1), QDate(2027, 3, 15)},
        {dec1, mar15, QDate(2027, 3, 16), {}, {}},
        {dec1, mar15, QDate(2026, 11, 30), {}, {}},
        {apr10, sep20, QDate(2026, 6, 1), QDate(2026, 4, 10), QDate(2026, 9, 20)},
        {apr10, sep20, QDate(2026, 2, 5), {}, {}},
        {dec1, feb29, QDate(2027, 2, 28), QDate(2026, 12, 1), QDate(2027, 2, 28)},
        {dec1, feb29, QDate(2028, 2, 29), QDate(2027, 12, 1), QDate(2028, 2, 29)},
    };
    for (const Case &c : cases) {
        const auto run = BonusPeriodHolding(c.start, c.end, c.date);
        ASSERT_EQ(run.has_value(), c.first.isValid()) << c.date.toString(Qt::ISODate).toStdString();
        if (run) {
            EXPECT_EQ(run->first, c.first) << c.date.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(run->last, c.last) << c.date.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST_F(ListBonusTest, ListPointsInThePeriodReplaceTheHeightTest)
{
    Make(kSummits);
    struct Case {
        QDate date;
        bool includeActivated;
        std::map<std::string, double> expected;  // -1: not listed
    };
    const Case cases[] = {
        // 13 Dec 2026: winter bonus; WS-004 was activated in this run of the
        // period (5 Dec 2025 belongs to the last one, so it earns it); WS-003
        // and WS-005 were activated this year outside this run: bonus alone.
        {QDate(2026, 12, 13), false,
         {{"GM/WS-001", 13}, {"GM/WS-002", 10}, {"GM/WS-003", 3}, {"GM/WS-004", 11},
          {"GM/WS-005", 3}, {"GS/AA-001", 4}, {"GN/AA-001", 6}, {"GH/AA-001", 9},
          {"GH/AA-002", 6}}},
        // 20 Feb 2026: WS-003 already activated in this run (10 Jan): left
        // out; WS-004 earned its bonus on 5 Dec 2025: plain points; WS-005's
        // activation this year (20 Mar) is after this run: bonus alone.
        {QDate(2026, 2, 20), false,
         {{"GM/WS-001", 13}, {"GM/WS-002", 10}, {"GM/WS-003", -1}, {"GM/WS-004", 8},
          {"GM/WS-005", 3}, {"GS/AA-001", 4}, {"GN/AA-001", 6}, {"GH/AA-001", 9},
          {"GH/AA-002", 6}}},
        // Summer: only the summer association's bonus.
        {QDate(2026, 6, 1), false,
         {{"GM/WS-001", 10}, {"GM/WS-003", -1}, {"GS/AA-001", 7}, {"GH/AA-001", 6}}},
        // Activated summits included: every summit, with its whole bonus.
        {QDate(2026, 2, 20), true,
         {{"GM/WS-003", 11}, {"GM/WS-004", 11}, {"GM/WS-005", 11}, {"GS/AA-001", 4}}},
    };
    for (const Case &c : cases) {
        const auto got = Earned(*db, c.date, c.includeActivated);
        for (const auto &[reference, points] : c.expected) {
            const auto it = got.find(reference);
            const double shown = it == got.end() ? -1 : it->second;
            EXPECT_EQ(shown, points) << reference << " on "
                                     << c.date.toString(Qt::ISODate).toStdString();
        }
    }
    // The bonus box unticked: plain points, and no summit comes back for a bonus.
    const auto plain = Earned(*db, QDate(2026, 12, 13), false, false);
    EXPECT_EQ(plain.at("GM/WS-001"), 10);
    EXPECT_EQ(plain.count("GM/WS-003"), 0u);
}

TEST_F(ListBonusTest, ASummitIsNotRankedBeforeItsValidFrom)
{
    Make({AssociationRow("GM", "Winter"), ListSummit("GM/WS-001", 300, 1, "0", "'2027-01-01'"),
          ListSummit("GM/WS-002", 300, 1, "0")});
    EXPECT_EQ(Earned(*db, QDate(2026, 12, 31)).count("GM/WS-001"), 0u);
    EXPECT_EQ(Earned(*db, QDate(2027, 1, 1)).count("GM/WS-001"), 1u);
    EXPECT_EQ(Earned(*db, QDate(2026, 12, 31)).count("GM/WS-002"), 1u);
}

TEST_F(ListBonusTest, NeverActivatedAndUnactivatedFilters)
{
    Make({AssociationRow("GM", "Winter"), ListSummit("GM/WS-001", 300, 1, "0", "NULL", 0),
          ListSummit("GM/WS-002", 300, 1, "0", "NULL", 0),  // the user's, in 2019
          ListSummit("GM/WS-003", 300, 1, "0", "NULL", 12),
          ListSummit("GM/WS-004", 300, 1, "0", "NULL", 12),  // the user's, in 2019
          QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, LOCATION, POINTS, ASSOCIATION)"
                         " VALUES ('GM/WS-005', 'n', 'NN100100', 1, 'GM')"),  // no count
          ActivationRow("GM/WS-002", "2019-05-05"), ActivationRow("GM/WS-004", "2019-05-05")});
    struct Case {
        bool never, nobody;
        std::set<std::string> listed;
    };
    const Case cases[] = {
        {false, false, {"GM/WS-001", "GM/WS-002", "GM/WS-003", "GM/WS-004", "GM/WS-005"}},
        {true, false, {"GM/WS-001", "GM/WS-003", "GM/WS-005"}},
        {false, true, {"GM/WS-001"}},
        {true, true, {"GM/WS-001"}},
    };
    for (const Case &c : cases) {
        SummitFilter filter;
        filter.activationDate = QDate(2026, 12, 13);
        filter.neverActivated = c.never;
        filter.unactivated = c.nobody;
        std::set<std::string> listed;
        ScanSummits(*db, filter, NoProgress(),
                    [&](const SummitRecord &s) { listed.insert(std::string(s.reference)); });
        EXPECT_EQ(listed, c.listed) << c.never << c.nobody;
    }
}

TEST_F(ListBonusTest, AssociationsWithBonusSummitsButNoPeriodAreCounted)
{
    Make(kSummits);
    EXPECT_EQ(AssociationsWithoutPeriodCount(*db), 1);  // GN; GH's summits have no list points
    SetBonusPeriod(*db, {QStringLiteral("GN")},
                   BonusPeriod{QDate(2000, 12, 1), QDate(2001, 3, 31), std::nullopt});
    EXPECT_EQ(AssociationsWithoutPeriodCount(*db), 0);
}
