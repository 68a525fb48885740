// SPDX-License-Identifier: GPL-3.0-or-later
// The neighbours of a chosen summit: the labels, the exclusions, distances,
// bearings and the sort; lists that come out empty; and the window's own
// behaviour (titles, column widths, sorting, hiding and closing).
#include "core/lists/neighbours.h"
#include "support/planner_fixture.h"
#include "ui/neighbours/neighbourswindow.h"
#include "core/lists/settings.h"
#include "support/modal.h"
#include "ui/widgets/elidedlabel.h"
#include "ui/widgets/listgridmodel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

using namespace velk;
using namespace velk::test;

namespace {

// Around G/SP-001 at SK100400 (its association gives 3 bonus points from
// 600 m between 1 Dec and 15 Mar).
const QStringList kArea = {
    AssociationRow("G", "England", "2000-12-01", "2001-03-15", 600),
    AssociationRow("N", "No rules"),
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'SP', 'Peak District')",
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'SP', 'Other')",
    SummitRow("G/SP-001", "Centre", 500, "SK100400", 4, "G"),
    SummitRow("G/SP-002", "Twin", 400, "SK100400", 2, "G"),        // same grid reference
    SummitRow("G/SP-003", "North", 300, "SK100410", 1, "G"),       // 1 km N
    SummitRow("G/SP-004", "East", 700, "SK120400", 6, "G"),        // 2 km E, bonus
    SummitRow("G/SP-005", "SouthWest", 300, "SK080360", 2, "G"),   // 4.472 km SSW
    SummitRow("G/SP-006", "NorthWest", -1, "SK090410", 8, "G"),    // 1.414 km NW, no altitude
    SummitRow("G/SP-007", "Bad", 300, "SK1004", 1, "G"),           // cannot be measured
    SummitRow("G/SP-008", "Done", 300, "SK110400", 1, "G"),        // activated this year
    SummitRow("N/AA-001", "Nulls", 900, "SK200500", 5, "N"),       // 14.142 km NE
    SummitRow("X/AA-001", "Lost", 100, "SK300300", 5, "X"),        // no association row
    ActivationRow("G/SP-008", "2023-02-01"),
};

// The text of the window's label with the object name `name`.
QString Shown(const NeighboursWindow *window, const char *name)
{
    const auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

QAction *Action(const NeighboursWindow *window, const char *name)
{
    return window->findChild<QAction *>(QString::fromLatin1(name));
}

class NeighboursTest : public PlannerTest {
protected:
    // Lists the neighbours of the summit the reference names, as the
    // results grid's double-click does before it shows the window.
    NeighboursWindow *List(const QString &reference)
    {
        NeighboursWindow *window = form->neighboursWindow();
        window->showSummit(reference);
        form->listNeighbours();
        return window;
    }

    QStringList GridRow(int row) const
    {
        const ListGrid *grid = form->neighboursWindow()->neighboursGrid();
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->cell(row, c);
        return cells;
    }

    QStringList GridColumn(int col) const
    {
        const ListGrid *grid = form->neighboursWindow()->neighboursGrid();
        QStringList cells;
        for (int r = 1; r < grid->rowCount(); ++r)
            cells << grid->cell(r, col);
        return cells;
    }
};

} // namespace

TEST_F(NeighboursTest, ListsOtherSummitsNearestFirstWithBearings)
{
    Load(kArea, QDate(2023, 12, 10));
    struct Case {
        QAction *(*mode)(const MainWindow &);
        QStringList bearings;
    };
    const Case cases[] = {
        {&DegreesAction, {"0.0", "315.0", "90.0", "206.6", "45.0"}},
        {&Compass8Action, {"N", "NW", "E", "SW", "NE"}},
        {&Compass16Action, {"N", "NW", "E", "SSW", "NE"}},
    };
    for (const Case &c : cases) {
        c.mode(*form)->trigger();
        NeighboursWindow *window = List("G/SP-001");

        EXPECT_EQ(Shown(window, "associationCode"), "G");
        EXPECT_EQ(Shown(window, "associationName"), "England");
        EXPECT_EQ(Shown(window, "regionCode"), "SP");
        EXPECT_EQ(Shown(window, "regionName"), "Peak District");
        EXPECT_EQ(Shown(window, "summit"), "G/SP-001 Centre");
        EXPECT_EQ(Shown(window, "gridReference"), "SK100400");
        EXPECT_EQ(Shown(window, "points"), "4");  // 500 m: below the bonus height
        EXPECT_EQ(window->windowTitle(), "Local to G/SP-001 Centre");

        EXPECT_EQ(GridRow(0), QStringList({"Reference", "Name", "Alt. (m)", "Points",
                                           "Distance (km)", "Bearing", "Association",
                                           "Region"}));
        // The twin at the same grid reference, the one that cannot be
        // measured and the one activated this year are left out.
        EXPECT_EQ(GridColumn(0),
                  QStringList({"G/SP-003", "G/SP-006", "G/SP-004", "G/SP-005", "N/AA-001"}));
        EXPECT_EQ(GridRow(2).mid(0, 5),
                  QStringList({"G/SP-006", "NorthWest", "", "8", "1.414"}));
        EXPECT_EQ(GridRow(3).mid(0, 5), QStringList({"G/SP-004", "East", "700", "9", "2.000"}));
        EXPECT_EQ(GridColumn(4), QStringList({"1.000", "1.414", "2.000", "4.472", "14.142"}));
        EXPECT_EQ(GridColumn(5), c.bearings);
        // Beside them, each neighbour's association and region (no region
        // row for N/AA; GW's SP region is another).
        EXPECT_EQ(GridColumn(6),
                  QStringList({"England", "England", "England", "England", "No rules"}));
        EXPECT_EQ(GridColumn(7), QStringList({"Peak District", "Peak District", "Peak District",
                                              "Peak District", ""}));
        EXPECT_FALSE(window->neighboursGrid()->isColumnShown(6));
        EXPECT_FALSE(window->neighboursGrid()->isColumnShown(7));
    }

    QueryOptions options;
    options.activationDate = QDate(2023, 12, 10);
    const NeighboursResult result =
        ComputeNeighbours(*form->database(), {"G", "SP", "001"}, options, BearingMode{}, NoProgress(),
                          [](const Utf8Row &) {});
    EXPECT_EQ(result.notMeasured, 1);
}

TEST_F(NeighboursTest, FollowsTheOptionsOfTheMainWindow)
{
    Load(kArea, QDate(2023, 12, 10));
    NeighboursWindow *window = List("G/SP-001");
    ASSERT_EQ(window->neighboursGrid()->cell(0, 4), "Distance (km)");

    // Miles, also in a window first loaded with kilometres.
    MilesAction(*form)->trigger();
    List("G/SP-001");
    EXPECT_EQ(window->neighboursGrid()->cell(0, 4), "Distance (Miles)");
    EXPECT_EQ(GridRow(1).at(4), "0.621");

    // Activated summits, the bonus box and the limit (East lies 1.24278 miles away).
    IncludeActivated(*form)->setChecked(true);
    SeasonalBonus(*form)->setChecked(false);
    LimitCheck(*form)->setChecked(true);
    DistanceLimit(*form)->setTypedText("1.2427");
    List("G/SP-001");
    EXPECT_EQ(GridColumn(0), QStringList({"G/SP-003", "G/SP-008", "G/SP-006"}));
    DistanceLimit(*form)->setTypedText("1.243");
    List("G/SP-001");
    EXPECT_EQ(GridColumn(0), QStringList({"G/SP-003", "G/SP-008", "G/SP-006", "G/SP-004"}));
    EXPECT_EQ(GridRow(4).at(3), "6");
}

TEST_F(NeighboursTest, ShowsTheTitleRowAloneWhenNothingIsListed)
{
    Load(kArea);
    struct Case {
        const char *what;
        QString reference;
        QString limit;  // "Limit to" checked when not empty
        QString summit, gridReference, caption;
    };
    const Case cases[] = {
        {"no summit within the limit", "G/SP-001", "0.5", "G/SP-001 Centre", "SK100400",
         "Local to G/SP-001 Centre"},
        {"the chosen summit cannot be measured", "G/SP-007", "", "G/SP-007 Bad", "SK1004",
         "Local to G/SP-007 Bad"},
    };
    for (const Case &c : cases) {
        LimitCheck(*form)->setChecked(false);
        NeighboursWindow *window = List("G/SP-001");
        ASSERT_EQ(window->neighboursGrid()->rowCount(), 6) << c.what;

        LimitCheck(*form)->setChecked(!c.limit.isEmpty());
        DistanceLimit(*form)->setTypedText(c.limit);
        List(c.reference);
        EXPECT_EQ(window->neighboursGrid()->rowCount(), 1) << c.what;
        EXPECT_EQ(GridRow(0).at(0), "Reference") << c.what;
        EXPECT_EQ(Shown(window, "summit"), c.summit) << c.what;
        EXPECT_EQ(Shown(window, "gridReference"), c.gridReference) << c.what;
        EXPECT_EQ(window->windowTitle(), c.caption) << c.what;
    }
}

TEST_F(NeighboursTest, RegionNameIsThatOfTheSummitsOwnAssociation)
{
    // Both associations use the region code SP; the other one's row comes
    // first for each of them in one of the two orders.
    const QStringList orders[] = {
        {"INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'SP', 'Peak District')",
         "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'SP', 'Other')"},
        {"INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'SP', 'Other')",
         "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'SP', 'Peak District')"},
    };
    for (const QStringList &regions : orders) {
        Load(QStringList{AssociationRow("G", "England"), AssociationRow("GW", "Wales"),
                         SummitRow("G/SP-001", "Centre", 500, "SK100400", 4, "G"),
                         SummitRow("GW/SP-001", "Elsewhere", 500, "SK200400", 4, "GW")}
             + regions);
        EXPECT_EQ(Shown(List("G/SP-001"), "regionName"), "Peak District") << regions.first();
        EXPECT_EQ(Shown(List("GW/SP-001"), "regionName"), "Other") << regions.first();
        form.reset();
        QFile::remove("velk.mdb");
    }
}

TEST_F(NeighboursTest, ComputationWaitingWhenAListStartsDoesNotRunInsideIt)
{
    Load(kArea, QDate(2023, 12, 10));
    NeighboursWindow *window = form->neighboursWindow();
    window->showSummit("G/SP-001");
    QMetaObject::invokeMethod(form.get(), [this] { form->listNeighbours(); }, Qt::QueuedConnection);
    EXPECT_TRUE(form->listNeighbours());
    QCoreApplication::processEvents();
    EXPECT_EQ(GridColumn(0),
              QStringList({"G/SP-003", "G/SP-006", "G/SP-004", "G/SP-005", "N/AA-001"}));
}

TEST_F(NeighboursTest, ChosenSummitsBonusWithoutRulesOrAssociation)
{
    struct Case {
        const char *reference;
        QDate date;
        const char *associationName, *points;
    };
    const Case cases[] = {
        // Empty bonus values are undetermined: no bonus.
        {"N/AA-001", QDate(2023, 12, 10), "No rules", "5"},
        // No association row: no period, so no bonus on any day.
        {"X/AA-001", QDate(2023, 6, 10), "", "5"},
        {"X/AA-001", QDate(2023, 12, 31), "", "5"},
        {"G/SP-004", QDate(2023, 12, 10), "England", "9"},
        {"G/SP-004", QDate(2023, 6, 10), "England", "6"},
    };
    Load(kArea);
    for (const Case &c : cases) {
        SetActivationDate(c.date);
        NeighboursWindow *window = List(c.reference);
        EXPECT_EQ(Shown(window, "associationName"), c.associationName) << c.reference;
        EXPECT_EQ(Shown(window, "points"), c.points) << c.reference << " " << c.date.toString();
    }
}

TEST_F(NeighboursTest, WindowResizesWithItsGridAndKeepsItsColumnsBetweenRuns)
{
    Load(kArea);
    NeighboursWindow *window = List("G/SP-001");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ListGrid *grid = window->neighboursGrid();
    window->resize(600, 300);
    QTest::qWait(20);
    const QSize small = grid->size();
    window->resize(1000, 600);
    QTest::qWait(20);
    EXPECT_GT(grid->width(), small.width());
    EXPECT_GT(grid->height(), small.height());
    // Too small for the grid: it shrinks, never below nothing.
    window->resize(60, 60);
    QTest::qWait(20);
    EXPECT_GE(grid->width(), 0);

    grid->horizontalHeader()->resizeSection(1, 277);  // as the user drags it
    window->hideKeepingList();
    EXPECT_EQ(Settings::Get(setting::kNeighboursColumns).split(',').value(1), "277");
    EXPECT_FALSE(Settings::Get(setting::kNeighboursPlace).isEmpty());
}

TEST_F(NeighboursTest, WindowSortsByATitleAndIgnoresDataRows)
{
    Load(kArea, QDate(2023, 12, 10));
    NeighboursWindow *window = List("G/SP-001");
    window->resize(1100, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ListGrid *grid = window->neighboursGrid();
    EXPECT_EQ(grid->toolTip(), "Doble click on column heading to sort");
    QHeaderView *header = grid->horizontalHeader();

    auto click = [&](int row, int col, bool twice) {
        QWidget *on = row == 0 ? header->viewport() : grid->viewport();
        const QPoint at = row == 0 ? QPoint(header->sectionViewportPosition(col) + 5, 5)
                                   : grid->visualRect(grid->gridModel()->index(row, col)).center();
        QTest::mouseClick(on, Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(on, Qt::LeftButton, {}, at);
    };
    const QStringList nearest = {"G/SP-003", "G/SP-006", "G/SP-004", "G/SP-005", "N/AA-001"};
    const QStringList byName = {"G/SP-004", "G/SP-003", "G/SP-006", "N/AA-001", "G/SP-005"};
    struct Case {
        int row, col;
        bool twice;
        QStringList references;
    };
    const Case cases[] = {
        // Nearest first already: a click on its title reverses the order.
        {0, 4, false, {"N/AA-001", "G/SP-005", "G/SP-004", "G/SP-006", "G/SP-003"}},
        {0, 4, false, nearest},
        {0, 1, true, byName},
        {2, 4, true, byName},
    };
    EXPECT_EQ(header->sortIndicatorSection(), 4);
    for (const Case &c : cases) {
        WhenModalShows([](QWidget *modal) { modal->hide(); }, 100);  // none expected
        click(c.row, c.col, c.twice);
        EXPECT_EQ(GridColumn(0), c.references) << c.row << "," << c.col;
        EXPECT_EQ(GridRow(0).at(0), "Reference");
    }
    window->hide();
}

TEST_F(NeighboursTest, ExitHidesAndKeepsTheListWhileClosingDiscardsIt)
{
    Load(kArea);
    NeighboursWindow *window = List("G/SP-001");
    EXPECT_EQ(Action(window, "exitAction")->text(), "e&Xit");
    EXPECT_EQ(Action(window, "exitAction")->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(Action(window, "printAction")->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(Action(window, "copyAction")->shortcut(), QKeySequence("Ctrl+C"));

    // Ctrl+W and Esc hide it as Exit does.
    for (const QKeySequence &key : {QKeySequence("Ctrl+W"), QKeySequence("Esc")}) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(QApplication::focusWidget(), window->neighboursGrid());  // keys on the list
        QTest::keySequence(window, key);
        EXPECT_FALSE(window->isVisible()) << key.toString().toStdString();
        EXPECT_EQ(window->neighboursGrid()->rowCount(), 6);
    }
    window->show();
    window->hideKeepingList();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(form->neighboursWindow(), window);
    EXPECT_EQ(window->neighboursGrid()->rowCount(), 6);
    EXPECT_EQ(Shown(window, "summit"), "G/SP-001 Centre");

    // Closed from the title bar: loaded afresh on the next use, with the
    // distance title of the units then in force, where and as large as the
    // user left it.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setGeometry(QRect(QPoint(40, 30), QSize(700, 420)));
    QTest::qWait(20);
    const QRect left = window->geometry();
    window->close();
    EXPECT_FALSE(window->isVisible());
    MilesAction(*form)->trigger();
    NeighboursWindow *again = form->neighboursWindow();
    EXPECT_TRUE(again->isLoaded());
    EXPECT_EQ(again->neighboursGrid()->rowCount(), 1);
    EXPECT_EQ(again->neighboursGrid()->cell(0, 4), "Distance (Miles)");
    EXPECT_EQ(Shown(again, "summit"), "");
    EXPECT_EQ(again->windowTitle(), "");
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
    EXPECT_EQ(again->geometry(), left);
    again->hide();
}

TEST_F(NeighboursTest, LongNamesAndPositionsStayInsideTheirLabels)
{
    // A real list's names run long, and a summit off the grid shows its
    // latitude and longitude: no label runs under another, the position
    // shows whole, and a name too long for its label keeps its whole text
    // (drawn cut, the whole shown as a tooltip).
    const QString association = QStringLiteral("Bosnia and Herzegovina - Mountains and Hills");
    const QString region = QStringLiteral("Dinaric Alps - Northern Ranges and Plateaux");
    Load({AssociationRow("E9", association),
          "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('E9', 'DA', '" + region + "')",
          SummitRow("E9/DA-101", "Vrh iznad doline s vrlo dugim imenom", 2386, "", 10, "E9"),
          SummitRow("E9/DA-102", "Other", 1200, "", 4, "E9"),
          "UPDATE SUMMITS SET LATITUDE = -46.460627, LONGITUDE = -117.661315",
          "UPDATE SUMMITS SET LATITUDE = -46.5 WHERE REFERENCE = 'E9/DA-102'"});
    NeighboursWindow *window = List(QStringLiteral("E9/DA-101"));
    window->resize(560, 300);  // narrower than the names
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    EXPECT_EQ(Shown(window, "associationName"), association);
    EXPECT_EQ(Shown(window, "regionName"), region);
    const QString position = Shown(window, "gridReference");
    EXPECT_EQ(position, QStringLiteral("-46.460627, -117.661315"));

    // Within each line of labels.
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    auto place = [window](const QLabel *label) {
        return QRect(label->mapTo(window, QPoint(0, 0)), label->size());
    };
    for (const QLabel *a : labels) {
        for (const QLabel *b : labels) {
            if (a != b && place(a).y() == place(b).y() && place(a).x() <= place(b).x()) {
                EXPECT_LE(place(a).right(), place(b).x())
                    << a->objectName().toStdString() << " runs under "
                    << b->objectName().toStdString();
            }
        }
    }

    const auto *shown = window->findChild<ElidedLabel *>(QStringLiteral("gridReference"));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isCut());
    const auto *name = window->findChild<ElidedLabel *>(QStringLiteral("associationName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isCut());
}
