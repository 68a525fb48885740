// SPDX-License-Identifier: GPL-3.0-or-later
// The association and region beside Run Query's list: their names, hidden
// until the user shows them from the titles' menu (and kept so), found by
// the filter box, and never part of a copy.
#include "support/planner_fixture.h"
#include "ui/widgets/listfilterbox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

using namespace velk;
using namespace velk::test;

namespace {

// The two associations share the region code SP, so a region's name depends on its association as
// well: G/SP is Peak District and GW/SP is South Powys. G/LD has no REGIONS row, so Gamma's Region
// cell is empty. Taking points over distance from the trailing comments, the ranking is Beta (10/2
// = 5), then Alpha (4/1 = 4), then Gamma (1/5 = 0.2).
const QStringList kSummits = {
    AssociationRow("G", "England"),
    AssociationRow("GW", "Wales"),
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'SP', 'Peak District')",
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'SP', 'South Powys')",
    SummitRow("G/SP-001", "Alpha", 300, "SK100410", 4, "G"),    // 1 km, ratio 4
    SummitRow("GW/SP-002", "Beta", 300, "SK120400", 10, "GW"),  // 2 km, ratio 5
    SummitRow("G/LD-003", "Gamma", 300, "SK130440", 1, "G"),    // 5 km, no region row
};

class AreaColumnsTest : public PlannerTest {
protected:
    // The window is sized, shown and exposed before the query runs, because the title menu and the
    // cell rectangles used later need a laid-out window. The check on column 1 confirms the
    // ranking order.
    void LoadAndRun()
    {
        Load(kSummits);
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->runQuery();
        ASSERT_EQ(Column(1), QStringList({"GW/SP-002", "G/SP-001", "G/LD-003"}));
    }

    // Opens the menu on the titles and toggles the entry `title` in it;
    // gives the entries with their ticks.
    static QStringList ToggleInTitleMenu(ListGrid *grid, const QString &title)
    {
        QStringList entries;
        // The timer is set before the event is sent because the menu may run its own event loop
        // and block sendEvent until it closes. The entries and their ticks are read before the
        // trigger, so they show the state before this toggle. An ASSERT here leaves only the
        // lambda, not the test.
        QTimer::singleShot(50, [&entries, title] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *a : menu->actions())
                entries << a->text() + (a->isChecked() ? " (shown)" : "");
            for (QAction *a : menu->actions())
                if (a->text() == title)
                    a->trigger();
            menu->close();
        });
        // The event goes to the header's viewport near its left edge. The expected lists show that
        // the menu offers just Association and Region.
        QWidget *titles = grid->horizontalHeader()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                titles->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(titles, &event);
        // The wait lets the timer fire and the menu close even if sendEvent returned at once.
        QTest::qWait(100);
        return entries;
    }
};

} // namespace

TEST_F(AreaColumnsTest, NamesOfEachSummitHiddenAtFirstShownFromTheTitlesMenuAndKept)
{
    LoadAndRun();
    ListGrid *grid = ResultsGrid(*form);
    EXPECT_EQ(Row(0), QStringList({"Position", "Reference", "Name", "Distance (km)", "Points",
                                   "Points/Distance"}));
    // Columns 6 and 7 hold their titles and names while hidden, but Row(0) yields only the six
    // titles before them.
    EXPECT_EQ(grid->cell(0, 6), "Association");
    EXPECT_EQ(grid->cell(0, 7), "Region");
    EXPECT_EQ(Column(6), QStringList({"Wales", "England", "England"}));
    // Gamma gets England from its association, but no region name, because G/LD has no REGIONS
    // row.
    EXPECT_EQ(Column(7), QStringList({"South Powys", "Peak District", ""}));

    QHeaderView *header = grid->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(6));
    EXPECT_TRUE(header->isSectionHidden(7));
    // Neither entry is ticked because both were hidden when the menu was read.
    EXPECT_EQ(ToggleInTitleMenu(grid, "Region"), QStringList({"Association", "Region"}));
    EXPECT_TRUE(header->isSectionHidden(6));
    EXPECT_FALSE(header->isSectionHidden(7));
    EXPECT_GT(header->sectionSize(7), 0);
    // A new list keeps the choice.
    form->runQuery();
    EXPECT_FALSE(header->isSectionHidden(7));

    // And so does the next run of the program.
    form->close();
    // A new MainWindow stands in for the next start, so the choice must come from stored settings.
    form = std::make_unique<MainWindow>();
    ASSERT_TRUE(form->start());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->runQuery();
    grid = ResultsGrid(*form);
    EXPECT_TRUE(grid->horizontalHeader()->isSectionHidden(6));
    EXPECT_FALSE(grid->horizontalHeader()->isSectionHidden(7));
    EXPECT_EQ(ToggleInTitleMenu(grid, "Association"),
              QStringList({"Association", "Region (shown)"}));
    EXPECT_FALSE(grid->horizontalHeader()->isSectionHidden(6));
}

TEST_F(AreaColumnsTest, FilterFindsAnAssociationOrRegionNameShownOrNot)
{
    LoadAndRun();
    QLineEdit *filter = form->findChild<ListFilterBox *>("filterBox")->edit();
    struct Case {
        const char *typed;
        QStringList references;
    };
    // Each case replaces the filter text. Matching ignores case ("peak", "ENGLAND") and reaches
    // the hidden association and region names as well as the summit name. The empty text brings
    // all three back in ranking order.
    const Case cases[] = {
        {"peak", {"G/SP-001"}},
        {"South Powys", {"GW/SP-002"}},
        {"ENGLAND", {"G/SP-001", "G/LD-003"}},
        {"alpha", {"G/SP-001"}},
        {"", {"GW/SP-002", "G/SP-001", "G/LD-003"}},
    };
    for (const Case &c : cases) {
        filter->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Column(1), c.references) << c.typed;
    }
}

TEST_F(AreaColumnsTest, CopyTakesTheListsOwnColumnsEvenWithTheNamesShown)
{
    LoadAndRun();
    ListGrid *grid = ResultsGrid(*form);
    grid->setColumnShown(6, true);
    grid->setColumnShown(7, true);
    grid->setFocus();
    // Ctrl+A selects every cell, so the copy includes columns 6 and 7 in its selection and still
    // leaves them out.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    form->copyList();
    const QStringList lines =
        QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // There are four lines, one of titles and one per summit. Each line ends in a tab, and the
    // final CRLF gives an empty part that SkipEmptyParts drops.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Position\tReference\tName\tDistance (km)\tPoints\tPoints/Distance\t");
    EXPECT_EQ(lines[1], "1\tGW/SP-002\tBeta\t2.000\t10\t5.0000000\t");
}
