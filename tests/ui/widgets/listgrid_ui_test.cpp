// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of the list windows under the mouse and the keyboard: the
// spreadsheet-like selection, double-clicks, released buttons, the window's
// shortcuts and the tooltip.
#include "support/grid_cells.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "listgrid_support.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <string>

using velk::ListGrid;
using namespace velk::test;

class ListGridUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setCentralWidget gives the window ownership of the grid, so the raw `new ListGrid`
        // member is deleted with the window. The member order matters too: window is declared
        // first, so it exists before the grid is created.
        window.setCentralWidget(grid);
        window.resize(700, 300);
        // The expectations in this file rely on fillNamed giving 60 rows by 6 columns: the last
        // row is 59 and the last column is 5.
        fillNamed(*grid, 60, 6);
        window.show();
        // Cell rectangles and mouse positions mean nothing until the window is mapped, so the test
        // stops here if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Activating the window and focusing the grid lets the window's shortcuts fire. It also
        // makes every focus check start from the grid.
        QApplication::setActiveWindow(&window);
        grid->setFocus();
    }

    QPoint at(int row, int col) const
    {
        // visualRect is in viewport coordinates, which is what every mouse event below is sent to.
        // A cell scrolled out of view yields a point outside the viewport.
        return grid->visualRect(grid->model()->index(row, col)).center();
    }
    void click(int row, int col, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, at(row, col));
    }
    bool visible(int row, int col) const
    {
        // A cell counts as visible even if only part of its rectangle overlaps the viewport.
        return grid->viewport()->rect().intersects(
            grid->visualRect(grid->model()->index(row, col)));
    }

    QMainWindow window;
    ListGrid *grid = new ListGrid;
};

// Blocks are given as anchor row, anchor column, end row, end column, and are not normalised. For
// example, shift-clicking (4, 1) after (2, 3) keeps the anchor at (2, 3) even though the end lies
// below and to the left.
TEST_F(ListGridUi, ClickShiftClickAndDrag)
{
    click(2, 3);
    expectBlock(*grid, {2, 3, 2, 3});
    EXPECT_EQ(grid->mouseRow(), 2);
    EXPECT_EQ(grid->mouseColumn(), 3);

    click(4, 1, Qt::ShiftModifier);
    expectBlock(*grid, {2, 3, 4, 1});

    click(1, 1);
    expectBlock(*grid, {1, 1, 1, 1});

    // Drag from (3, 0) to (5, 2).
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at(3, 0));
    // The move event is built by hand so that buttons() reports the left button as held, which a
    // drag needs. The hover event below differs only in that field.
    QMouseEvent move(QEvent::MouseMove, at(5, 2), grid->viewport()->mapToGlobal(at(5, 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at(5, 2));
    expectBlock(*grid, {3, 0, 5, 2});

    // Moving without a button held selects nothing.
    QMouseEvent hover(QEvent::MouseMove, at(7, 4), grid->viewport()->mapToGlobal(at(7, 4)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &hover);
    expectBlock(*grid, {3, 0, 5, 2});
}

TEST_F(ListGridUi, ClickTakesTheFocusFromAnotherControl)
{
    // A date box loses the focus before a click on the grid is handled.
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(600, 250, 90, 25);
    edit->show();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // The typed text only gives the line edit something to finish editing.
    QTest::keyClicks(edit, "05-Mar-2004");
    int rowWhenFocusLeft = -1;
    // editingFinished fires when the edit loses focus. The lambda records the grid's current row
    // at that moment, so reading 0 (the row before the click) shows that the focus left before the
    // click moved the current row to 3.
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { rowWhenFocusLeft = grid->currentRow(); });
    click(3, 3);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(rowWhenFocusLeft, 0);
    expectBlock(*grid, {3, 3, 3, 3});
}

struct KeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // Block here is anchor row, anchor column, end row, end column.
    Block expected;  // from a click on (1, 1) of 60 rows x 6 columns
};

class ListGridKeys : public ListGridUi, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListGridKeys, MovesOrExtendsTheBlock)
{
    const KeyCase &tc = GetParam();
    click(1, 1);
    // keyClick delivers the key straight to the grid.
    QTest::keyClick(grid, tc.key, tc.mods);
    expectBlock(*grid, tc.expected);
    // The moving corner is in view (Ctrl+A leaves the view where it is).
    if (tc.key != Qt::Key_A) {
        EXPECT_TRUE(visible(grid->selectionEndRow(), grid->selectionEndColumn()));
    }
}

// Starting from (1, 1), Home and End without Ctrl stay on row 1 and move to column 0 or 5. With
// Ctrl they jump to a corner cell, (0, 0) or (59, 5). Shift keeps the anchor and moves only the
// end. The name lambda turns each case's name into the test name's suffix, so the names must be
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListGridKeys,
    ::testing::Values(
        KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, {2, 1, 2, 1}},
        KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, {1, 0, 1, 0}},
        KeyCase{"ShiftDown", Qt::Key_Down, Qt::ShiftModifier, {1, 1, 2, 1}},
        KeyCase{"ShiftUp", Qt::Key_Up, Qt::ShiftModifier, {1, 1, 0, 1}},
        KeyCase{"ShiftRight", Qt::Key_Right, Qt::ShiftModifier, {1, 1, 1, 2}},
        KeyCase{"ShiftHome", Qt::Key_Home, Qt::ShiftModifier, {1, 1, 1, 0}},
        KeyCase{"ShiftEnd", Qt::Key_End, Qt::ShiftModifier, {1, 1, 1, 5}},
        KeyCase{"CtrlShiftEnd", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, {1, 1, 59, 5}},
        KeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, {0, 0, 0, 0}},
        KeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, {59, 5, 59, 5}},
        KeyCase{"CtrlA", Qt::Key_A, Qt::ControlModifier, {0, 0, 59, 5}}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST_F(ListGridUi, PagesAndEdgesStayInsideTheGrid)
{
    click(1, 1);
    QTest::keyClick(grid, Qt::Key_PageDown, Qt::ShiftModifier);
    // The page size depends on the window height, so it is taken from where Shift+PageDown left
    // the end row rather than fixed in the test. It must be more than one row.
    const int page = grid->selectionEndRow() - 1;
    EXPECT_GT(page, 1);
    expectBlock(*grid, {1, 1, 1 + page, 1});
    EXPECT_TRUE(visible(grid->selectionEndRow(), 1));
    // Shift+PageUp goes back by the same page, returning the end to the anchor row.
    QTest::keyClick(grid, Qt::Key_PageUp, Qt::ShiftModifier);
    expectBlock(*grid, {1, 1, 1, 1});
    // Three Up presses from row 1 stop at row 0 instead of running past the top.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid, Qt::Key_Up);
    expectBlock(*grid, {0, 1, 0, 1});
    // Forty PageDowns are far more than needed to reach row 59. This checks that the block clamps
    // at the last row and that the row is scrolled into view.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(grid, Qt::Key_PageDown);
    expectBlock(*grid, {59, 1, 59, 1});
    EXPECT_TRUE(visible(59, 1));
}

TEST_F(ListGridUi, SettingRowOrColCollapsesTheBlock)
{
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    expectBlock(*grid, {0, 0, 59, 5});
    grid->setCurrentRow(7);
    // After Ctrl+A the anchor is at (0, 0), so setting the row keeps column 0 and collapses to one
    // cell.
    expectBlock(*grid, {7, 0, 7, 0});
    grid->setSelectionEnd(9, 3);
    grid->setCurrentColumn(2);
    // The collapse keeps row 7 and drops the end row 9 that setSelectionEnd set.
    expectBlock(*grid, {7, 2, 7, 2});
    grid->setCurrentRow(500);  // beyond the last row: clamped
    expectBlock(*grid, {59, 2, 59, 2});
}

TEST_F(ListGridUi, MouseReleaseReportsTheButton)
{
    // Left, right and middle buttons are reported whatever the modifier, while the back button is
    // not reported at all.
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        bool reported;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, true},     {Qt::RightButton, Qt::ShiftModifier, true},
        {Qt::MiddleButton, Qt::ControlModifier, true}, {Qt::LeftButton, Qt::AltModifier, true},
        {Qt::BackButton, Qt::NoModifier, false},
    };
    QSignalSpy released(grid, &ListGrid::mouseReleased);
    for (const Case &tc : cases) {
        released.clear();
        QTest::mouseClick(grid->viewport(), tc.button, tc.mods, at(3, 2));
        // ASSERT ends the loop at the first mismatch. The button is streamed in to show which case
        // failed.
        ASSERT_EQ(released.size(), tc.reported ? 1 : 0) << tc.button;
        if (tc.reported) {
            // This is the first argument of the single emission.
            EXPECT_EQ(released.at(0).at(0).value<Qt::MouseButton>(), tc.button);
        }
    }
}

TEST_F(ListGridUi, DoubleClickSetsRowAndMouseCellAndOpensNoEditor)
{
    struct Case {
        Qt::MouseButton button;
        int row, col;
    } cases[] = {{Qt::LeftButton, 3, 2}, {Qt::RightButton, 5, 4}, {Qt::LeftButton, 0, 1}};
    QSignalSpy dbl(grid, &ListGrid::cellDoubleClicked);
    for (const Case &tc : cases) {
        dbl.clear();
        // Resetting the cell to (1, 0) before each case means rowAtSignal can only equal tc.row if
        // the double-click moved the row before emitting.
        grid->setCurrentRow(1);
        grid->setCurrentColumn(0);
        int rowAtSignal = -1;
        // The lambda captures this iteration's rowAtSignal by reference, so it is disconnected
        // before that variable goes out of scope.
        auto conn = QObject::connect(grid, &ListGrid::cellDoubleClicked, [&] { rowAtSignal = grid->currentRow(); });
        QTest::mouseDClick(grid->viewport(), tc.button, {}, at(tc.row, tc.col));
        QObject::disconnect(conn);
        EXPECT_EQ(dbl.size(), 1);
        EXPECT_EQ(rowAtSignal, tc.row);
        EXPECT_EQ(grid->mouseRow(), tc.row);
        EXPECT_EQ(grid->mouseColumn(), tc.col);
        // No QLineEdit child means no inline editor was opened.
        EXPECT_EQ(grid->findChild<QLineEdit *>(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }

    // Beside the cells: no cell under the mouse, nothing reported.
    dbl.clear();
    // With only two rows, a point near the bottom-left of the viewport lies below every cell, so
    // the mouse cell reads -1, -1.
    grid->setRowCount(2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 5));
    EXPECT_EQ(dbl.size(), 0);
    EXPECT_EQ(grid->mouseRow(), -1);
    EXPECT_EQ(grid->mouseColumn(), -1);
}

TEST_F(ListGridUi, MenuShortcutsOfTheWindowFireWhileTheGridHasFocus)
{
    // Shortcuts in the window's context only fire while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    struct Case {
        Qt::Key key;
    } cases[] = {{Qt::Key_C}, {Qt::Key_P}, {Qt::Key_X}};
    for (const Case &tc : cases) {
        QAction action(&window);
        action.setShortcut(QKeySequence(Qt::ControlModifier | tc.key));
        window.addAction(&action);
        QSignalSpy triggered(&action, &QAction::triggered);
        QTest::keyClick(grid, tc.key, Qt::ControlModifier);
        // The key's text labels the failing case.
        EXPECT_EQ(triggered.size(), 1) << QKeySequence(tc.key).toString().toStdString();
        window.removeAction(&action);
    }
    // The grid's own keys still work.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    expectBlock(*grid, {0, 0, 59, 5});
}

TEST_F(ListGridUi, TooltipIsTheGridsOwnText)
{
    grid->setToolTip("Double-click on data");
    // The help event is sent at cell (2, 2). The expected text is the grid's own tooltip, not
    // anything specific to that cell.
    QHelpEvent help(QEvent::ToolTip, at(2, 2), grid->viewport()->mapToGlobal(at(2, 2)));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Double-click on data");
    // Hiding the tooltip stops it from lingering into later tests.
    QToolTip::hideText();
}

TEST_F(ListGridUi, RedrawOnShowsTheBlockAgain)
{
    grid->setCurrentRow(2);
    // setCurrentRow(2) collapses the block to (2, 0). Moving only the end column then gives the
    // block {2, 0, 2, 2}.
    grid->setSelectionEnd(grid->selectionEndRow(), 2);
    grid->setRedrawEnabled(false);
    for (int i = 0; i < 100; ++i)
        AppendRow(*grid->gridModel(), {QString::number(i)});
    grid->setSelectionEnd(150, grid->selectionEndColumn());
    grid->setRedrawEnabled(true);
    expectBlock(*grid, {2, 0, 150, 2});
    EXPECT_EQ(grid->model()->rowCount(), 160);
}
