// SPDX-License-Identifier: GPL-3.0-or-later
// Printed listings of the two list windows: a bold header line on every page
// (date and time, the title centred, the page number), the grid's heading
// row in bold, then a fixed number of data rows per page, each cell at a
// fixed position. All geometry is in twips (1/1440 inch) from the top-left
// corner of the printable area; it is turned into device units only when
// text is drawn.
//
// The print dialog is one step of its own: its answers reach the listing as
// plain values (PrintChoice), and tests install a handler in its place.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QString>

#include <array>
#include <functional>

class QPrinter;
class QWidget;

namespace velk {

class ListGrid;
class ListGridModel;

// One x position per grid column, room for seven columns.
using ColumnPositions = std::array<int, 7>;
inline constexpr ColumnPositions kResultPrintColumns{0, 1100, 2400, 6900, 8500, 9300, 10000};
inline constexpr ColumnPositions kNeighbourPrintColumns{0, 1500, 6000, 7000, 8000, 9500, 11500};

// Which pages the user asked for. Other stands for any answer that is
// neither all pages nor a page range (a selection or the current page):
// the listing then prints only its first header.
enum class PrintRange { AllPages, PageRange, Other };

struct PrintChoice {
    PrintRange range = PrintRange::AllPages;
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
};

// How the print dialog is set up before it is shown.
struct PrintDialogSetup {
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
};

// The print font, "Arial" 10 points (a metric twin where Arial itself is
// not installed).
QFont ListingFont(bool bold);

// Line pitch f (height of "X" + 20, whole twips) and lines per page
// L = floor(page height / f) - 6, measured on `printer`. L is never less
// than 1, nor more than the rows that fit on the printable area below the
// page header (wide margins).
struct ListingMetrics {
    int linePitch = 0;
    int linesPerPage = 1;
};
ListingMetrics MeasureListing(QPrinter &printer);

// Draws one listing on a printer: holds the print position and the font.
class ListingPrinter {
public:
    ListingPrinter(QPrinter &printer, const ListGridModel &grid, const QString &title,
                   const ColumnPositions &columns, const QDateTime &printedAt);

    // Starts the job; false when it cannot be started (no printer, a file
    // that cannot be written).
    bool Begin();
    // Lays out rows 1 .. Rows - 1 as chosen, `linesPerPage` rows a page.
    void PrintRows(const PrintChoice &choice, int linesPerPage);
    // Begins a new sheet with the print position at its top-left corner.
    void NewSheet();
    void End();

    // The header of page `page` at the top of the current page: the bold
    // header line, a blank band, the bold heading row.
    void PrintPageHeader(int page);
    // Grid row `row` as one line at the current y; y moves to the next line.
    void PrintGridRow(int row);

private:
    void printText(const QString &text);  // at (x, y), staying on the line
    // A cell's text within `room` twips: narrowed, then cut, when too wide.
    void printCell(const QString &text, double room);
    void setBold(bool bold);
    double textHeightTwips() const;  // height of a line of the current font
    double textWidthTwips(const QString &text) const;

    QPrinter &m_printer;
    const ListGridModel &m_grid;
    QString m_title;
    ColumnPositions m_columns;
    QDateTime m_printedAt;
    QPainter m_painter;
    QFont m_font;
    double m_scale;  // device units per twip
    double m_pageWidth;  // twips
    double m_x = 0, m_y = 0;  // twips
};

// Prints a whole listing of `grid` on `printer`, `choice.copies` times
// (by the printer where it makes copies itself); false (and nothing
// printed) when the job cannot be started.
bool PrintListing(QPrinter &printer, const ListGridModel &grid, const QString &title,
                  const ColumnPositions &columns, const PrintChoice &choice, int linesPerPage,
                  const QDateTime &printedAt = QDateTime::currentDateTime());

// The File > Print procedure of a list window: asks with the print dialog
// (page range 1 to 1 offered), then measures the page as confirmed and
// prints with the hourglass shown.
// A job that cannot be started is reported in a message box.
void PrintGridListing(QWidget *window, const ListGrid *grid, const QString &title,
                      const ColumnPositions &columns);

// The File > Print Setup procedure: the page set-up dialog on the window's
// printer. Cancelling changes nothing.
void ShowPrintSetup(QWidget *window);

// Each window keeps one printer, so its set-up applies to later printing.
// Without any installed printer it prints to a PDF file in the user's
// documents folder (or home).
QPrinter &WindowPrinter(QWidget *window);

// Handlers that answer in place of the dialogs (for tests). The print
// handler gets the printer and the dialog's setup and fills in the choice;
// each returns false for a cancelled dialog. An empty handler restores the
// dialog; the previous handler is given back.
using PrintDialogHandler = std::function<bool(QPrinter &printer, const PrintDialogSetup &setup,
                                              PrintChoice &choice)>;
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);
using PageSetupHandler = std::function<bool(QPrinter &printer)>;
PageSetupHandler SetPageSetupHandler(PageSetupHandler handler);

} // namespace velk
