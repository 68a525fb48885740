// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/print.h"

#include "core/geo/geo.h"
#include "core/text/quoting.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/waitcursor.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velk {

namespace {

constexpr double kTwipsPerPoint = 20.0;

// A cell keeps this far (twips) from the next column's position.
constexpr double kColumnGap = 60.0;
// A cell too wide for its column is drawn no narrower than this fraction of
// its width; the rest is cut at the column's edge.
constexpr double kNarrowest = 0.7;

PrintDialogHandler &printDialogHandler()
{
    static PrintDialogHandler handler;
    return handler;
}

PageSetupHandler &pageSetupHandler()
{
    static PageSetupHandler handler;
    return handler;
}

double pageWidthTwips(const QPrinter &printer)
{
    return printer.pageLayout().fullRect(QPageLayout::Point).width() * kTwipsPerPoint;
}

double pageHeightTwips(const QPrinter &printer)
{
    return printer.pageLayout().fullRect(QPageLayout::Point).height() * kTwipsPerPoint;
}

double twipsPerDeviceUnit(const QPrinter &printer)
{
    const int resolution = printer.resolution();
    return resolution > 0 ? 1440.0 / resolution : 1.0;
}

// The standard print dialog, set up as the listing needs: a page range of
// 1 to 1 chosen, no selection option.
bool askWithPrintDialog(QPrinter &printer, const PrintDialogSetup &setup, PrintChoice &choice,
                        QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(setup.minPage, setup.maxPage);
    dialog.setFromTo(setup.fromPage, setup.toPage);
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::AllPages:
        choice.range = PrintRange::AllPages;
        break;
    case QAbstractPrintDialog::PageRange:
        choice.range = PrintRange::PageRange;
        break;
    default:
        choice.range = PrintRange::Other;
        break;
    }
    choice.fromPage = dialog.fromPage();
    choice.toPage = dialog.toPage();
    choice.copies = printer.copyCount();
    return true;
}

// Keeps a window's printer as a child object, so it lives and dies with
// the window.
class PrinterHolder : public QObject {
public:
    explicit PrinterHolder(QObject *parent) : QObject(parent), printer(QPrinter::HighResolution)
    {
        setObjectName(QStringLiteral("velkListingPrinter"));
    }
    QPrinter printer;
};

QString defaultPdfFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("VELK_Planner.pdf"));
}

} // namespace

QFont ListingFont(bool bold)
{
    QFont font;
    // Liberation Sans has Arial's metrics; fontconfig normally substitutes
    // it by itself, naming it keeps the choice where it does not.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(10);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

ListingMetrics MeasureListing(QPrinter &printer)
{
    const QFontMetricsF metrics(ListingFont(false), &printer);
    ListingMetrics result;
    // Halves round to even, as everywhere in the window arithmetic.
    result.linePitch = int(std::nearbyint(metrics.height() * twipsPerDeviceUnit(printer) + 20));
    if (result.linePitch < 1)
        result.linePitch = 1;
    double lines = std::floor(pageHeightTwips(printer) / result.linePitch) - 6;

    // The count is taken from the paper's height, which leaves room enough
    // for the header below narrow printer margins. Wider margins chosen in
    // the page set-up would push the last rows off the printable area, so
    // the count never exceeds the rows that fit there below the header.
    const double unit = twipsPerDeviceUnit(printer);
    const double h = metrics.height() * unit;
    const double boldHeight = QFontMetricsF(ListingFont(true), &printer).height() * unit;
    const double header = boldHeight + std::nearbyint(boldHeight) + 20 + boldHeight + 20;
    const double printable =
        printer.pageLayout().paintRect(QPageLayout::Point).height() * kTwipsPerPoint;
    const double fit = std::floor((printable - header + 20) / (h + 20));
    lines = std::min(lines, fit);

    // A page too small for the header and one row still takes one row a
    // page, so the listing always ends.
    result.linesPerPage = lines < 1 ? 1 : int(std::min(lines, 1.0e6));
    return result;
}

// ---------------------------------------------------------------------------
// ListingPrinter

ListingPrinter::ListingPrinter(QPrinter &printer, const ListGridModel &grid, const QString &title,
                               const ColumnPositions &columns, const QDateTime &printedAt)
    : m_printer(printer),
      m_grid(grid),
      m_title(title),
      m_columns(columns),
      m_printedAt(printedAt),
      m_font(ListingFont(false)),
      m_scale(1.0 / twipsPerDeviceUnit(printer)),
      m_pageWidth(pageWidthTwips(printer))
{
}

bool ListingPrinter::Begin()
{
    if (!m_painter.begin(&m_printer))
        return false;
    m_font = ListingFont(false);
    m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
    m_x = m_y = 0;
    return true;
}

void ListingPrinter::End()
{
    if (m_painter.isActive())
        m_painter.end();
}

void ListingPrinter::setBold(bool bold)
{
    m_font.setBold(bold);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

double ListingPrinter::textHeightTwips() const
{
    return QFontMetricsF(m_font, &m_printer).height() / m_scale;
}

double ListingPrinter::textWidthTwips(const QString &text) const
{
    return QFontMetricsF(m_font, &m_printer).horizontalAdvance(text) / m_scale;
}

void ListingPrinter::printText(const QString &text)
{
    // The print position is the top of the text; drawText wants the
    // baseline.
    const QFontMetricsF metrics(m_font, &m_printer);
    if (m_painter.isActive())
        m_painter.drawText(QPointF(m_x * m_scale, m_y * m_scale + metrics.ascent()), text);
    m_x += metrics.horizontalAdvance(text) / m_scale;
}

void ListingPrinter::PrintPageHeader(int page)
{
    setBold(true);
    const double b = std::nearbyint(textHeightTwips());

    printText(FormatDmyTime(m_printedAt));
    m_x = (m_pageWidth - textWidthTwips(m_title)) / 2;
    printText(m_title);
    m_x = m_pageWidth - 2500;
    printText(QStringLiteral("Page: "));
    printText(QStringLiteral(" "));
    printText(QString::number(page));
    // End of the line, then the blank band above the headings.
    m_x = 0;
    m_y += textHeightTwips();
    m_y += b + 20;

    PrintGridRow(0);
    setBold(false);
}

void ListingPrinter::printCell(const QString &text, double room)
{
    const QFontMetricsF metrics(m_font, &m_printer);
    const double width = metrics.horizontalAdvance(text) / m_scale;
    if (width <= room || !m_painter.isActive()) {
        printText(text);
        return;
    }
    // Too wide for its column: drawn narrower, down to kNarrowest of its
    // width; a text still too wide then loses its end to an ellipsis.
    const double factor = std::max(room / width, kNarrowest);
    const QString shown =
        metrics.elidedText(text, Qt::ElideRight, room * m_scale / factor, Qt::TextSingleLine);
    m_painter.save();
    m_painter.translate(m_x * m_scale, m_y * m_scale);
    m_painter.scale(factor, 1.0);
    m_painter.drawText(QPointF(0, metrics.ascent()), shown);
    m_painter.restore();
    m_x += room;
}

void ListingPrinter::PrintGridRow(int row)
{
    const double h = textHeightTwips();
    if (row >= 0 && row < m_grid.rowCount()) {
        // Only the columns that have a print position are printed. Each
        // cell keeps to the room before the next column's position (the
        // last printed column to the page's right edge).
        // Nor those shown beside the list for reading.
        const int cols = std::min(m_grid.ownColumnCount(), int(m_columns.size()));
        for (int c = 0; c < cols; ++c) {
            m_x = m_columns[size_t(c)];
            const double end = c + 1 < cols ? m_columns[size_t(c) + 1] : m_pageWidth;
            printCell(m_grid.cell(row, c), std::max(end - m_x - kColumnGap, 0.0));
        }
    }
    m_y += h + 20;
}

void ListingPrinter::NewSheet()
{
    if (m_painter.isActive())
        m_printer.newPage();
    m_x = m_y = 0;
}

void ListingPrinter::PrintRows(const PrintChoice &choice, int linesPerPage)
{
    const int L = std::max(linesPerPage, 1);
    const bool range = choice.range == PrintRange::PageRange;
    auto inRange = [&](int page) { return choice.fromPage <= page && page <= choice.toPage; };
    auto newPage = [this] { NewSheet(); };

    int line = 1;
    int page = 1;
    PrintPageHeader(range ? choice.fromPage : 1);
    for (int r = 1; r < m_grid.rowCount(); ++r) {
        ++line;
        if (choice.range == PrintRange::AllPages) {
            PrintGridRow(r);
            m_x = 0;
            if (line > L) {
                newPage();
                line = 1;
                ++page;
                PrintPageHeader(page);
            }
        } else if (range && inRange(page)) {
            PrintGridRow(r);
            m_x = 0;
            if (line > L) {
                line = 1;
                ++page;
                if (inRange(page)) {
                    newPage();
                    PrintPageHeader(page);
                }
            }
        } else if (range) {
            // A page outside the range is counted but not printed; reaching
            // the range's first page begins no new sheet.
            if (line > L) {
                line = 1;
                ++page;
            }
        }
    }
}

bool PrintListing(QPrinter &printer, const ListGridModel &grid, const QString &title,
                  const ColumnPositions &columns, const PrintChoice &choice, int linesPerPage,
                  const QDateTime &printedAt)
{
    // A printer that makes copies gets the listing once; output that cannot
    // (a PDF file) gets it laid out once per copy, one after the other.
    const int copies = std::max(choice.copies, 1);
    const bool printerCopies = printer.supportsMultipleCopies();
    printer.setCopyCount(printerCopies ? copies : 1);
    printer.setDocName(title);
    ListingPrinter listing(printer, grid, title, columns, printedAt);
    if (!listing.Begin())
        return false;
    const int layouts = printerCopies ? 1 : copies;
    for (int copy = 0; copy < layouts; ++copy) {
        if (copy > 0)
            listing.NewSheet();
        listing.PrintRows(choice, linesPerPage);
    }
    listing.End();
    return true;
}

void PrintGridListing(QWidget *window, const ListGrid *grid, const QString &title,
                      const ColumnPositions &columns)
{
    QPrinter &printer = WindowPrinter(window);

    // Measured on the current printer to offer the dialog its pages.
    const ListingMetrics offered = MeasureListing(printer);
    PrintDialogSetup setup;
    setup.minPage = 1;
    setup.maxPage = grid->rowCount() / offered.linesPerPage + 1;
    setup.fromPage = 1;
    setup.toPage = 1;

    PrintChoice choice;
    const bool confirmed = printDialogHandler()
                               ? printDialogHandler()(printer, setup, choice)
                               : askWithPrintDialog(printer, setup, choice, window);
    if (!confirmed)
        return;

    // The dialog may have changed the printer, the paper or its
    // orientation: the rows per page are those of the page as confirmed.
    bool printed;
    {
        const WaitCursor hourglass;  // from the confirmed dialog to the end of the job
        const ListingMetrics metrics = MeasureListing(printer);
        printed = PrintListing(printer, *grid->gridModel(), title, columns, choice,
                               metrics.linesPerPage);
    }
    if (!printed) {
        const QString text =
            printer.outputFormat() == QPrinter::PdfFormat
                ? QStringLiteral("Cannot print: the file %1 cannot be written.")
                      .arg(QuotedPath(QDir::toNativeSeparators(printer.outputFileName())))
                : QStringLiteral("Cannot print: the printer %1 cannot be started.")
                      .arg(Quoted(printer.printerName()));
        ShowMessage(text, MessageButtons::Ok, kAppTitle, window);
    }
}

void ShowPrintSetup(QWidget *window)
{
    QPrinter &printer = WindowPrinter(window);
    if (pageSetupHandler()) {
        pageSetupHandler()(printer);
        return;
    }
    QPageSetupDialog dialog(&printer, window);
    dialog.exec();  // only an accepted dialog changes the printer
}

QPrinter &WindowPrinter(QWidget *window)
{
    const QString name = QStringLiteral("velkListingPrinter");
    for (QObject *child : window->children()) {
        if (child->objectName() == name)
            if (auto *holder = dynamic_cast<PrinterHolder *>(child))
                return holder->printer;
    }
    auto *holder = new PrinterHolder(window);
    QPrinter &printer = holder->printer;
    // Without any printer the job goes to a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty() || printer.printerName().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(defaultPdfFile());
    }
    return printer;
}

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler)
{
    PrintDialogHandler previous = std::move(printDialogHandler());
    printDialogHandler() = std::move(handler);
    return previous;
}

PageSetupHandler SetPageSetupHandler(PageSetupHandler handler)
{
    PageSetupHandler previous = std::move(pageSetupHandler());
    pageSetupHandler() = std::move(handler);
    return previous;
}

} // namespace velk
