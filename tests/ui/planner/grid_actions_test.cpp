// SPDX-License-Identifier: GPL-3.0-or-later
// The results grid's double-click actions (sort by a title, flag a summit as
// activated, open its neighbours) and the activation date box.
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/planner_fixture.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/widgets/listgridmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

using namespace velk;
using namespace velk::test;

namespace {

// Rows are ordered by points per distance, giving Beta (10 points / 2 km = 5), Alpha (4 / 1 = 4),
// Delta (9 / 10 = 0.9) and Gamma (1 / 5 = 0.2), the order LoadAndRun asserts.
const QStringList kSummits = {
    AssociationRow("G", "England"),
    SummitRow("G/SP-001", "Alpha", 300, "SK100410", 4, "G"),   // 1 km, ratio 4
    SummitRow("G/SP-002", "Beta", 300, "SK120400", 10, "G"),   // 2 km, ratio 5
    SummitRow("G/SP-003", "Gamma", 300, "SK130440", 1, "G"),   // 5 km, ratio 0.2
    SummitRow("G/SP-004", "Delta", 300, "SK160480", 9, "G"),   // 10 km, ratio 0.9
};

// Shared helpers for the grid tests, built on PlannerTest's form, Load, Column and Row. Grid row 0
// holds the titles, so summit rows start at 1: after a run, row 1 is Beta and row 2 is Alpha.
class GridActionsTest : public PlannerTest {
protected:
    // Loads, runs the query and shows the window: Beta, Alpha, Delta, Gamma.
    void LoadAndRun(const QStringList &extra = {}, bool includeActivated = false)
    {
        // Extra rows, such as activations, are loaded after the association and the four summits.
        Load(kSummits + extra);
        // Set before runQuery, so the run sees it; with it off, a summit activated this year is
        // left out.
        IncludeActivated(*form)->setChecked(includeActivated);
        form->resize(1000, 700);
        form->show();
        // The window must be exposed before cells have visual rectangles for DoubleClick to aim
        // at.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->runQuery();
        ASSERT_EQ(Column(1), QStringList({"G/SP-002", "G/SP-001", "G/SP-004", "G/SP-003"}));
    }

    // The row and column are model indexes, title row included; column 0 holds the position
    // number.
    void DoubleClick(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        ListGrid *grid = ResultsGrid(*form);
        // An invalid rectangle means the cell is not on screen, so the mouse events would miss it.
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, col));
        ASSERT_TRUE(cell.isValid());
        // As a real double-click: the first release comes before the
        // double-click event.
        QTest::mouseClick(grid->viewport(), button, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), button, {}, cell.center());
        QTest::mouseRelease(grid->viewport(), button, {}, cell.center());
    }

    // (reference, date) of every activation.
    QStringList Activations() const
    {
        // Sorted by reference and then date, so a test can compare the whole list whatever order
        // the rows were written in.
        QStringList rows;
        const velk::test::QueryRows activations = velk::test::Query(
            *form->database(),
            "SELECT REFERENCE, DATE_ACTIVATED FROM ACTIVATIONS ORDER BY REFERENCE, DATE_ACTIVATED");
        for (const QVariantList &row : activations.rows)
            rows << row.at(0).toString() + " " + row.at(1).toString();
        return rows;
    }
};

} // namespace

// Each case starts from the order the case before it left.
TEST_F(GridActionsTest, TitleClickSortsUpThenReversesWithTheArrowShown)
{
    LoadAndRun();
    QHeaderView *header = ResultsGrid(*form)->horizontalHeader();
    // Run Query's own order shows as the arrow on points per distance.
    EXPECT_EQ(header->sortIndicatorSection(), 5);
    // Aims at the middle of the section. With twice set, a double-click follows the click, as real
    // input delivers one.
    auto click = [header](int col, bool twice) {
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    struct Case {
        int col;
        bool doubleClick;
        QStringList references;
        QStringList positions;
        Qt::SortOrder arrow;
    };
    // Column 4 sorts by points (Gamma 1, Alpha 4, Delta 9, Beta 10), column 2 by name. The
    // position column keeps the ranks from Run Query, e.g. Gamma stays 4 wherever it moves.
    const Case cases[] = {
        {4, false, {"G/SP-003", "G/SP-001", "G/SP-004", "G/SP-002"}, {"4", "2", "3", "1"},
         Qt::AscendingOrder},
        {4, false, {"G/SP-002", "G/SP-004", "G/SP-001", "G/SP-003"}, {"1", "3", "2", "4"},
         Qt::DescendingOrder},
        {2, false, {"G/SP-001", "G/SP-002", "G/SP-004", "G/SP-003"}, {"2", "1", "3", "4"},
         Qt::AscendingOrder},
        {2, false, {"G/SP-003", "G/SP-004", "G/SP-002", "G/SP-001"}, {"4", "3", "1", "2"},
         Qt::DescendingOrder},
        // A double-click sorts up, as it always did.
        {4, true, {"G/SP-003", "G/SP-001", "G/SP-004", "G/SP-002"}, {"4", "2", "3", "1"},
         Qt::AscendingOrder},
    };
    for (const Case &c : cases) {
        click(c.col, c.doubleClick);
        // The title row stays first whatever the sort.
        EXPECT_EQ(Row(0).at(1), "Reference");
        EXPECT_EQ(Column(1), c.references) << c.col;
        EXPECT_EQ(Column(0), c.positions) << c.col;
        EXPECT_EQ(header->sortIndicatorSection(), c.col);
        EXPECT_EQ(header->sortIndicatorOrder(), c.arrow) << c.col;
    }
}

// The activation date is 10-Jun-2023. Beta already has one for 2022, and a second confirmed
// double-click on the same summit and date adds no second row.
TEST_F(GridActionsTest, FlaggingWithOkRecordsOneActivationPerReferenceAndDate)
{
    LoadAndRun({ActivationRow("G/SP-002", "2022-06-10")});
    MessageSpy spy(MessageAnswer::Ok);
    DoubleClick(1, 0);
    DoubleClick(1, 0);
    ASSERT_EQ(spy.messages.size(), 2);
    // Matched exactly, including the two spaces between reference and name.
    EXPECT_EQ(spy.messages[0], "Do you want to flag G/SP-002  Beta as activated on 10-Jun-2023");
    EXPECT_EQ(spy.titles[0], "Update Activations");
    EXPECT_EQ(Activations(), QStringList({"G/SP-002 2022-06-10", "G/SP-002 2023-06-10"}));
    EXPECT_EQ(ResultsGrid(*form)->currentColumn(), 1);

    // The grid is not refreshed; the next run leaves the summit out.
    EXPECT_EQ(ResultsGrid(*form)->cell(1, 1), "G/SP-002");
    form->runQuery();
    EXPECT_FALSE(Column(1).contains("G/SP-002"));
}

// Row 2 is Alpha, and the Cancel answer stops the write.
TEST_F(GridActionsTest, FlaggingWithCancelWritesNothing)
{
    LoadAndRun();
    MessageSpy spy(MessageAnswer::Cancel);
    DoubleClick(2, 0);
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(spy.messages[0], "Do you want to flag G/SP-001  Alpha as activated on 10-Jun-2023");
    EXPECT_TRUE(Activations().isEmpty());
    EXPECT_EQ(ResultsGrid(*form)->currentColumn(), 2);
}

// Activated summits are included, so Beta still heads the list although it is already flagged for
// 2023. query_only makes the insert fail, and the second message reports the failure.
TEST_F(GridActionsTest, FlaggingInAReadOnlyDatabaseSaysSoAndChangesNothing)
{
    LoadAndRun({ActivationRow("G/SP-002", "2023-06-10")}, true);
    form->database()->Execute("PRAGMA query_only = 1");
    MessageSpy spy(MessageAnswer::Ok);
    DoubleClick(1, 0);
    ASSERT_EQ(spy.messages.size(), 2);
    EXPECT_TRUE(spy.messages[1].startsWith("The activation of G/SP-002 could not be saved."))
        << spy.messages[1];
    EXPECT_EQ(spy.titles[1], "VELK_Planner");
    // Turned off again before the table is read back.
    form->database()->Execute("PRAGMA query_only = 0");
    EXPECT_EQ(Activations(), QStringList({"G/SP-002 2023-06-10"}));
    // A failed save leaves the grid's order as it was.
    EXPECT_EQ(Column(1), QStringList({"G/SP-002", "G/SP-001", "G/SP-004", "G/SP-003"}));
}

TEST_F(GridActionsTest, DoubleClickOnASummitOpensItsNeighbours)
{
    LoadAndRun();
    QString caption;
    int rows = 0;
    bool isNeighbours = false;
    // Runs once the modal window shows; it records what the test checks and then closes the
    // window.
    WhenModalShows([&](QWidget *modal) {
        auto *window = qobject_cast<NeighboursWindow *>(modal);
        isNeighbours = window != nullptr;
        if (!window)
            return;
        caption = window->windowTitle();
        // Four rows: the title row and the three other summits.
        rows = window->neighboursGrid()->rowCount();
        window->hideKeepingList();
    });
    DoubleClick(2, 2);  // Alpha's name
    EXPECT_TRUE(isNeighbours);
    EXPECT_EQ(caption, "Local to G/SP-001 Alpha");
    EXPECT_EQ(rows, 4);  // titles and the three others
    EXPECT_EQ(ResultsGrid(*form)->currentColumn(), 1);
    // hideKeepingList closes the neighbours window without discarding it.
    EXPECT_FALSE(form->neighboursWindow()->isVisible());
}

// The row is deleted after the run, so the grid still lists Alpha when it is double-clicked.
TEST_F(GridActionsTest, SummitWhoseRowIsGoneIsReportedAndNoWindowOpens)
{
    LoadAndRun();
    form->database()->Execute("DELETE FROM SUMMITS WHERE REFERENCE = 'G/SP-001'");
    MessageSpy spy;
    bool opened = false;
    WhenModalShows([&](QWidget *modal) {
        opened = true;
        modal->hide();
    }, 200);
    DoubleClick(2, 2);  // Alpha's name
    // Waits longer than the 200 given to WhenModalShows, so a window opened late would still set
    // opened.
    QTest::qWait(250);
    EXPECT_FALSE(opened);
    EXPECT_EQ(spy.messages,
              QStringList({"Summit G/SP-001 cannot be found: its row is gone from the database."}));
}

// Focus changes only reach an active window, so the test activates it before moving the focus.
TEST_F(GridActionsTest, DateBoxAcceptsADateAndRefusesAnythingElse)
{
    LoadAndRun();
    MessageSpy spy;
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // Accepted: the date is in force and the box shows it in its own form.
    ActivationDateEdit(*form)->setFocus();
    // Moving the focus to Run Query is what makes the box check its text. A lower-case month is
    // accepted and shown again as 05-Mar-2004.
    ActivationDateEdit(*form)->setTypedText("05-mar-2004");
    RunQueryButton(*form)->setFocus();
    EXPECT_TRUE(spy.messages.isEmpty());
    EXPECT_EQ(form->activationDate(), QDate(2004, 3, 5));
    EXPECT_EQ(ActivationDateEdit(*form)->typedText(), "05-Mar-2004");

    // Refused: a message quoting the text, the previous date stays, and the
    // box has the focus again.
    ActivationDateEdit(*form)->setFocus();
    // February has no 31st, so the conversion fails.
    ActivationDateEdit(*form)->setTypedText("31-Feb-2004");
    RunQueryButton(*form)->setFocus();
    EXPECT_EQ(spy.messages, QStringList({"Cannot convert date '31-Feb-2004'"}));
    EXPECT_EQ(spy.titles, QStringList({"VELK_Planner"}));
    EXPECT_EQ(form->activationDate(), QDate(2004, 3, 5));
    EXPECT_EQ(ActivationDateEdit(*form)->typedText(), "31-Feb-2004");
    EXPECT_EQ(QApplication::focusWidget(), ActivationDateEdit(*form));
}

// The text "xx" can never be a date, so each case that checks the box gives exactly one message.
TEST_F(GridActionsTest, DateBoxIsCheckedOnlyWhenTheFocusMovesToAnotherControl)
{
    LoadAndRun();
    QWidget other;  // another application's window
    other.resize(200, 100);
    struct Case {
        const char *what;
        std::function<void()> leave;
        bool checked;
    };
    const Case cases[] = {
        {"Tab to the next control",
         [&] { QTest::keyClick(ActivationDateEdit(*form), Qt::Key_Tab); }, true},
        // The press takes the focus; the message then stands between it
        // and the release.
        {"a press on Run Query",
         [&] {
             // The release lands outside the button, so Run Query is not clicked; only the press
             // moved the focus.
             QTest::mousePress(RunQueryButton(*form), Qt::LeftButton);
             QTest::mouseRelease(RunQueryButton(*form), Qt::LeftButton, {}, QPoint(-5, -5));
         },
         true},
        {"another window activated",
         [&] {
             other.show();
             QApplication::setActiveWindow(&other);
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         },
         false},
        {"the window closed", [&] { form->close(); }, false},
        {"Alt+T for the Tools menu",
         [&] {
             QTest::keyClick(form.get(), Qt::Key_T, Qt::AltModifier);
             QTest::qWait(50);
             EXPECT_TRUE(ToolsMenu(*form)->isVisible());
             ToolsMenu(*form)->close();
         },
         false},
    };
    // form->show and reactivation run at the top of each loop pass, so the case that closes the
    // window does not affect the next one.
    for (const Case &c : cases) {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << c.what;
        ActivationDateEdit(*form)->setFocus();
        ActivationDateEdit(*form)->setTypedText("xx");
        MessageSpy spy;
        c.leave();
        QCoreApplication::processEvents();
        EXPECT_EQ(spy.messages.size(), c.checked ? 1 : 0) << c.what;
        // A valid date is restored before the next case, so no old error carries over. Hiding
        // other has no effect when it was never shown.
        ActivationDateEdit(*form)->setTypedText(FormatDmy(QDate(2023, 6, 10)));
        other.hide();
    }
}

// The limit is used only with its check box ticked, so the box is ticked to make "far" count.
TEST_F(GridActionsTest, NeighboursWithALimitThatIsNoNumberSayHowAndDoNotOpen)
{
    LoadAndRun();
    MessageSpy spy;
    LimitCheck(*form)->setChecked(true);
    DistanceLimit(*form)->setTypedText("far");
    bool opened = false;
    WhenModalShows([&](QWidget *modal) {
        opened = true;
        modal->hide();
    }, 200);
    // Column 1 of row 2 is Alpha's reference.
    DoubleClick(2, 1);
    QTest::qWait(250);
    EXPECT_FALSE(opened);
    EXPECT_EQ(spy.messages, QStringList({"The distance limit 'far' is not a number"}));
}

// The cases run in order: Enter opens Beta's neighbours, Down moves to Alpha, and the Tools action
// then uses that same current row.
TEST_F(GridActionsTest, EnterAndToolsNeighboursOpenTheCurrentRowsNeighbours)
{
    LoadAndRun();
    ListGrid *grid = ResultsGrid(*form);
    // After a run the best summit is the current row, and Tools >
    // Neighbours is there for it.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(FindPart<QAction>(*form, "neighboursAction")->isEnabled());
    struct Case {
        const char *what;
        std::function<void()> ask;
        QString caption;
    };
    const Case cases[] = {
        {"Enter", [&] { QTest::keyClick(grid, Qt::Key_Return); }, "Local to G/SP-002 Beta"},
        {"Down, keypad Enter",
         [&] {
             QTest::keyClick(grid, Qt::Key_Down);
             QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
         },
         "Local to G/SP-001 Alpha"},
        {"Tools > Neighbours", [&] { FindPart<QAction>(*form, "neighboursAction")->trigger(); },
         "Local to G/SP-001 Alpha"},
    };
    for (const Case &c : cases) {
        QString caption;
        // Each case sets its own handler, so it sees only the window its own action opens.
        WhenModalShows([&](QWidget *modal) {
            caption = modal->windowTitle();
            // Esc closes it, keeping its list.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        c.ask();
        EXPECT_EQ(caption, c.caption) << c.what;
        EXPECT_FALSE(form->neighboursWindow()->isVisible()) << c.what;
        // Closing with Esc hides the window but keeps its list loaded.
        EXPECT_TRUE(form->neighboursWindow()->isLoaded()) << c.what;
    }
    // Up stops at the first summit: the titles are the header's.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(GridActionsTest, RowMenuOffersTheSummitsActions)
{
    LoadAndRun();
    ListGrid *grid = ResultsGrid(*form);
    grid->setCurrentRow(2);  // Alpha
    grid->setFocus();
    QStringList entries;
    auto openMenu = [&](QString choose) {
        // Runs while the menu is open. It lists the entries that are not separators, triggers the
        // one whose text equals choose, then closes the menu.
        QTimer::singleShot(50, [&entries, choose] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            entries.clear();
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    entries << a->text();
            for (QAction *a : menu->actions())
                if (a->text() == choose)
                    a->trigger();
            menu->close();
        });
        // The Menu key, as a keyboard user asks for it.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), grid->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(grid->viewport(), &event);
        // Gives the timer time to fire and the chosen action time to run.
        QTest::qWait(100);
    };
    // Cancel answers the activation question, so the first menu choice writes nothing.
    MessageSpy spy(MessageAnswer::Cancel);
    openMenu("&Record Activation...");
    EXPECT_EQ(entries, QStringList({"&Neighbours", "&Record Activation...", "Show on &Map", "&Copy"}));
    EXPECT_EQ(spy.messages,
              QStringList({"Do you want to flag G/SP-001  Alpha as activated on 10-Jun-2023"}));

    QString caption;
    WhenModalShows([&](QWidget *modal) {
        caption = modal->windowTitle();
        modal->hide();
    });
    openMenu("&Neighbours");
    QTest::qWait(50);
    EXPECT_EQ(caption, "Local to G/SP-001 Alpha");
}

