// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of the list windows: size, rows, widths, sorting, the cells'
// storage and redraw.
#include "support/grid_cells.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/twips.h"
#include "listgrid_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using velk::ListGrid;
using velk::ListGridModel;
using velk::SortKind;
using namespace velk::test;

// --- Size, rows and cells -------------------------------------------------

TEST(ListGridCells, RowsAndColsGrowKeepAndCut)
{
    ListGrid grid;
    fillNamed(grid, 3, 3);
    // The current cell starts at (2,2), the far corner, so the cuts below must move it.
    grid.setCurrentRow(2);
    grid.setCurrentColumn(2);

    // Growing keeps the existing cells and adds empty rows.
    grid.setRowCount(5);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(column(grid, 1), QStringList({"0,1", "1,1", "2,1", "", ""}));

    // A new column keeps every existing cell and starts empty.
    grid.setColumnCount(4);
    EXPECT_EQ(grid.cell(2, 2), "2,2");
    EXPECT_EQ(grid.cell(2, 3), "");

    // Cutting rows and columns clamps the current cell and the block.
    grid.setSelectionEnd(4, grid.selectionEndColumn());
    // The block ends at row 4 before the cut. After cutting to 2 by 2, both the current cell and
    // the block's end clamp to (1,1), and expectBlock checks that the view shows that one cell.
    grid.setRowCount(2);
    grid.setColumnCount(2);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(column(grid, 0), QStringList({"0,0", "1,0"}));
    EXPECT_EQ(column(grid, 1), QStringList({"0,1", "1,1"}));
    expectBlock(grid, {1, 1, 1, 1});

    // Cells outside the grid read empty and ignore writes.
    grid.setCell(5, 0, "x");
    // A negative column is also outside the grid and is ignored.
    grid.setCell(0, -1, "x");
    EXPECT_EQ(grid.cell(5, 0), "");
    EXPECT_EQ(grid.cell(-1, 0), "");

    // With no rows there is no current cell, so currentText returns empty.
    grid.setRowCount(0);
    EXPECT_EQ(grid.currentText(), "");
    grid.setRowCount(1);
    EXPECT_EQ(grid.cell(0, 0), "");  // a row regrown after a cut is empty
}

TEST(ListGridCells, CurrentTextIsTheCurrentCellsAndClearEmptiesAll)
{
    ListGrid grid;
    fillNamed(grid, 3, 2);
    grid.setCurrentRow(2);
    grid.setCurrentColumn(1);
    EXPECT_EQ(grid.currentText(), "2,1");

    // clearCells empties the text but keeps the row and column counts.
    grid.clearCells();
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(column(grid, 0), QStringList({"", "", ""}));
}

TEST(ListGridCells, TitleRowAloneSortsHarmlessly)
{
    // The finish of a run that listed nothing sorts the title row alone.
    ListGrid grid;
    grid.setColumnCount(6);
    grid.setRowCount(1);
    grid.setCell(0, 0, "Position");
    grid.setRedrawEnabled(false);
    // Sorting when only the title row exists leaves nothing to order, because a sort never moves
    // row 0. Column 5 being empty does not matter.
    grid.sort(5, SortKind::Numeric, Qt::DescendingOrder);
    grid.setRedrawEnabled(true);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(0, 0), "Position");
}

TEST(ListGridCells, ColWidthReadsBackExactly)
{
    ListGrid grid;
    fillNamed(grid, 5, 6);
    // The widths include 0 and values that do not map to whole pixels. The twips must read back
    // exactly as set, while columnWidth gives the pixels TwipsToPixelsX derives from them.
    const int widths[] = {0, 1, 7, 1200, 1333, 3001};
    for (int c = 0; c < 6; ++c)
        grid.setColumnWidthTwips(c, widths[c]);
    auto check = [&] {
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(grid.columnWidthTwips(c), widths[c]) << c;
            EXPECT_EQ(grid.columnWidth(c), velk::TwipsToPixelsX(widths[c])) << c;
        }
    };
    check();
    // A reset of the views (redraw back on after a fill) and a sort keep them.
    grid.setRedrawEnabled(false);
    // One cell given for six columns, so the rest of the row is empty.
    AppendRow(*grid.gridModel(), {"9"});
    grid.sort(0, SortKind::Generic, Qt::AscendingOrder);
    grid.setRedrawEnabled(true);
    check();

    // A column added later gets the default width.
    grid.setColumnCount(7);
    EXPECT_EQ(grid.columnWidthTwips(6), ListGrid::kDefaultColumnWidthTwips);
    // A negative width is ignored and the default stays.
    grid.setColumnWidthTwips(6, -5);
    EXPECT_EQ(grid.columnWidthTwips(6), ListGrid::kDefaultColumnWidthTwips);
    check();
}

// --- Sorting ---------------------------------------------------------------

TEST(ListGridSort, CellNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Each case gives a text, whether CellNumber accepts it, and the value it must write.
    // Surrounding spaces and tabs are trimmed, a plus sign or the minus sign U+2212 is accepted,
    // and the ∞ sign reads as infinity. An overflowing exponent gives infinity and an underflowing
    // one gives 0. The words "nan" and "inf", inner spaces and stray letters are rejected, and a
    // 17-digit number is taken while a 64-digit one is not.
    struct Case {
        const char16_t *text;
        bool number;
        double value;
    } cases[] = {
        {u"12", true, 12},         {u" 12.5 ", true, 12.5}, {u"-3", true, -3},
        {u"+4", true, 4},          {u".5", true, 0.5},      {u"1e3", true, 1000},
        {u"\u221E", true, inf},    {u"-\u221E", true, -inf}, {u"1e999", true, inf},
        {u"", false, 0},           {u"  ", false, 0},       {u"abc", false, 0},
        {u"1.2.3", false, 0},      {u"12a", false, 0},      {u".", false, 0},
        {u"1e", false, 0},         {u"nan", false, 0},      {u"inf", false, 0},
        {u"GW/NW-002", false, 0},  {u"1 2", false, 0},
        // Signs, exponents and lengths beyond the usual cell.
        {u"\u22122.5", true, -2.5},  {u"\t7\t", true, 7},  {u"1.5E+3", true, 1500},
        {u"1e-999", true, 0},      {u"12345678901234567", true, 12345678901234567.0},
        {u"1234567890123456789012345678901234567890123456789012345678901234", false, 0},
    };
    for (const Case &tc : cases) {
        const QString text = QString::fromUtf16(tc.text);
        // The -99 start value is checked only when CellNumber accepts the text, so what it leaves
        // there on a rejection is not tested.
        double value = -99;
        EXPECT_EQ(CellNumber(text, &value), tc.number) << text.toStdString();
        if (tc.number) {
            EXPECT_EQ(value, tc.value) << text.toStdString();
        }
    }
}

struct SortCase {
    const char *name;
    SortKind kind;
    Qt::SortOrder direction;
    QStringList keys;      // column 0 of rows 1..n, in the order filled
    std::vector<int> order;  // expected: positions in keys, top to bottom
};

class ListGridSortModes : public ::testing::TestWithParam<SortCase> {};

TEST_P(ListGridSortModes, SortsRowsBelowTheTitleRow)
{
    const SortCase &tc = GetParam();
    ListGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(1);
    grid.setCell(0, 0, "Key");
    grid.setCell(0, 1, "Id");
    // Column 1 of each row holds the row's position in keys, so reading column 1 after the sort
    // gives the order directly.
    for (int i = 0; i < tc.keys.size(); ++i)
        AppendRow(*grid.gridModel(), {tc.keys[i], QString::number(i)});
    grid.sort(0, tc.kind, tc.direction);

    EXPECT_EQ(grid.cell(0, 0), "Key");
    EXPECT_EQ(grid.cell(0, 1), "Id");
    // The title "Id" must stay first, followed by the positions in sorted order.
    QStringList expected = {"Id"};
    for (int i : tc.order)
        expected << QString::number(i);
    EXPECT_EQ(column(grid, 1), expected);
}

// Generic puts numbers before texts and orders numbers by value, as 2.5, 9, 10 and -10, -1, 0
// show. Texts go by code point, with "" first and "B" before "a". Generic descending is the exact
// reverse. Numeric reads a text as 0, so "x" falls between -1 and 0.5, and ∞ leads a descending
// sort. Equal keys, such as "1" and "1.0", keep their fill order in both directions, so a
// descending stable sort is not the ascending one reversed.
INSTANTIATE_TEST_SUITE_P(
    Modes, ListGridSortModes,
    ::testing::Values(
        // Generic: numbers as numbers (9 before 10), texts after numbers.
        SortCase{"GenericAscMixed", SortKind::Generic, Qt::AscendingOrder,
                 {"10", "abc", "9", "2.5", "Abc"}, {3, 2, 0, 4, 1}},
        SortCase{"GenericDescMixed", SortKind::Generic, Qt::DescendingOrder,
                 {"10", "abc", "9", "2.5", "Abc"}, {1, 4, 0, 2, 3}},
        SortCase{"GenericAscText", SortKind::Generic, Qt::AscendingOrder,
                 {"b", "B", "a", ""}, {3, 1, 2, 0}},
        // By code point: U+1F600 after U+FF21 (UTF-16 units would say before).
        SortCase{"GenericAscCodePoints", SortKind::Generic, Qt::AscendingOrder,
                 {"\U0001F600", "\uFF21", "z", "\u00E9"}, {2, 3, 1, 0}},
        SortCase{"GenericNegatives", SortKind::Generic, Qt::AscendingOrder,
                 {"-1", "-10", "0"}, {1, 0, 2}},
        // Numeric: a text counts as 0.
        SortCase{"NumericAsc", SortKind::Numeric, Qt::AscendingOrder,
                 {"10", "9", "x", "-1", "0.5"}, {3, 2, 4, 1, 0}},
        SortCase{"NumericDescInfinityFirst", SortKind::Numeric, Qt::DescendingOrder,
                 {"0.5", "12", "\u221E", "abc"}, {2, 1, 0, 3}},
        // Stable: equal keys keep their order whichever the direction.
        SortCase{"StableNumericAsc", SortKind::Numeric, Qt::AscendingOrder,
                 {"1", "2", "1.0", "2", "1"}, {0, 2, 4, 1, 3}},
        SortCase{"StableNumericDesc", SortKind::Numeric, Qt::DescendingOrder,
                 {"1", "2", "1.0", "2", "1"}, {1, 3, 0, 2, 4}},
        SortCase{"StableGenericDesc", SortKind::Generic, Qt::DescendingOrder,
                 {"b", "a", "b", "a"}, {0, 2, 1, 3}},
        SortCase{"StableTextAsZero", SortKind::Numeric, Qt::AscendingOrder,
                 {"x", "0", "y"}, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST(ListGridSort, LeavesTheTitlesAndTheSelectionWhereTheyAre)
{
    ListGrid grid;
    grid.setColumnCount(3);
    const char *rows[][3] = {{"T0", "T1", "T2"}, {"b", "2", "r1"}, {"a", "9", "r2"},
                             {"b", "10", "r3"},  {"a", "1", "r4"}};
    grid.setRowCount(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCell(r, c, rows[r][c]);
    // The current row stays at 0 and only the column moves, to 1.
    grid.setCurrentColumn(1);
    grid.setSelectionEnd(2, 0);  // block from column 1 back to column 0
    // Generic order of column 1 is 1, 2, 9, 10, which gives r4, r1, r2, r3. The block keeps its
    // positions from (0,1) to (2,0) rather than following the moved rows.
    grid.sort(1, SortKind::Generic, Qt::AscendingOrder);
    EXPECT_EQ(column(grid, 2), QStringList({"T2", "r4", "r1", "r2", "r3"}));
    expectBlock(grid, {0, 1, 2, 0});
}

TEST(ListGridSort, CellNumbersInTheUsersDecimalSeparator)
{
    // The old default locale is kept here and set again at the end of the test.
    const QLocale saved;
    // In the German locale the comma is the decimal separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char *text;
        bool number;
        double value;
    } cases[] = {{"1,5", true, 1.5}, {"0,0000001", true, 1e-7}, {"2.25", true, 2.25},
                 {"1,2,3", false, 0}, {"1.000,5", false, 0}};
    for (const Case &tc : cases) {
        double value = -99;
        EXPECT_EQ(CellNumber(tc.text, &value), tc.number) << tc.text;
        if (tc.number) {
            EXPECT_EQ(value, tc.value) << tc.text;
        }
    }
    ListGrid grid;
    grid.setColumnCount(1);
    grid.setRowCount(1);
    grid.setCell(0, 0, "Key");
    for (const char *key : {"10,5", "9,75", "10,25"})
        AppendRow(*grid.gridModel(), {key});
    grid.sort(0, SortKind::Numeric, Qt::AscendingOrder);
    // By value the order is 9,75 < 10,25 < 10,5, whereas plain text order would put "9,75" last.
    EXPECT_EQ(column(grid, 0), QStringList({"Key", "9,75", "10,25", "10,5"}));
    QLocale::setDefault(saved);
}

// The lists' numeric sort (one key column) against a plain stable sort of
// the same values: numbers of every sign and size, infinities, texts (0),
// negative zero and many ties, in both directions.
TEST(ListGridSort, NumericSortOfALongListIsStableAndOrdered)
{
    // The pool mixes zero and negative zero, tiny and huge numbers, both infinities, texts and
    // empty (all worth 0), the same value spelt twice (12.5 and 12.50), and integers too long for
    // a double to hold exactly.
    const char *pool[] = {"0", "-0", "0.0000001", "-0.0000001", "1e300", "-1e300",
                          "\u221E", "-\u221E", "abc", "", "12.5", "12.50", "7", "-7",
                          "4503599627370497", "123456789012345678901234567890"};
    // A fixed seed gives the same list on every run.
    std::mt19937 random(7);
    QStringList keys;
    for (int i = 0; i < 5000; ++i) {
        // Every third key comes from the pool. The rest are values from -1000 to 1000 written with
        // 0 to 3 decimals, and the rounding makes many ties.
        if (i % 3 == 0)
            keys << QString::fromUtf8(pool[random() % std::size(pool)]);
        else
            keys << QString::number(double(int(random() % 2000001) - 1000000) / 1000, 'f',
                                    int(random() % 4));
    }
    for (const bool descending : {false, true}) {
        ListGrid grid;
        grid.setColumnCount(2);
        // Only the title row before the 5000 appends.
        grid.setRowCount(1);  // the titles
        for (int i = 0; i < keys.size(); ++i)
            AppendRow(*grid.gridModel(), {keys[i], QString::number(i)});
        grid.sort(0, SortKind::Numeric, descending ? Qt::DescendingOrder : Qt::AscendingOrder);

        std::vector<int> expected(size_t(keys.size()));
        std::iota(expected.begin(), expected.end(), 0);
        // Mirrors the Numeric rule: a text CellNumber rejects counts as 0.
        auto valueOf = [&](int i) {
            double v = 0;
            return CellNumber(keys[i], &v) ? v : 0.0;
        };
        // stable_sort with strict comparisons keeps equal values in fill order. Negative zero
        // equals zero, and the texts equal both, so all of them tie.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return descending ? valueOf(a) > valueOf(b) : valueOf(a) < valueOf(b);
        });
        // Row r holds key r-1 under the title. ASSERT stops at the first mismatch instead of
        // reporting thousands.
        for (int r = 1; r < grid.rowCount(); ++r)
            ASSERT_EQ(grid.cell(r, 1).toInt(), expected[size_t(r - 1)])
                << "row " << r << (descending ? " descending" : " ascending");
    }
}

// --- Cell storage ------------------------------------------------------------

TEST(ListGridText, Utf8CellsRoundTripAndBulkRowsCopyTheirBytes)
{
    ListGrid grid;
    ListGridModel *model = grid.gridModel();
    grid.setColumnCount(3);
    const QString mixed = QString::fromUtf8("Y Garn \u2014 Cr\u00EFb \U0001F600 \u221E");
    grid.setRowCount(1);
    grid.setCell(0, 1, mixed);
    EXPECT_EQ(grid.cell(0, 1), mixed);
    // cellUtf8 gives the stored UTF-8 bytes, which match the QString's UTF-8 form.
    EXPECT_EQ(model->cellUtf8(0, 1), mixed.toStdString());
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), mixed);

    // A bulk row: cells beyond the columns are ignored, missing ones empty.
    const std::string_view four[] = {"GW/NW-001", "\xC3\xA9t\xC3\xA9", "x", "ignored"};
    // Four cells for three columns, so the fourth is dropped.
    model->appendRowUtf8(four, 4);
    const std::string_view one[] = {"alone"};
    // A single cell fills column 0 and leaves the other two empty.
    model->appendRowUtf8(one, 1);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(1, 1), QString::fromUtf8("\u00E9t\u00E9"));
    EXPECT_EQ(grid.cell(1, 2), "x");
    EXPECT_EQ(grid.cell(2, 0), "alone");
    EXPECT_EQ(grid.cell(2, 1), "");
    EXPECT_EQ(grid.cell(2, 2), "");

    // A cell given another cell's own text.
    model->setCellUtf8(2, 2, model->cellUtf8(0, 1));
    // Only the first cell of four is appended, into row 3.
    model->appendRowUtf8(&four[0], 1);
    // Both are views of text the model already holds, passed back into an append that adds to that
    // same storage. The new row must still read whole.
    const std::string_view own[] = {model->cellUtf8(1, 0), model->cellUtf8(0, 1)};
    model->appendRowUtf8(own, 2);
    EXPECT_EQ(grid.cell(2, 2), mixed);
    EXPECT_EQ(grid.cell(4, 0), "GW/NW-001");
    EXPECT_EQ(grid.cell(4, 1), mixed);
}

TEST(ListGridText, RewritesCutsAndRefillsKeepEveryCell)
{
    // Cells rewritten many times, rows cut and columns dropped leave most of
    // the text unused; whatever the grid does about that, every cell reads
    // back what was last written.
    ListGrid grid;
    ListGridModel *model = grid.gridModel();
    grid.setColumnCount(4);
    // A cell's text is repeated once per column index plus one, so column 3 holds four copies and
    // sizes differ by column.
    auto text = [](int row, int col, int round) {
        return QStringLiteral("r%1 c%2 round %3 ").arg(row).arg(col).arg(round).repeated(col + 1);
    };
    constexpr int kRounds = 40;
    // Round n rewrites column n%4 in the rows where r%7 equals n%7, and this returns the last such
    // round, or 0 for the first fill. For row 1, column 1 that is rounds 1 and 29, so the cell
    // ends as round 29.
    auto lastRound = [](int row, int col) {  // of the rewrites below
        int last = 0;
        for (int round = 1; round <= kRounds; ++round)
            if (round % 4 == col && row % 7 == round % 7)
                last = round;
        return last;
    };
    for (int r = 0; r < 300; ++r)
        AppendRow(*model, {text(r, 0, 0), text(r, 1, 0), text(r, 2, 0), text(r, 3, 0)});
    for (int round = 1; round <= kRounds; ++round)
        for (int r = round % 7; r < 300; r += 7)
            grid.setCell(r, round % 4, text(r, round % 4, round));
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(grid.cell(r, c), text(r, c, lastRound(r, c))) << r << "," << c;

    // Two columns and half the rows cut.
    grid.setColumnCount(2);
    // The first 151 rows and the first two columns must read back unchanged.
    grid.setRowCount(151);
    for (int r = 0; r < 151; ++r)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(grid.cell(r, c), text(r, c, lastRound(r, c))) << r << "," << c;

    // Cut to a title row and filled again: nothing of the old list shows.
    grid.setRowCount(1);
    grid.setCell(0, 1, "title");
    const std::string_view row[] = {"a", "b"};
    model->appendRowUtf8(row, 2);
    // Row 0 keeps its last rewritten text; only the rows past it were cut.
    EXPECT_EQ(grid.cell(0, 0), text(0, 0, lastRound(0, 0)));
    EXPECT_EQ(grid.cell(0, 1), "title");
    EXPECT_EQ(grid.cell(1, 0), "a");
    EXPECT_EQ(grid.cell(1, 1), "b");
    grid.setRowCount(0);
    // Rows grown after a cut to zero start empty, including row 0.
    grid.setRowCount(2);
    EXPECT_EQ(grid.cell(0, 0), "");
    EXPECT_EQ(grid.cell(1, 1), "");
}

TEST(ListGridText, AListPreparedForFillsWithoutMovingItsText)
{
    // Room made ahead for a list (prepareRows) is the room a run asks for
    // again when its rows come (reserveRows), even after a title has been
    // rewritten in between: the text then stays where it is while the
    // rows fill, as each move copies the whole block into fresh memory.
    ListGrid grid;
    ListGridModel *model = grid.gridModel();
    grid.setColumnCount(3);
    grid.setRowCount(1);
    grid.setCell(0, 0, "Reference");
    // Made before the title rewrite, with the same arguments as the reserveRows call that comes
    // later.
    model->prepareRows(1001, 32);
    grid.setCell(0, 1, "Distance (miles)");
    // The address of the title's stored bytes, compared again after the fill.
    const char *const title = model->cellUtf8(0, 0).data();

    model->reserveRows(1001, 32);
    for (int r = 1; r <= 1000; ++r) {
        const std::string reference = "GW/NW-" + std::to_string(r);
        const std::string_view row[] = {reference, "Snowdon", "123.456"};
        model->appendRowUtf8(row, 3);
    }
    // The same address means the text never moved during the 1000 appends.
    EXPECT_EQ(model->cellUtf8(0, 0).data(), title);
    // The title rewritten between prepareRows and reserveRows still reads back.
    EXPECT_EQ(grid.cell(0, 1), "Distance (miles)");
    EXPECT_EQ(grid.cell(1000, 0), "GW/NW-1000");
    EXPECT_EQ(grid.cell(1000, 2), "123.456");
}

// --- Redraw ------------------------------------------------------------------

TEST(ListGridRedraw, OffSilencesTheModelAndOnResetsOnce)
{
    ListGrid grid;
    fillNamed(grid, 3, 2);
    ListGridModel *model = grid.gridModel();
    // Spies on each change signal a view reacts to.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy columns(model, &QAbstractItemModel::columnsInserted);

    grid.setRedrawEnabled(false);
    EXPECT_FALSE(grid.isRedrawEnabled());
    grid.setRowCount(5);
    grid.setCell(1, 1, "q");
    AppendRow(*model, {"a", "b"});
    grid.setColumnCount(3);
    grid.setRowCount(4);
    grid.sort(0, SortKind::Generic, Qt::DescendingOrder);
    grid.clearCells();
    // None of the changes made with redraw off emitted any of these signals.
    EXPECT_EQ(inserted.size() + removed.size() + changed.size() + layout.size() + reset.size()
                  + columns.size(),
              0);

    // Turning redraw on emits a single modelReset. The count is 4: 3 rows, grown to 5, one
    // appended, then cut to 4.
    grid.setRedrawEnabled(true);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 4);

    // Redrawing: each change tells the views just what changed.
    AppendRow(*model, {"n"});
    EXPECT_EQ(inserted.size(), 1);
    // The first new row is at index 4, right after the four that were there.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 4);
    grid.setCell(0, 0, "t");
    // One dataChanged for a single cell write.
    EXPECT_EQ(changed.size(), 1);
    grid.setCell(1, 0, "5");
    grid.setCell(2, 0, "4");
    // A sort with redraw on emits layoutChanged, and the reset count stays at 1.
    grid.sort(0, SortKind::Numeric, Qt::AscendingOrder);
    EXPECT_EQ(layout.size(), 1);
    EXPECT_EQ(reset.size(), 1);
}
