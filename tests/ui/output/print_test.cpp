// SPDX-License-Identifier: GPL-3.0-or-later
// Printed listings, printed to PDF and read back with pdftotext: pages and
// rows per page, page ranges, the header line and its places, the column
// positions of both windows, copies, and the dialog steps around the print.
#include "support/grid_cells.h"
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/output/print.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"
#include "pdf_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace velk;
using namespace velk::test;
using velk::test::AppendRow;
using velk::test::PdfPages;
using velk::test::PdfWords;

namespace {

// The same text serves as the printed title and as the main window's query choice, which the main
// window prints as its title.
const QString kTitle = QStringLiteral("Most points per mile travel");
const QStringList kHeadings = {"Position", "Reference", "Name",
                               "Distance", "Points", "Points/Distance"};

// The row number is zero-padded to four digits; for example, row 7 gives "N0007". The first
// printed word of each line therefore names its row.
QString RowId(int row) { return QStringLiteral("N%1").arg(row, 4, 10, QLatin1Char('0')); }

// A results grid: the heading row and `dataRows` rows whose first cell
// names the row.
void FillGrid(ListGridModel &grid, int dataRows)
{
    // Row 0 holds the headings and AppendRow adds each data row after it. The Reference varies
    // with r % 100; for example, row 123 gives GW/NW-23.
    grid.setColumnCount(6);
    grid.setRowCount(1);
    for (int c = 0; c < 6; ++c)
        grid.setCell(0, c, kHeadings[c]);
    for (int r = 1; r <= dataRows; ++r) {
        AppendRow(grid,
                  {RowId(r), QStringLiteral("GW/NW-%1").arg(r % 100), QStringLiteral("Snowdon"),
                   QStringLiteral("12.345"), QStringLiteral("10"), QStringLiteral("0.8100000")});
    }
}

void ToPdf(QPrinter &printer, const QString &file)
{
    // The output format is set before the file name on every call, so the same helper redirects
    // both fresh printers and window printers.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

// What one printed sheet holds: its page number and its data rows.
struct Sheet {
    int page;
    // The firstRow/lastRow pair is an inclusive range of row numbers that RowId turns into
    // expected first words.
    int firstRow, lastRow;  // none when lastRow < firstRow
};

// The sheets of a PDF listing as read back: checks every header line and
// heading row on the way.
std::vector<std::pair<int, QStringList>> ReadSheets(const QString &file, const QString &title,
                                                    const QString &dateTime)
{
    // dateTime goes into the pattern unescaped, since callers pass a regex fragment such as
    // "…\\s+…", while the title is escaped. Group 1 captures the page number printed after
    // "Page:".
    const QRegularExpression header(QStringLiteral("^%1\\s+%2\\s+Page:\\s+(\\d+)$")
                                        .arg(dateTime, QRegularExpression::escape(title)));
    std::vector<std::pair<int, QStringList>> sheets;
    for (const QStringList &lines : PdfPages(file)) {
        // Each sheet needs at least the header line and the heading line; a shorter sheet is
        // flagged and skipped.
        EXPECT_GE(lines.size(), 2);
        if (lines.size() < 2)
            continue;
        const QRegularExpressionMatch m = header.match(lines[0]);
        EXPECT_TRUE(m.hasMatch()) << lines[0].toStdString();
        // Layout mode pads columns with runs of spaces, so these are collapsed before the headings
        // are compared.
        EXPECT_EQ(lines[1].split(QRegularExpression(QStringLiteral("\\s+"))).join(' '),
                  "Position Reference Name Distance Points Points/Distance");
        QStringList rows;
        for (int i = 2; i < lines.size(); ++i)
            rows << lines[i].section(QLatin1Char(' '), 0, 0);
        sheets.emplace_back(m.captured(1).toInt(), rows);
    }
    return sheets;
}

class PrintFixture : public ::testing::Test {
protected:
    // dir is declared first, so it already exists when pdf asks it for a path. The printer is then
    // pointed at that PDF.
    PrintFixture() : printer(QPrinter::HighResolution), pdf(dir.file(QStringLiteral("out.pdf")))
    {
        ToPdf(printer, pdf);
    }

    // Lines per page are measured on each call, so changing margins or page size between calls
    // gives a new count.
    int L() { return MeasureListing(printer).linesPerPage; }

    velk::test::TempWorkDir dir;
    QPrinter printer;
    QString pdf;
    ListGridModel grid;
    // A fixed time keeps the header text predictable, so ReadSheets can match it exactly.
    const QDateTime printedAt{QDate(2005, 1, 5), QTime(9, 7, 3)};
};

// --- the counters: pages, rows per page, ranges ---------------------------

struct ListingCase {
    const char *name;
    // Row counts and expected sheets are functions of L because L depends on the printer's page
    // and is only known at run time.
    std::function<int(int L)> dataRows;
    PrintChoice choice;
    std::function<std::vector<Sheet>(int L)> sheets;
};

// The last field acts as the copy count; passing 3 in a later test yields nine sheets.
PrintChoice All() { return {PrintRange::AllPages, 1, 1, 1}; }
PrintChoice Range(int from, int to) { return {PrintRange::PageRange, from, to, 1}; }

const ListingCase kListings[] = {
    {"AllPagesLastPagePartFull", [](int L) { return 2 * L + 3; }, All(),
     [](int L) {
         // For 2L+3 data rows, the sheets carry L rows, L rows, then the last 3.
         return std::vector<Sheet>{{1, 1, L}, {2, L + 1, 2 * L}, {3, 2 * L + 1, 2 * L + 3}};
     }},
    {"AllPagesRowsFillTheLastPageExactly", [](int L) { return 2 * L; }, All(),
     [](int L) { return std::vector<Sheet>{{1, 1, L}, {2, L + 1, 2 * L}, {3, 1, 0}}; }},
    {"AllPagesOneRowShort", [](int L) { return L - 1; }, All(),
     [](int L) { return std::vector<Sheet>{{1, 1, L - 1}}; }},
    {"AllPagesNoDataRows", [](int) { return 0; }, All(),
     [](int) { return std::vector<Sheet>{{1, 1, 0}}; }},
    {"RangeThreeToFour", [](int L) { return 5 * L + 2; }, Range(3, 4),
     [](int L) { return std::vector<Sheet>{{3, 2 * L + 1, 3 * L}, {4, 3 * L + 1, 4 * L}}; }},
    {"RangeOneToOneAsTheDialogOpens", [](int L) { return 2 * L + 3; }, Range(1, 1),
     [](int L) { return std::vector<Sheet>{{1, 1, L}}; }},
    {"RangeRunningPastTheEnd", [](int L) { return 2 * L + 3; }, Range(2, 9),
     [](int L) {
         // A range running to 9 stops after page 3, the last page that exists.
         return std::vector<Sheet>{{2, L + 1, 2 * L}, {3, 2 * L + 1, 2 * L + 3}};
     }},
    {"RangeEndingOnAFullPage", [](int L) { return 3 * L; }, Range(2, 3),
     [](int L) { return std::vector<Sheet>{{2, L + 1, 2 * L}, {3, 2 * L + 1, 3 * L}}; }},
    {"NeitherAllNorRangePrintsTheFirstHeaderOnly", [](int) { return 5; },
     PrintChoice{PrintRange::Other, 1, 1, 1}, [](int) { return std::vector<Sheet>{{1, 1, 0}}; }},
};

class ListingTest : public PrintFixture, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ListingTest, PrintsTheChosenPagesWithLRowsEach)
{
    const ListingCase &c = GetParam();
    const int lines = L();
    // At least 5 lines per page keep cases such as L−1 and 2L+3 on distinct pages.
    ASSERT_GE(lines, 5);
    FillGrid(grid, c.dataRows(lines));

    ASSERT_TRUE(PrintListing(printer, grid, kTitle, kResultPrintColumns, c.choice, lines,
                             printedAt));

    const auto sheets = ReadSheets(pdf, kTitle, QStringLiteral("05-Jan-2005\\s+09:07:03"));
    const std::vector<Sheet> expected = c.sheets(lines);
    // Asserting the size keeps the indexed loop below in range.
    ASSERT_EQ(sheets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sheets[i].first, expected[i].page) << "sheet " << i + 1;
        QStringList rows;
        // This produces an empty list when lastRow < firstRow.
        for (int r = expected[i].firstRow; r <= expected[i].lastRow; ++r)
            rows << RowId(r);
        EXPECT_EQ(sheets[i].second, rows) << "sheet " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Listings, ListingTest, ::testing::ValuesIn(kListings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrintFixture, LinesPerPageFollowTheLinePitchOfTheRegularFont)
{
    const QFontMetricsF metrics(ListingFont(false), &printer);
    // Font units are device dots, and 1440 twips make an inch. For example, a height of 100 at
    // 1200 dpi gives 120 twips, and the pitch becomes round(120 + 20) = 140.
    const double heightTwips = metrics.height() * 1440.0 / printer.resolution();
    const ListingMetrics m = MeasureListing(printer);
    EXPECT_EQ(m.linePitch, int(std::nearbyint(heightTwips + 20)));
    const double pageHeight = printer.pageLayout().fullRect(QPageLayout::Point).height() * 20;
    // The full page height in points times 20 gives twips. For example, 16840 twips / 140 =
    // 120.28, which floors to 120, minus 6 gives 114 lines.
    EXPECT_EQ(m.linesPerPage, int(std::floor(pageHeight / m.linePitch)) - 6);
}

TEST_F(PrintFixture, WideMarginsShortenThePageSoNoRowFallsOffIt)
{
    const int narrow = L();
    // These margins are 72 points, one inch, on every side.
    printer.setPageMargins(QMarginsF(72, 72, 72, 72), QPageLayout::Point);
    const int lines = L();
    EXPECT_LT(lines, narrow);
    // Exactly `lines` data rows fill page 1, so page 2 is the header-only sheet.
    FillGrid(grid, lines);

    ASSERT_TRUE(PrintListing(printer, grid, kTitle, kResultPrintColumns, All(), lines));

    const auto pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 2u);  // the rows fill page 1 exactly
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    ASSERT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[0].back().text, "0.8100000");  // the last cell of the last row
    EXPECT_LE(pages[0].back().yMax, printable.bottom());
    // Together with the check above, this places the last row on the page but near its foot.
    EXPECT_GT(pages[0].back().yMax, printable.bottom() - 12.5);  // no room for one more
}

TEST_F(PrintFixture, PageTooSmallForTheHeaderStillPrintsOneRowAPage)
{
    // The page is 60 × 60 points with no margins. ExactMatch keeps this custom size instead of a
    // nearby standard size.
    printer.setPageSize(QPageSize(QSizeF(60, 60), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int lines = L();
    // The measured count is expected to bottom out at 1 rather than reach zero, so printing still
    // advances through the rows.
    EXPECT_EQ(lines, 1);
    FillGrid(grid, 3);

    ASSERT_TRUE(PrintListing(printer, grid, kTitle, kResultPrintColumns, All(), lines));

    EXPECT_EQ(PdfPages(pdf).size(), 4u);
}

// --- the header line and the column positions ------------------------------

TEST_F(PrintFixture, HeaderCentresTheBoldTitleAndPlacesThePageNumber)
{
    FillGrid(grid, 2);
    // Asking for page 7 alone, with one line per page, is expected to print a single sheet
    // numbered 7.
    ASSERT_TRUE(PrintListing(printer, grid, kTitle, kResultPrintColumns, Range(7, 7), 1,
                             printedAt));
    const auto pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const auto &words = pages[0];
    // The nine words are the date, the time, the five title words, "Page:" and the number, so
    // indexes 2–6 hold the title and 7–8 the page label.
    ASSERT_GE(words.size(), 9u);

    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    const double pageWidth = printer.pageLayout().fullRect(QPageLayout::Point).width();
    const QFontMetricsF bold(ListingFont(true), &printer);
    // 72 points per inch divided by device dots per inch converts font widths to points.
    const double pointsPerUnit = 72.0 / printer.resolution();
    const double space = bold.horizontalAdvance(QLatin1Char(' ')) * pointsPerUnit;
    const double titleWidth = bold.horizontalAdvance(kTitle) * pointsPerUnit;

    // Date, two blanks, time at the left edge of the printable area.
    EXPECT_EQ(words[0].text, "05-Jan-2005");
    EXPECT_EQ(words[1].text, "09:07:03");
    EXPECT_NEAR(words[0].xMin, printable.left(), 0.5);
    EXPECT_NEAR(words[1].xMin - words[0].xMax, 2 * space, 0.5);
    // The title, measured in bold, centred on the page width.
    EXPECT_EQ(words[2].text, "Most");
    // The title is centred on the full page width, but positions are offset by the printable left
    // edge.
    EXPECT_NEAR(words[2].xMin, printable.left() + (pageWidth - titleWidth) / 2, 0.5);
    // "Page: ", a blank and the number, from page width - 2500 twips.
    EXPECT_EQ(words[7].text, "Page:");
    EXPECT_EQ(words[8].text, "7");
    // 2500 twips is 125 points.
    EXPECT_NEAR(words[7].xMin, printable.left() + pageWidth - 2500 / 20.0, 0.5);
    EXPECT_NEAR(words[8].xMin - words[7].xMax, 2 * space, 0.5);
    // The page label sits on the same baseline line as the date.
    EXPECT_NEAR(words[7].yMin, words[0].yMin, 0.1);
}

// --- the windows' procedures -----------------------------------------------

// Answers the print dialog with a given choice and records its setup.
class PrintDialogStub {
public:
    // `change` stands for what the user changes in the dialog's printer
    // properties before confirming.
    explicit PrintDialogStub(PrintChoice choice, bool confirm = true,
                             std::function<void(QPrinter &)> change = {})
        : m_choice(choice), m_confirm(confirm)
    {
        // SetPrintDialogHandler returns the handler it replaces, and the destructor puts that
        // handler back. The stub must therefore outlive print().
        m_previous = SetPrintDialogHandler(
            [this, change](QPrinter &printer, const PrintDialogSetup &setup, PrintChoice &choice) {
                ++shown;
                // The setup and printer are recorded so tests can check which printer the window
                // offered and which page bounds it proposed.
                this->setup = setup;
                this->printer = &printer;
                if (change)
                    change(printer);
                // The choice is written back through the reference. Returning m_confirm as false
                // stands for Cancel.
                choice = m_choice;
                return m_confirm;
            });
    }
    ~PrintDialogStub() { SetPrintDialogHandler(m_previous); }

    int shown = 0;
    PrintDialogSetup setup;
    QPrinter *printer = nullptr;

private:
    PrintChoice m_choice;
    bool m_confirm;
    PrintDialogHandler m_previous;
};

enum class Window { Main, Neighbours };

class WindowPrintTest : public ::testing::TestWithParam<Window> {
protected:
    WindowPrintTest() : neighbours(new NeighboursWindow(&form))
    {
        neighbours->load();
        // The main window takes its printed title from the query choice's current text, which is
        // set here to kTitle.
        QueryChoice(form)->addItem(kTitle);
        QueryChoice(form)->setCurrentIndex(0);
        neighbours->setWindowTitle(QStringLiteral("Local to GW/NW-001 Snowdon - Yr Wyddfa"));
    }

    QWidget *window()
    {
        return GetParam() == Window::Main ? static_cast<QWidget *>(&form) : neighbours;
    }
    ListGrid *grid()
    {
        return GetParam() == Window::Main ? ResultsGrid(form) : neighbours->neighboursGrid();
    }
    QString title() { return GetParam() == Window::Main ? kTitle : neighbours->windowTitle(); }
    ColumnPositions columns()
    {
        return GetParam() == Window::Main ? kResultPrintColumns : kNeighbourPrintColumns;
    }
    void print()
    {
        GetParam() == Window::Main ? form.printList() : neighbours->printList();
    }
    void printSetup()
    {
        GetParam() == Window::Main ? form.printSetup() : neighbours->printSetup();
    }
    QPrinter &printer()
    {
        // WindowPrinter gives the same printer each time for a window, and this call redirects it
        // to the test's PDF.
        QPrinter &p = WindowPrinter(window());
        ToPdf(p, pdf);
        return p;
    }

    void fill(int dataRows)
    {
        ListGrid *g = grid();
        g->setColumnCount(6);
        g->setRowCount(1);
        for (int c = 0; c < 6; ++c)
            g->setCell(0, c, kHeadings[c]);
        for (int r = 1; r <= dataRows; ++r) {
            // Every data row differs only in its RowId, and each cell is a single word, so cells
            // can be matched to words.
            AppendRow(*g->gridModel(), {RowId(r), "GW/NW-001", "Snowdon", "12.345", "10", "0.81"});
        }
    }

    velk::test::TempWorkDir dir;
    QString pdf = dir.file(QStringLiteral("window.pdf"));
    MainWindow form;
    NeighboursWindow *neighbours;
};

TEST_P(WindowPrintTest, PrintsItsGridUnderItsTitleAtItsColumnPositions)
{
    QPrinter &p = printer();
    const int lines = MeasureListing(p).linesPerPage;
    fill(2 * lines + 1);  // three pages
    PrintDialogStub dialog(PrintChoice{PrintRange::AllPages, 1, 1, 3});

    print();

    ASSERT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.printer, &p);
    EXPECT_EQ(dialog.setup.minPage, 1);
    // The maximum page works out as (rows + 1) / L + 1. For example, with L = 50 and 101 rows, 102
    // / 50 + 1 = 3.
    EXPECT_EQ(dialog.setup.maxPage, (2 * lines + 2) / lines + 1);
    EXPECT_EQ(dialog.setup.fromPage, 1);
    EXPECT_EQ(dialog.setup.toPage, 1);
    // A PDF file makes no copies of its own: the listing is laid out three
    // times.
    const auto pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 9u);
    // The first sheet of the second copy matches the first sheet of the first.
    EXPECT_EQ(PdfPages(pdf)[3], PdfPages(pdf)[0]);
    // The override cursor shown during printing must be gone afterwards.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The title between the time and "Page:".
    const auto &words = pages[0];
    QStringList titleWords;
    size_t i = 2;
    // The title is whatever lies between the time and "Page:", which covers the neighbours' longer
    // title too.
    for (; i < words.size() && words[i].text != "Page:"; ++i)
        titleWords << words[i].text;
    EXPECT_EQ(titleWords.join(' '), title());

    // The first data row: one word per cell, each at its column's position.
    const double left = p.pageLayout().paintRect(QPageLayout::Point).left();
    // The first data row is found by its id, and the five words following it on that line are its
    // remaining cells.
    auto row = std::find_if(words.begin(), words.end(),
                            [](const auto &w) { return w.text == RowId(1); });
    ASSERT_NE(row, words.end());
    ASSERT_GE(words.end() - row, 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(row[c].xMin, left + columns()[size_t(c)] / 20.0, 0.5) << "column " << c;
}

TEST_P(WindowPrintTest, OrientationChangedInTheDialogPrintsEveryRowOnce)
{
    QPrinter &p = printer();
    const int portraitLines = MeasureListing(p).linesPerPage;
    // If rows per page were not measured again after the dialog switches to landscape, rows would
    // be lost or repeated across sheets.
    fill(3 * portraitLines);
    PrintDialogStub dialog(All(), true,
                           [](QPrinter &chosen) { chosen.setPageOrientation(QPageLayout::Landscape); });

    print();

    // Each sheet: the header line, the headings, then data rows.
    QStringList printed;
    for (const QStringList &lines : PdfPages(pdf))
        for (int i = 2; i < lines.size(); ++i)
            printed << lines[i].section(QLatin1Char(' '), 0, 0);
    QStringList expected;
    for (int r = 1; r <= 3 * portraitLines; ++r)
        expected << RowId(r);
    EXPECT_EQ(printed, expected);
    EXPECT_GT(PdfPages(pdf).size(), 3u);  // a landscape page holds fewer rows
}

TEST_P(WindowPrintTest, CellsTooWideForTheirColumnStayOutOfTheNextOne)
{
    printer();
    ListGrid *g = grid();
    g->setColumnCount(6);
    g->setRowCount(1);
    // Each window gets headings of its own, with the widest texts it prints.
    const QStringList headings =
        GetParam() == Window::Main
            ? QStringList{"Position", "Reference", "Name", "Distance (Miles)", "Points",
                          "Points/Distance"}
            : QStringList{"Reference", "Name", "Alt. (m)", "Points", "Distance (Miles)", "Bearing"};
    for (int c = 0; c < 6; ++c)
        g->setCell(0, c, headings[c]);
    const QString longest = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    AppendRow(*g->gridModel(),
              {"VK3/VE-1234", "ZS9X/ZZ-0123", longest, "12345.678", "1000", "359.9999999"});
    PrintDialogStub dialog(All());

    print();

    // Every word of a cell ends before the next column's position.
    const auto pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const double left = WindowPrinter(window()).pageLayout().paintRect(QPageLayout::Point).left();
    ASSERT_FALSE(pages[0].empty());
    // After sorting, the first word belongs to the header line, and everything within a point of
    // it is skipped.
    const double headerLine = pages[0].front().yMin;
    int checked = 0;
    for (const auto &word : pages[0]) {
        if (word.yMin < headerLine + 1)
            continue;
        // The last column has no next position, so it is not checked.
        for (int c = 0; c + 1 < 6; ++c) {
            const double start = left + columns()[size_t(c)] / 20.0;
            const double next = left + columns()[size_t(c) + 1] / 20.0;
            // A word belongs to column c when it starts within half a point of that column and
            // before the next one.
            if (word.xMin >= start - 0.5 && word.xMin < next - 0.5) {
                EXPECT_LE(word.xMax, next) << word.text.toStdString() << " in column " << c;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 10);  // both rows, the last column aside
}

TEST_P(WindowPrintTest, CancellingTheDialogPrintsNothing)
{
    printer();
    fill(3);
    // Passing false makes the stub answer the print dialog with Cancel.
    PrintDialogStub dialog(All(), false);
    velk::test::MessageSpy messages;

    print();

    EXPECT_EQ(dialog.shown, 1);
    // After a cancel, no file may be created, no message shown, and the cursor must be restored.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(WindowPrintTest, AJobThatCannotStartIsReported)
{
    QPrinter &p = WindowPrinter(window());
    // The folder does not exist, so the PDF cannot be opened and the job cannot start.
    const QString unwritable = dir.file(QStringLiteral("missing/folder/listing.pdf"));
    ToPdf(p, unwritable);
    fill(3);
    PrintDialogStub dialog(All());
    velk::test::MessageSpy messages;

    print();

    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("listing.pdf")) << messages.messages[0].toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(WindowPrintTest, PrintSetupAppliesToLaterPrinting)
{
    QPrinter &p = printer();
    fill(100);
    const int portraitLines = MeasureListing(p).linesPerPage;
    QPrinter *setupOn = nullptr;
    // The page-setup handler is swapped only around printSetup() and confirms a landscape page on
    // the window's printer.
    PageSetupHandler previous = SetPageSetupHandler([&](QPrinter &chosen) {
        setupOn = &chosen;
        chosen.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    printSetup();
    SetPageSetupHandler(previous);
    EXPECT_EQ(setupOn, &p);

    PrintDialogStub dialog(Range(1, 1));
    print();

    const int landscapeLines = MeasureListing(p).linesPerPage;
    EXPECT_LT(landscapeLines, portraitLines);
    // With 100 data rows, (100 + 1) / landscapeLines + 1 must be the dialog's last page.
    EXPECT_EQ(dialog.setup.maxPage, 101 / landscapeLines + 1);
    ASSERT_EQ(PdfPages(pdf).size(), 1u);
    // Range 1–1 gives one sheet: the header, the headings and landscapeLines rows.
    EXPECT_EQ(PdfPages(pdf)[0].size(), size_t(2 + landscapeLines));
}

TEST_P(WindowPrintTest, TheStandardDialogsOpenWithTheListingsSettingsAndCancelCleanly)
{
    QPrinter &p = printer();
    const int lines = MeasureListing(p).linesPerPage;
    fill(3 * lines);
    bool printDialogSeen = false;
    // The callback runs when the modal dialog appears, and closing it acts as Cancel.
    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        printDialogSeen = dialog != nullptr;
        if (dialog) {
            EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::PageRange);
            EXPECT_EQ(dialog->fromPage(), 1);
            EXPECT_EQ(dialog->toPage(), 1);
            EXPECT_EQ(dialog->minPage(), 1);
            // The dialog must open on the range 1–1, with (3L + 1) / L + 1 as its last page.
            EXPECT_EQ(dialog->maxPage(), (3 * lines + 1) / lines + 1);
            EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        }
        modal->close();
    });
    print();
    EXPECT_TRUE(printDialogSeen);
    EXPECT_FALSE(QFile::exists(pdf));

    const QPageLayout before = p.pageLayout();
    bool setupSeen = false;
    velk::test::WhenModalShows([&](QWidget *modal) {
        setupSeen = qobject_cast<QPageSetupDialog *>(modal) != nullptr;
        modal->close();
    });
    printSetup();
    EXPECT_TRUE(setupSeen);
    // A cancelled page setup must leave the printer's layout unchanged.
    EXPECT_TRUE(p.pageLayout().isEquivalentTo(before));
}

INSTANTIATE_TEST_SUITE_P(BothWindows, WindowPrintTest,
                         ::testing::Values(Window::Main, Window::Neighbours),
                         [](const auto &info) {
                             return info.param == Window::Main ? "Main" : "Neighbours";
                         });

TEST(WindowPrinterTest, WithoutAnyPrinterListingsGoToAPdfFile)
{
    // This test only applies on systems with no printer installed.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    QWidget window;
    QPrinter &p = WindowPrinter(&window);
    // The same window always gets the same printer object.
    EXPECT_EQ(&WindowPrinter(&window), &p);  // one printer per window
    EXPECT_EQ(p.outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(p.outputFileName().endsWith("VELK_Planner.pdf"));
}

} // namespace
