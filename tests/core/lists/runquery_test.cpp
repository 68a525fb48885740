// SPDX-License-Identifier: GPL-3.0-or-later
// Run Query end to end on small databases: the ranking and its texts, the
// seasonal bonus, the activated-this-year filter, the distance limit, miles,
// empty tables, summits that cannot be measured, and long lists.
#include "core/lists/runquery.h"
#include "support/grid_cells.h"
#include "support/message_spy.h"
#include "support/planner_fixture.h"
#include "ui/widgets/progressdisplay.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <limits>
#include <set>

using namespace velk;
using namespace velk::test;

namespace {

// QTH SK100400. Alpha 1 km, Beta 2 km, Gamma 5 km, Delta 10 km away; Delta's
// association gives 3 bonus points from 600 m between 1 Dec and 15 Mar.
const QStringList kRanking = {
    AssociationRow("G", "England"),
    AssociationRow("GW", "Wales", "2000-12-01", "2001-03-15", 600),
    SummitRow("G/SP-001", "Alpha", 300, "SK100410", 4, "G"),
    SummitRow("G/SP-002", "Beta", 300, "SK120400", 10, "G"),
    SummitRow("G/SP-003", "Gamma", 300, "SK130440", 1, "G"),
    SummitRow("GW/NW-001", "Delta", 600, "SK160480", 6, "GW"),
};

class RunQueryTest : public PlannerTest {
protected:
    // Gives the grid row of a reference. Column(1) holds only the rows under the header, so list
    // index 0 is grid row 1. indexOf's -1 for a missing reference becomes 0, which is the header
    // row, so callers check for a row above 0.
    int RowOf(const QString &reference) const
    {
        return int(Column(1).indexOf(reference)) + 1;  // 0 when not listed
    }
    // Compares membership only: the set drops order and any duplicate references. It suits the
    // filter tests, where the ranking itself is not under test.
    std::set<QString> Listed() const
    {
        const QStringList refs = Column(1);
        return {refs.begin(), refs.end()};
    }
};

} // namespace

// Worked ratios for 10 Dec 2023. Beta scores 10/2 = 5 and Alpha 4/1 = 4. Delta is 600 m in its
// season, so it gets (6+3)/10 = 0.9. Gamma scores 1/5 = 0.2. That gives Beta, Alpha, Delta, Gamma.
TEST_F(RunQueryTest, RanksByPointsPerDistanceWithTheirTexts)
{
    Load(kRanking, QDate(2023, 12, 10));
    // Before any run there is no list, so Print starts disabled.
    EXPECT_FALSE(PrintAction(*form)->isEnabled());
    form->runQuery();

    // One header row plus the four summits.
    ASSERT_EQ(ResultsGrid(*form)->rowCount(), 5);
    EXPECT_EQ(Row(0), QStringList({"Position", "Reference", "Name", "Distance (km)", "Points",
                                   "Points/Distance"}));
    EXPECT_EQ(Row(1), QStringList({"1", "G/SP-002", "Beta", "2.000", "10", "5.0000000"}));
    EXPECT_EQ(Row(2), QStringList({"2", "G/SP-001", "Alpha", "1.000", "4", "4.0000000"}));
    // Delta's 9 points are its own 6 plus the 3 seasonal bonus points, so 9/10 gives the ratio.
    EXPECT_EQ(Row(3), QStringList({"3", "GW/NW-001", "Delta", "10.000", "9", "0.9000000"}));
    EXPECT_EQ(Row(4), QStringList({"4", "G/SP-003", "Gamma", "5.000", "1", "0.2000000"}));
    // The grid's redraw was suspended during the fill and must be back on afterwards.
    EXPECT_TRUE(ResultsGrid(*form)->isRedrawEnabled());

    EXPECT_TRUE(PrintAction(*form)->isEnabled());
    // The bar's maximum is the number of summit rows read, here 4. The bar is hidden again after
    // the run and the status bar is shown in its place.
    EXPECT_EQ(ProgressBar(*form)->maximum(), 4);
    EXPECT_FALSE(ProgressBar(*form)->isVisibleTo(form.get()));
    EXPECT_TRUE(form->statusBar()->isVisibleTo(form.get()));
    // Every summit had a location and points, so the label exists but stays hidden.
    ASSERT_NE(NotListedLabel(*form), nullptr);
    EXPECT_FALSE(NotListedLabel(*form)->isVisibleTo(form.get()));

    // A second run replaces the list rather than adding to it.
    form->runQuery();
    EXPECT_EQ(ResultsGrid(*form)->rowCount(), 5);
}

// The association's dates are stored in 2000 and 2001, yet they decide dates in 2023. The season
// is matched by day and month and runs across the year end. Its last day, 15 Mar, still counts and
// 16 Mar does not. With the box cleared, Delta keeps its plain 6 points and 0.6.
TEST_F(RunQueryTest, SeasonalBonusRaisesPointsAndRatio)
{
    struct Case {
        QDate date;
        bool bonusBox;
        const char *points, *ratio;
    };
    const Case cases[] = {
        {QDate(2023, 12, 10), true, "9", "0.9000000"},
        {QDate(2023, 12, 10), false, "6", "0.6000000"},
        {QDate(2023, 3, 15), true, "9", "0.9000000"},
        {QDate(2023, 3, 16), true, "6", "0.6000000"},
    };
    // The date is set per case, so the database is loaded only once.
    Load(kRanking);
    for (const Case &c : cases) {
        SetActivationDate(c.date);
        SeasonalBonus(*form)->setChecked(c.bonusBox);
        form->runQuery();
        // The row is looked up by reference because Delta's place can change between cases.
        const int row = RowOf("GW/NW-001");
        ASSERT_GT(row, 0);
        EXPECT_EQ(ResultsGrid(*form)->cell(row, 4), c.points) << c.date.toString();
        EXPECT_EQ(ResultsGrid(*form)->cell(row, 5), c.ratio) << c.date.toString();
    }
}

// The height part of the test first: below the height, or without an
// altitude or a height, there is no bonus whatever the dates; at or above
// it the dates decide.
TEST_F(RunQueryTest, BonusNeedsTheHeightAndDatesThatHold)
{
    // Below is in GW at 599 m, under GW's 600, so it never gets the bonus. AtHeight is at GI's
    // 500, so it does get it, 2+3 = 5 in January. JustBelow at 499 does not. GD has dates covering
    // the whole year but no height, so NoHeight gets nothing even at 2000 m.
    QStringList sql = kRanking;
    sql << AssociationRow("GI", "Ireland", "2000-12-01", "2001-03-15", 500)
        << AssociationRow("GD", "Isle", "2000-01-01", "2001-12-31")
        << SummitRow("GW/NW-002", "Below", 599, "SK110420", 2, "GW")
        << SummitRow("GW/NW-003", "NoAlt", -1, "SK110430", 2, "GW")
        << SummitRow("GI/AA-001", "AtHeight", 500, "SK110440", 2, "GI")
        << SummitRow("GI/AA-002", "JustBelow", 499, "SK110450", 2, "GI")
        << SummitRow("GD/AA-001", "NoHeight", 2000, "SK110460", 2, "GD");
    Load(sql);
    struct Case {
        QDate date;
        // Entries match refs below by index.
        const char *points[5];  // in the order of the summits above
    };
    // 10 Jan falls inside the Dec to Mar season and 10 Jul does not. Only AtHeight differs between
    // the two cases.
    const Case cases[] = {
        {QDate(2024, 1, 10), {"2", "2", "5", "2", "2"}},
        {QDate(2024, 7, 10), {"2", "2", "2", "2", "2"}},
    };
    const char *refs[] = {"GW/NW-002", "GW/NW-003", "GI/AA-001", "GI/AA-002", "GD/AA-001"};
    for (const Case &c : cases) {
        SetActivationDate(c.date);
        form->runQuery();
        for (int i = 0; i < 5; ++i) {
            const int row = RowOf(refs[i]);
            ASSERT_GT(row, 0) << refs[i];
            EXPECT_EQ(ResultsGrid(*form)->cell(row, 4), c.points[i])
                << refs[i] << " " << c.date.toString();
        }
    }
}

// 2023 drops Alpha (May 2023) and Delta (31 Dec 2023). 2022 drops only Beta. 2024 drops none. The
// two Gamma rows differ from G/SP-003 by case or by a trailing blank, so Gamma is never dropped.
// Ticking the include box lists all four whatever the year.
TEST_F(RunQueryTest, LeavesOutSummitsActivatedInTheActivationYear)
{
    QStringList sql = kRanking;
    sql << ActivationRow("G/SP-001", "2023-05-01") << ActivationRow("G/SP-002", "2022-05-01")
        << ActivationRow("GW/NW-001", "2023-12-31")
        // The reference must match exactly: other case or a trailing blank do not.
        << ActivationRow("g/sp-003", "2023-01-01") << ActivationRow("G/SP-003 ", "2023-01-01");
    Load(sql);

    struct Case {
        QDate date;
        bool includeActivated;
        std::set<QString> listed;
    };
    const Case cases[] = {
        {QDate(2023, 6, 10), false, {"G/SP-002", "G/SP-003"}},
        {QDate(2022, 6, 10), false, {"G/SP-001", "G/SP-003", "GW/NW-001"}},
        {QDate(2024, 1, 1), false, {"G/SP-001", "G/SP-002", "G/SP-003", "GW/NW-001"}},
        {QDate(2023, 6, 10), true, {"G/SP-001", "G/SP-002", "G/SP-003", "GW/NW-001"}},
    };
    for (const Case &c : cases) {
        SetActivationDate(c.date);
        IncludeActivated(*form)->setChecked(c.includeActivated);
        form->runQuery();
        EXPECT_EQ(Listed(), c.listed) << c.date.toString() << " " << c.includeActivated;
    }
}

// The activated test reads one year's references at once; it must decide
// every summit as the per-summit statement would.
TEST_F(RunQueryTest, ActivatedTestAgreesWithTheStatementPerSummit)
{
    QStringList sql = kRanking;
    // The edge rows are all here: a non-ASCII reference, an activation with a null date, one with
    // a null reference, two years on either side of 2023 for Beta, and year 999 for Delta.
    sql << SummitRow(QString::fromUtf8("G/SP-\xc3\xa4" "01"), "Umlaut", 300, "SK110410", 2, "G")
        << ActivationRow("G/SP-001", "2023-01-01") << ActivationRow("G/SP-002", "2022-12-31")
        << ActivationRow("G/SP-002", "2024-01-01") << ActivationRow("G/SP-003", QString())
        << ActivationRow(QString(), "2023-06-01")
        << ActivationRow(QString::fromUtf8("G/SP-\xc3\xa4" "01"), "2023-07-01")
        << ActivationRow("GW/NW-001", "0999-07-01");
    Load(sql);

    // Year 999 checks that a three-digit year stored with a leading zero is matched.
    for (int year : {999, 2022, 2023, 2024}) {
        QueryOptions options;
        options.activationDate = QDate(year, 6, 1);
        std::set<QString> fast;
        // Each output row arrives as UTF-8 bytes, and column 1 is the reference. All options
        // except the date stay as constructed.
        RunQuery(*form->database(), options, NoProgress(), [&](const Utf8Row &row) {
            fast.insert(QString::fromUtf8(row[1].data(), qsizetype(row[1].size())));
        });

        std::set<QString> perSummit;
        // This is the per-summit reference: every summit from the shared statement, then its
        // activations queried one reference at a time. The table and column names are deliberately
        // mixed case, which SQL ignores.
        for (const QVariantList &summit :
             velk::test::Query(*form->database(), QString::fromLatin1(kSummitStatement)).rows) {
            const QString ref = summit.at(0).toString();
            const velk::test::QueryRows acts = velk::test::Query(
                *form->database(),
                "SELECT REFERENCE, date_activated from activations WHERE ActivaTIONS.reference = ?",
                {ref});
            bool activated = false;
            // A summit counts as activated if any of its dates parses to the year under test.
            for (const QVariantList &act : acts.rows)
                activated |= velk::ParseDateText(act.at(1).toString()).year() == year;
            if (!activated)
                perSummit.insert(ref);
        }
        EXPECT_EQ(fast, perSummit) << year;
    }
}

// Gamma lies exactly at 5 km. "5" and "5.000" keep it, so the limit is inclusive, while "4.999"
// drops it. "1,000" must read as a thousand, with the comma as a group separator, to keep it. Beta
// at 2 km is always listed, which shows each run did happen.
TEST_F(RunQueryTest, DistanceLimitKeepsASummitExactlyAtTheLimit)
{
    // Gamma lies exactly 5 km (3.10694... miles) from the QTH.
    struct Case {
        const char *limit;
        bool miles;
        bool gammaListed;
    };
    const Case cases[] = {
        {"5", false, true},    {"5.000", false, true}, {"4.999", false, false},
        {"1,000", false, true}, {"3.107", true, true},  {"3.106", true, false},
    };
    Load(kRanking);
    LimitCheck(*form)->setChecked(true);
    for (const Case &c : cases) {
        (c.miles ? MilesAction(*form) : KilometresAction(*form))->trigger();
        DistanceLimit(*form)->setTypedText(c.limit);
        form->runQuery();
        EXPECT_EQ(RowOf("G/SP-003") > 0, c.gammaListed) << c.limit;
        EXPECT_GT(RowOf("G/SP-002"), 0) << c.limit;
    }
}

// Alpha is 1 km away, which is 1/1.6093 = 0.62138 miles, shown to three places. Its ratio becomes
// 4 × 1.6093 = 6.4372. Switching back to km restores the header text.
TEST_F(RunQueryTest, MilesChangeTitleDistancesAndRatios)
{
    Load(kRanking, QDate(2023, 12, 10));
    MilesAction(*form)->trigger();
    form->runQuery();
    EXPECT_EQ(ResultsGrid(*form)->cell(0, 3), "Distance (Miles)");
    const int alpha = RowOf("G/SP-001");
    ASSERT_GT(alpha, 0);
    EXPECT_EQ(ResultsGrid(*form)->cell(alpha, 3), "0.621");  // 1 / 1.6093
    EXPECT_EQ(ResultsGrid(*form)->cell(alpha, 5), "6.4372000");  // 4 per 1 / 1.6093

    KilometresAction(*form)->trigger();
    form->runQuery();
    EXPECT_EQ(ResultsGrid(*form)->cell(0, 3), "Distance (km)");
}

// In both cases no summit joins an association: either there are no rows at all, or the summit's
// "G" has no association row. Only the header remains and Print stays disabled.
TEST_F(RunQueryTest, NothingToListLeavesPrintAndStatusBarAlone)
{
    struct Case {
        const char *what;
        QStringList sql;
    };
    const Case cases[] = {
        {"empty tables", {}},
        {"no matching association", {SummitRow("G/SP-001", "Alpha", 300, "SK100410", 4, "G")}},
    };
    for (const Case &c : cases) {
        // Each case gets its own working directory. The form is reset at the end of the iteration,
        // before `own` goes out of scope.
        TempWorkDir own;
        Load(c.sql);
        form->runQuery();
        EXPECT_EQ(ResultsGrid(*form)->rowCount(), 1) << c.what;
        EXPECT_EQ(Row(0).at(1), "Reference") << c.what;
        EXPECT_FALSE(PrintAction(*form)->isEnabled()) << c.what;
        // 100 is the bar's untouched maximum, so the progress setup was never reached.
        EXPECT_EQ(ProgressBar(*form)->maximum(), 100) << c.what;  // never set up
        EXPECT_FALSE(ProgressBar(*form)->isVisibleTo(form.get())) << c.what;
        EXPECT_TRUE(form->statusBar()->isVisibleTo(form.get())) << c.what;
        form.reset();
    }
}

// Alpha, the nearest summit, is 1 km away, so a 0.5 km limit lists nothing. The earlier four rows
// must still go. Print stays enabled because rows were found and read, which is not the same as
// having no rows.
TEST_F(RunQueryTest, ListOfAnEarlierRunGoesWhenNothingIsListed)
{
    Load(kRanking);
    form->runQuery();
    ASSERT_EQ(ResultsGrid(*form)->rowCount(), 5);

    // Summits that are all beyond the limit: an empty list, but the run found rows.
    LimitCheck(*form)->setChecked(true);
    DistanceLimit(*form)->setTypedText("0.5");
    form->runQuery();
    EXPECT_EQ(ResultsGrid(*form)->rowCount(), 1);
    EXPECT_TRUE(PrintAction(*form)->isEnabled());
    EXPECT_TRUE(ResultsGrid(*form)->isRedrawEnabled());
    EXPECT_TRUE(form->statusBar()->isVisibleTo(form.get()));

    // No summit rows at all.
    LimitCheck(*form)->setChecked(false);
    form->runQuery();
    ASSERT_EQ(ResultsGrid(*form)->rowCount(), 5);
    // With the table empty no row is read at all. The earlier list must still be cleared.
    form->database()->Execute("DELETE FROM SUMMITS");
    form->runQuery();
    EXPECT_EQ(ResultsGrid(*form)->rowCount(), 1);
}

// Six summits cannot be measured or scored. Short (7 characters), Long (9), Accent (7 characters
// though 8 bytes), no location, no reference and no points. A summit with no name is still listed.
// Home lies at the QTH, so its distance is 0.
TEST_F(RunQueryTest, SummitAtTheQthComesFirstAndUnmeasurableOnesAreCounted)
{
    Load({
        AssociationRow("G", "England"),
        SummitRow("G/SP-010", "Home", 300, "SK100400", 2, "G"),      // distance 0
        SummitRow("G/SP-011", "Short", 300, "SK10041", 5, "G"),      // 7 characters
        SummitRow("G/SP-012", "NoLocation", 300, QString(), 5, "G"),
        SummitRow("G/SP-013", "Long", 300, "SK1004100", 5, "G"),     // 9 characters
        SummitRow("G/SP-017", "Accent", 300, QString::fromUtf8("SK\xc3\xa4" "2345"), 5,
                  "G"),                                             // 7 characters, 8 bytes
        SummitRow(QString(), "NoReference", 300, "SK100410", 5, "G"),
        SummitRow("G/SP-014", "NoPoints", 300, "SK100410", -1, "G"),
        SummitRow("G/SP-015", QString(), 300, "SK120400", 10, "G"),  // no name
        SummitRow("G/SP-016", "Far", 300, "SK100500", 40, "G"),
    });
    form->runQuery();

    ASSERT_EQ(ResultsGrid(*form)->rowCount(), 4);
    // A zero distance gives an infinite ratio, shown as ∞ and ranked first.
    EXPECT_EQ(Row(1), QStringList({"1", "G/SP-010", "Home", "0.000", "2", QString::fromUtf8("∞")}));
    EXPECT_EQ(Row(2), QStringList({"2", "G/SP-015", "", "2.000", "10", "5.0000000"}));
    EXPECT_EQ(Row(3), QStringList({"3", "G/SP-016", "Far", "10.000", "40", "4.0000000"}));

    ASSERT_NE(NotListedLabel(*form), nullptr);
    EXPECT_TRUE(NotListedLabel(*form)->isVisibleTo(form.get()));
    EXPECT_EQ(NotListedLabel(*form)->text(), "Not listed: 6 without a grid reference or points");

    // SQLite's length counts characters, so Accent's 7 characters are removed too. After this,
    // nothing is unmeasurable and the label hides.
    form->database()->Execute("DELETE FROM SUMMITS WHERE REFERENCE IS NULL OR POINTS IS NULL OR "
                              "LOCATION IS NULL OR length(LOCATION) <> 8");
    form->runQuery();
    EXPECT_FALSE(NotListedLabel(*form)->isVisibleTo(form.get()));
}

// Alpha is deleted after the first run, so a run that went ahead would change the column. An
// unchanged column shows each refused limit stopped the run before the grid was touched.
TEST_F(RunQueryTest, LimitThatIsNoNumberStopsTheRunWithAMessage)
{
    Load(kRanking);
    form->runQuery();
    const QStringList before = Column(1);

    LimitCheck(*form)->setChecked(true);
    form->database()->Execute("DELETE FROM SUMMITS WHERE REFERENCE = 'G/SP-001'");
    // Not a number, nor one any distance compares with; the message is the
    // terminal's.
    for (const char *limit : {"ten", "nan", "inf", "-inf", "1e999"}) {
        // A new spy per limit makes each case expect exactly one message.
        MessageSpy spy;
        DistanceLimit(*form)->setTypedText(QLatin1String(limit));
        form->runQuery();
        EXPECT_EQ(spy.messages, QStringList(DistanceLimitRefusal(QLatin1String(limit))));
        EXPECT_EQ(spy.messages, QStringList(QStringLiteral("The distance limit '%1' is not a number")
                                                .arg(QLatin1String(limit))));
        EXPECT_EQ(Column(1), before) << limit;
    }
}

// 40000 rows is more than 32767, the 16-bit signed maximum. Each location is SK followed by i%1000
// and i/1000 as three digits each, so it always has 8 characters. Points cycle from 1 to 10.
TEST_F(RunQueryTest, ListsMoreThan32767Summits)
{
    Load({AssociationRow("G", "England"),
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
          "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION) "
          "SELECT 'G/SP-' || i, 'Hill ' || i, 300, printf('SK%03d%03d', i % 1000, i / 1000), "
          "1 + i % 10, 'G' FROM n"});
    form->runQuery();

    ASSERT_EQ(ResultsGrid(*form)->rowCount(), 40001);
    EXPECT_EQ(ProgressBar(*form)->maximum(), 40000);
    EXPECT_EQ(ResultsGrid(*form)->cell(40000, 0), "40000");
    // Starting at infinity lets the first ratio pass, and after that each ratio may not exceed the
    // one above it.
    double previous = std::numeric_limits<double>::infinity();
    for (int r = 1; r <= 40000; ++r) {
        double ratio = 0;
        ASSERT_TRUE(CellNumber(ResultsGrid(*form)->cell(r, 5), &ratio)) << r;
        ASSERT_LE(ratio, previous) << r;
        previous = ratio;
    }
}

TEST_F(RunQueryTest, PressWaitingWhenARunStartsDoesNotRunInsideIt)
{
    // A fast double-click: the second press is waiting when the first run
    // yields to pending events before its loop.
    Load(kRanking);
    // The queued click waits in the event queue. The direct click below starts the run, which then
    // yields to pending events. A nested second run would leave doubled or mixed positions.
    QMetaObject::invokeMethod(RunQueryButton(*form), &QPushButton::click, Qt::QueuedConnection);
    RunQueryButton(*form)->click();
    // Delivers the queued click if it is still pending, so the second run happens after the first
    // ends.
    QCoreApplication::processEvents();

    EXPECT_EQ(Column(1), QStringList({"G/SP-002", "G/SP-001", "GW/NW-001", "G/SP-003"}));
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3", "4"}));
    EXPECT_FALSE(form->longOperationRunning());
}

TEST_F(RunQueryTest, CountOfUnmeasurableSummitsNeverWidensTheWindow)
{
    // "SK1004" has 6 characters, so exactly one summit goes unlisted.
    Load(kRanking + QStringList{SummitRow("G/SP-009", "Short", 300, "SK1004", 5, "G")});
    form->show();
    // Waiting for the window to be exposed makes the size before the run its real laid-out size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QSize before = form->size();

    form->runQuery();
    QCoreApplication::processEvents();

    EXPECT_EQ(form->size(), before);
    ASSERT_NE(NotListedLabel(*form), nullptr);
    EXPECT_TRUE(NotListedLabel(*form)->isVisible());
    // The tooltip carries the full count text, whatever width the label is given.
    EXPECT_EQ(NotListedLabel(*form)->toolTip(),
              "Not listed: 1 without a grid reference or points");
    // The run's progress bar stood where the status bar is.
    const QRect bar = ProgressBar(*form)->geometry();
    const QRect strip = form->statusBar()->geometry();
    EXPECT_GE(bar.top(), strip.top());
    EXPECT_LE(bar.bottom(), strip.bottom());
}
