// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Copy in both list windows: the selected block as tab-separated
// lines on the clipboard, the selection left with its top-left cell
// current, the progress bar shown only while the copy runs.
#include "support/main_window_parts.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/progressdisplay.h"
#include "ui/widgets/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

using namespace velk;
using namespace velk::test;

namespace {

enum class Window { Main, Neighbours };

std::string WindowName(Window w) { return w == Window::Main ? "Main" : "Neighbours"; }

// Both windows, each with its grid, bar and copy handler.
class CopyFixture {
public:
    // load() runs here, before any helper reaches the neighbours grid or its bar, so every test
    // starts with both windows ready.
    CopyFixture() : neighbours(new NeighboursWindow(&form)) { neighbours->load(); }

    ListGrid *grid(Window w) const
    {
        // The main window's grid comes from the shared ResultsGrid helper, and the neighbours
        // window exposes its own accessor.
        return w == Window::Main ? ResultsGrid(form) : neighbours->neighboursGrid();
    }
    QProgressBar *bar(Window w) const
    {
        // The neighbours bar is looked up by the object name "progress". findChild returns nullptr
        // when no child has that name, so the isVisible calls below depend on the window naming
        // its bar this way.
        return w == Window::Main
                   ? ProgressBar(form)
                   : neighbours->findChild<ProgressDisplay *>(QStringLiteral("progress"));
    }
    QWidget *window(Window w)
    {
        // The static_cast gives both branches of the conditional the common type QWidget*.
        return w == Window::Main ? static_cast<QWidget *>(&form) : neighbours;
    }
    void copy(Window w)
    {
        // Each window has its own copy entry point, and the tests reach each one only through this
        // helper.
        if (w == Window::Main)
            form.copyList();
        else
            neighbours->copySelection();
    }

    // Fills the window's grid with rows of three cells.
    void fill(Window w, const std::vector<std::array<const char *, 3>> &rows)
    {
        ListGrid *g = grid(w);
        // The columns are set before the rows, and then every cell of every row is written, so no
        // cell keeps text from an earlier fill.
        g->setColumnCount(3);
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < 3; ++c)
                g->setCell(r, c, QString::fromUtf8(rows[size_t(r)][size_t(c)]));
    }

    // row/col becomes the current cell and rowSel/colSel the opposite corner of the selection. The
    // corners may come in any order, which the block cases rely on.
    void select(Window w, int row, int col, int rowSel, int colSel)
    {
        ListGrid *g = grid(w);
        g->setCurrentRow(row);
        g->setCurrentColumn(col);
        g->setSelectionEnd(rowSel, colSel);
    }

    MainWindow form;
    NeighboursWindow *neighbours;  // owned by the form
};

// Row 0 holds the headings, row 2 has an empty Reference, row 3 is entirely empty and row 4 holds
// text beyond ASCII.
const std::vector<std::array<const char *, 3>> kRows = {
    {"Position", "Reference", "Name"},
    {"1", "GW/NW-001", "Snowdon - Yr Wyddfa"},
    {"2", "", "Glyder Fach"},
    {"", "", ""},
    {"3", "\xC3\x89/\xCE\xA9-1", "Cadair \xF0\x9F\x98\x80 \xE2\x88\x9E"},
};

// row/col is the current cell, rowSel/colSel the selection end, and text the exact clipboard text
// expected after the copy.
struct BlockCase {
    const char *name;
    int row, col, rowSel, colSel;
    const char *text;
};

// Every cell in the expected text is followed by a tab and every line ends in CRLF. For example,
// SingleCell at (1,2) gives the Name cell, a tab, then CRLF. The three corner-order cases all span
// rows 1–2 and columns 1–2, so they expect the same text.
const BlockCase kBlocks[] = {
    {"SingleCell", 1, 2, 1, 2, "Snowdon - Yr Wyddfa\t\r\n"},
    {"TopLeftFirst", 1, 1, 2, 2, "GW/NW-001\tSnowdon - Yr Wyddfa\t\r\n\tGlyder Fach\t\r\n"},
    {"BottomRightFirst", 2, 2, 1, 1, "GW/NW-001\tSnowdon - Yr Wyddfa\t\r\n\tGlyder Fach\t\r\n"},
    {"TopRightFirst", 1, 2, 2, 1, "GW/NW-001\tSnowdon - Yr Wyddfa\t\r\n\tGlyder Fach\t\r\n"},
    {"OneColumnWithHeading", 0, 0, 3, 0, "Position\t\r\n1\t\r\n2\t\r\n\t\r\n"},
    {"RowOfEmptyCells", 3, 0, 3, 2, "\t\t\t\r\n"},
    {"DataRowsOnlyHaveNoHeading", 2, 0, 1, 2,
     "1\tGW/NW-001\tSnowdon - Yr Wyddfa\t\r\n2\t\tGlyder Fach\t\r\n"},
    // Texts beyond ASCII (a character outside the BMP too) come out whole.
    {"BeyondAscii", 4, 0, 3, 2,
     "\t\t\t\r\n3\t\xC3\x89/\xCE\xA9-1\tCadair \xF0\x9F\x98\x80 \xE2\x88\x9E\t\r\n"},
};

// Each parameter pairs a window with a block case, and gtest builds a fresh fixture for each test.
class CopyBlockTest : public ::testing::TestWithParam<std::tuple<Window, BlockCase>> {
protected:
    CopyFixture f;
};

TEST_P(CopyBlockTest, PutsTheBlockOnTheClipboardAndKeepsItSelectedFromTopLeft)
{
    const auto [w, block] = GetParam();
    f.fill(w, kRows);
    f.select(w, block.row, block.col, block.rowSel, block.colSel);

    f.copy(w);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(block.text));
    ListGrid *g = f.grid(w);
    // After the copy, the current cell is the top-left corner (the minima) and the selection end
    // is the bottom-right corner (the maxima). For example, BottomRightFirst starts with current
    // (2,2) and end (1,1), and must finish with current (1,1) and end (2,2).
    EXPECT_EQ(g->currentRow(), std::min(block.row, block.rowSel));
    EXPECT_EQ(g->currentColumn(), std::min(block.col, block.colSel));
    EXPECT_EQ(g->selectionEndRow(), std::max(block.row, block.rowSel));
    EXPECT_EQ(g->selectionEndColumn(), std::max(block.col, block.colSel));
}

// Combine crosses 2 windows with the 8 block cases, giving 16 tests.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CopyBlockTest,
    ::testing::Combine(::testing::Values(Window::Main, Window::Neighbours),
                       ::testing::ValuesIn(kBlocks)),
    [](const auto &info) {
        // Names come out like Neighbours_RowOfEmptyCells.
        return WindowName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

class CopyTest : public ::testing::TestWithParam<Window> {
protected:
    CopyFixture f;
};

TEST_P(CopyTest, GridWithOnlyItsHeadingRowCopiesTheHeadings)
{
    const Window w = GetParam();
    f.fill(w, {{"Reference", "Name", "Alt. (m)"}});
    // The selection is made from right to left across the single heading row, so all three
    // headings are in it.
    f.select(w, 0, 2, 0, 0);

    f.copy(w);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Reference\tName\tAlt. (m)\t\r\n");
    EXPECT_FALSE(f.bar(w)->isVisible());
}

TEST_P(CopyTest, ReplacesWhateverTheClipboardHeld)
{
    const Window w = GetParam();
    f.fill(w, kRows);
    // setMimeData takes ownership of this object, so the test never deletes it.
    auto *earlier = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    earlier->setImageData(image);
    earlier->setHtml(QStringLiteral("<b>earlier</b>"));
    QGuiApplication::clipboard()->setMimeData(earlier);
    // This confirms the setup took hold, so that the hasImage check after the copy really shows
    // replacement rather than an empty start.
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
    f.select(w, 1, 0, 1, 0);

    f.copy(w);

    const QMimeData *now = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(now->hasImage());
    EXPECT_FALSE(now->hasHtml());
    EXPECT_EQ(now->text(), "1\t\r\n");
}

TEST_P(CopyTest, ShowsTheBarInPlaceOfTheStatusBarOnlyWhileCopying)
{
    const Window w = GetParam();
    // The windows are shown because widgets inside a hidden top-level window never report
    // themselves visible.
    f.form.show();
    if (w == Window::Neighbours)
        f.neighbours->show();
    // With 40 rows selected from (39,2) back to (0,0), the bar runs over rows 0 to 39, which gives
    // a maximum of 39.
    std::vector<std::array<const char *, 3>> rows(40, {"a", "b", "c"});
    f.fill(w, rows);
    f.select(w, 39, 2, 0, 0);

    // Seen at the moment the text reaches the clipboard.
    bool barShown = false, statusShown = true;
    int barValue = -1, barMax = -1;
    QRect barPlace;
    // The lambda samples the bar and the status bar while the copy is still running, at the moment
    // the clipboard reports new data. Passing f.bar(w) as the context object ties the connection
    // to the bar's lifetime.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, f.bar(w), [&] {
        barShown = f.bar(w)->isVisible();
        statusShown = f.form.statusBar()->isVisible();
        barValue = f.bar(w)->value();
        barMax = f.bar(w)->maximum();
        barPlace = f.bar(w)->geometry();
    });

    f.copy(w);

    EXPECT_TRUE(barShown);
    EXPECT_FALSE(statusShown);
    EXPECT_EQ(barMax, 39);
    // For rows 0 to 39, the last multiple of 16 reached is 32.
    EXPECT_EQ(barValue, 32);  // the bar moves every 16 rows
    // Along the bottom of the window, nearly its whole width, inside it:
    // in the main window, inside the status bar's strip.
    QWidget *window = f.window(w);
    // The geometry is relative to the bar's parent, so it is mapped into window coordinates before
    // it is compared with the window's size.
    const QPoint left = f.bar(w)->parentWidget()->mapTo(window, barPlace.topLeft());
    EXPECT_GT(left.x(), 0);
    EXPECT_LE(left.x(), 12);
    // The width must equal the window width minus the left inset twice, so the bar has equal
    // margins on both sides.
    EXPECT_EQ(barPlace.width(), window->width() - 2 * left.x());
    EXPECT_LE(left.y() + barPlace.height(), window->height());
    EXPECT_GE(left.y() + barPlace.height(), window->height() - 3 * barPlace.height());
    if (w == Window::Main) {
        const QRect strip = f.form.statusBar()->geometry();
        EXPECT_GE(left.y(), strip.top());
        // QRect::bottom() is inclusive (top + height − 1), hence the + 1.
        EXPECT_LE(left.y() + barPlace.height(), strip.bottom() + 1);
    }

    // Once copy() returns, the bar must be hidden again and the status bar restored.
    EXPECT_FALSE(f.bar(w)->isVisible());
    EXPECT_TRUE(f.form.statusBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(BothWindows, CopyTest,
                         ::testing::Values(Window::Main, Window::Neighbours),
                         [](const auto &info) { return WindowName(info.param); });

} // namespace
