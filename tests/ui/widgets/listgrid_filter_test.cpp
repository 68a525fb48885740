// SPDX-License-Identifier: GPL-3.0-or-later
// How a list grid shows its cells (ratios, alignment) and its filter, and
// the header row's columns as kept in the settings.
#include "ui/widgets/listfilterbox.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "listgrid_support.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using velk::ColumnDisplay;
using velk::ListFilterBox;
using velk::ListGrid;
using velk::ListGridModel;
using velk::SortKind;
using namespace velk::test;

namespace {

// Titles, then reference, name and points per distance.
void FillSummits(ListGrid &grid)
{
    // Row 0 holds the titles and rows 1 to 5 are summits. The third column gets the Ratio display,
    // so the model's display text is rounded while the stored cell keeps every digit.
    const QStringList rows[] = {
        {"Reference", "Name", "Points/Distance"},
        {"GW/NW-001", "Yr Wyddfa", "0.1234567"},
        {"G/LD-003", "Helvellyn", "12.3456789"},
        {"EI/IE-001", "Carrauntoohil", "0.0456789"},
        {"F/AB-010", "Mont Mór", "9.9999600"},
        {"GW/SW-002", "Pen y Fan", "3.0000000"},
    };
    grid.setColumnCount(3);
    grid.setRowCount(int(std::size(rows)));
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCell(r, c, rows[r][c]);
    // Only how column 2 is shown changes. cell() still returns the stored text.
    grid.gridModel()->setColumnDisplay(2, ColumnDisplay::Ratio);
}

// Reads the text the model hands to the views, which for a Ratio column can differ from
// grid.cell().
QString Shown(const ListGrid &grid, int row, int column)
{
    return grid.model()->data(grid.model()->index(row, column), Qt::DisplayRole).toString();
}

} // namespace

TEST(ListGridDisplay, RatiosShowFourSignificantFiguresAndKeepTheirText)
{
    // Each case pairs a cell with RatioShown's result: four significant figures, trailing zeros
    // kept (9.99996 rounds up to 10.00 and zero gives 0.000), and large values filled out with
    // zeros, as 123456.7 gives 123500. Infinity, empty and texts that are not numbers come back
    // unchanged.
    const struct {
        const char *cell, *shown;
    } cases[] = {
        {"0.1234567", "0.1235"}, {"12.3456789", "12.35"},  {"9.9999600", "10.00"},
        {"1234.5678", "1235"},   {"123456.7", "123500"},   {"0.0001234567", "0.0001235"},
        {"0.0000000", "0.000"},  {"∞", "∞"},                {"", ""},
        {"n/a", "n/a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListGridModel::RatioShown(c.cell).toStdString(), c.shown) << c.cell;

    ListGrid grid;
    FillSummits(grid);
    EXPECT_EQ(Shown(grid, 1, 2), "0.1235");
    EXPECT_EQ(grid.cell(1, 2), "0.1234567");  // what copy, print and export read
    // Row 0 is the title row, so its text is left alone even in the Ratio column.
    EXPECT_EQ(Shown(grid, 0, 2), "Points/Distance");
}

TEST(ListGridDisplay, NumbersAndTheirTitlesStandRight)
{
    ListGrid grid;
    FillSummits(grid);
    grid.gridModel()->setColumnDisplay(1, ColumnDisplay::Number);
    auto alignment = [&grid](int row, int column) {
        return grid.model()->data(grid.model()->index(row, column), Qt::TextAlignmentRole);
    };
    // Column 0 has no display set, so the model gives no alignment and the view keeps its default.
    EXPECT_FALSE(alignment(1, 0).isValid());
    // Only the AlignRight bit is checked, leaving the vertical part free.
    EXPECT_EQ(alignment(1, 1).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(alignment(1, 2).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    // The header title of a Ratio column stands right as well, over its numbers.
    const QVariant title = grid.model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole);
    EXPECT_EQ(title.value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Reference");
}

TEST(ListGridFilter, NarrowsByTheChosenColumnsLetterCaseAside)
{
    ListGrid grid;
    FillSummits(grid);
    // Each case lists column 0 after filtering columns 0 and 1 by the text. The title row stays in
    // every result, and letter case is ignored, including "Ó" against "ó".
    const struct {
        const char *text;
        QStringList references;
    } cases[] = {
        {"", {"Reference", "GW/NW-001", "G/LD-003", "EI/IE-001", "F/AB-010", "GW/SW-002"}},
        {"gw/", {"Reference", "GW/NW-001", "GW/SW-002"}},
        {"HELV", {"Reference", "G/LD-003"}},
        {"-001", {"Reference", "GW/NW-001", "EI/IE-001"}},
        {"mÓr", {"Reference", "F/AB-010"}},  // beyond ASCII too
        {"0.12", {"Reference"}},             // the ratio column is not searched
        {"no such summit", {"Reference"}},
    };
    for (const auto &c : cases) {
        // Each call replaces the filter before it rather than narrowing it further. The second
        // argument names the searched columns.
        grid.setFilter(QString::fromUtf8(c.text), {0, 1});
        EXPECT_EQ(column(grid, 0), c.references) << c.text;
    }

    // Cells read as the rows shown; a sort orders the whole list and keeps
    // the filter.
    grid.setFilter("gw", {0, 1});
    // With the filter on, row numbers count only the shown rows, so row 2 is the second GW summit.
    EXPECT_EQ(grid.cell(2, 1), "Pen y Fan");
    // The sort orders every stored row, hidden ones too, with the title row left on top.
    grid.sort(1, SortKind::Generic, Qt::DescendingOrder);
    EXPECT_EQ(column(grid, 1), QStringList({"Name", "Yr Wyddfa", "Pen y Fan"}));
    // Clearing the filter shows all rows in the order the earlier sort left them.
    grid.setFilter("", {0, 1});
    EXPECT_EQ(column(grid, 1), QStringList({"Name", "Yr Wyddfa", "Pen y Fan", "Mont Mór",
                                            "Helvellyn", "Carrauntoohil"}));
}

TEST(ListGridFilter, AFillWhileRedrawIsOffSeesEveryRowAndTheFilterComesBack)
{
    ListGrid grid;
    FillSummits(grid);
    grid.setFilter("gw", {0});
    grid.setRedrawEnabled(false);
    // With redraw off, rowCount ignores the filter and counts every stored row, title included.
    EXPECT_EQ(grid.rowCount(), 6);  // numbering a list counts every summit
    // The two appends bring the count to 3, so setTitleRow leaves only the title row.
    grid.setTitleRow({"Reference", "Name", "Points/Distance"});
    const std::string_view rows[][3] = {{"GW/NW-002", "A", "1"}, {"G/SP-001", "B", "2"}};
    for (const auto &row : rows)
        grid.gridModel()->appendRowUtf8(row, 3);
    EXPECT_EQ(grid.rowCount(), 3);
    // Turning redraw on applies the kept "gw" filter on column 0 again, so only GW/NW-002 shows.
    // storedRowCount still counts all 3.
    grid.setRedrawEnabled(true);
    EXPECT_EQ(column(grid, 0), QStringList({"Reference", "GW/NW-002"}));
    EXPECT_EQ(grid.gridModel()->storedRowCount(), 3);
    // An append while the filter is on: shown when it matches.
    const std::string_view more[3] = {"GW/NW-003", "C", "3"};
    // An append with redraw on and a filter active appears at once when it matches.
    grid.gridModel()->appendRowUtf8(more, 3);
    EXPECT_EQ(column(grid, 0), QStringList({"Reference", "GW/NW-002", "GW/NW-003"}));
}

TEST(ListGridFilter, TheBoxFiltersAsTheUserTypes)
{
    ListGrid grid;
    FillSummits(grid);
    // The box filters the same columns a setFilter call would be given.
    ListFilterBox box(&grid, {0, 1});
    QTest::keyClicks(box.edit(), "fan");
    EXPECT_EQ(column(grid, 1), QStringList({"Name", "Pen y Fan"}));
    // Clearing the box drops the filter, so all 6 rows are counted again.
    box.clear();
    EXPECT_EQ(grid.rowCount(), 6);
}

TEST(ListGridHeader, WidthsAndHiddenColumnsReadBackFromText)
{
    ListGrid grid;
    FillSummits(grid);
    grid.setTitlesInHeader(true);
    // With the titles in the header, the title row is hidden in the view but still holds row 0.
    EXPECT_TRUE(grid.isRowHidden(0));
    // Only columns 1 and 2 may be hidden.
    grid.setHideableColumns({1, 2});
    // Each case sets the hidden-columns text and checks the read-back. The columns come back in
    // ascending order, and a column that is not hideable makes the read-back empty, as does an
    // entry that is not a number.
    const struct {
        const char *text;
        QString readBack;
        bool nameShown;
    } hidden[] = {
        {"1", "1", false}, {"", "", true}, {"2,1", "1,2", false},
        {"0", "", true},  // the references cannot be hidden
        {"x", "", true},
    };
    for (const auto &c : hidden) {
        grid.setHiddenColumnsText(c.text);
        EXPECT_EQ(grid.hiddenColumnsText(), c.readBack) << c.text;
        EXPECT_EQ(grid.isColumnShown(1), c.nameShown) << c.text;
        EXPECT_EQ(grid.horizontalHeader()->isSectionHidden(1), !c.nameShown) << c.text;
    }
    grid.setColumnWidthsText("80,200,90");
    EXPECT_EQ(grid.columnWidthsText(), "80,200,90");
    // The header's section size for column 1 is the 200 from the text.
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), 200);
    // A model reset (a new list) keeps them.
    grid.setRedrawEnabled(false);
    grid.setRedrawEnabled(true);
    // A filter set on the model directly resets the views too, and the width still holds.
    grid.gridModel()->setFilter("x", {0});
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), 200);
    // A negative width, an entry that is not a number, or too large a width each leave the
    // read-back empty.
    for (const char *bad : {"80,-1,90", "a,b", "1,2,100000"}) {
        grid.setColumnWidthsText(bad);
        EXPECT_EQ(grid.columnWidthsText(), "") << bad;
    }
}
