// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/listfileexport.h"

#include "core/lists/ranking.h"
#include "core/store/dberror.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/waitcursor.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace velk {

// Row 0 is the title row, so the top is never above row 1. Only a selection spanning two or more
// rows narrows the export: current row 7 with selection end 3 gives rows 3 to 7. A single selected
// row leaves the range's own first row and the grid's last row, so the whole list goes.
GridRowRange ExportedRows(const ListGrid &grid)
{
    GridRowRange range;
    range.last = grid.rowCount() - 1;
    const int top = std::max(1, std::min(grid.currentRow(), grid.selectionEndRow()));
    const int bottom = std::min(range.last, std::max(grid.currentRow(), grid.selectionEndRow()));
    if (bottom > top) {
        range.first = top;
        range.last = bottom;
    }
    return range;
}

// Only the header's columns are read, never more than the grid has, so the area columns stay out
// of the rows. An empty range (last below first) gives no rows, and the reserve is clamped at 0
// for it. The cell list is reused for every row.
std::vector<ListedSummit> GridListRows(const ListGrid &grid, const ListHeader &header,
                                       GridRowRange rows)
{
    const ListGridModel &model = *grid.gridModel();
    const int columns = std::min(int(header.columns.size()), grid.columnCount());
    std::vector<ListedSummit> listed;
    listed.reserve(size_t(std::max(0, rows.last - rows.first + 1)));
    QStringList cells;
    for (int r = rows.first; r <= rows.last; ++r) {
        cells.clear();
        for (int c = 0; c < columns; ++c)
            cells.append(model.cell(r, c));
        listed.push_back(ListedSummitFromCells(header, cells));
    }
    return listed;
}

// The first format is the one the dialog starts with, both as its filter and as the suggested
// file's suffix.
std::vector<ListFormat> ExportFormats() { return {ListFormat::Gpx, ListFormat::Kml, ListFormat::Csv}; }

// A suffix that names a format wins over the chosen filter: "peaks.gpx" with the CSV filter still
// writes GPX. Without one, the filter decides and its suffix is appended: "peaks" with the KML
// filter becomes "peaks.kml".
ExportTarget ExportTargetOf(const QString &chosenPath, const QString &chosenFilter)
{
    ExportTarget target;
    target.path = chosenPath;
    if (const std::optional<ListFormat> bySuffix = ListFormatFromFileName(chosenPath)) {
        target.format = *bySuffix;
        return target;
    }
    for (const ListFormat format : ExportFormats())
        if (ListFormatFilter(format) == chosenFilter)
            target.format = format;
    target.path += QLatin1Char('.') + ListFormatSuffix(target.format);
    return target;
}

// Positions are looked up only with a database open and only for formats other than Text and Tsv.
// A database failure keeps the file from being written. The wait cursor's scope ends before any
// message box. The result is false only when the write fails; rows without a position bring a
// notice but still return true.
bool ExportGridList(QWidget *parent, const ListGrid &grid, const ListHeader &header, Database *db,
                    const ExportTarget &target)
{
    ListWriteResult result;
    {
        const WaitCursor hourglass;
        std::vector<ListedSummit> rows = GridListRows(grid, header, ExportedRows(grid));
        if (db && target.format != ListFormat::Text && target.format != ListFormat::Tsv) {
            try {
                AddPositions(*db, rows);
            } catch (const DbError &e) {
                result.error = e.message();
            }
        }
        if (result.error.isEmpty())
            result = ExportListToFile(target.path, target.format, header, rows);
    }
    if (!result.ok) {
        ShowMessage(result.error, MessageButtons::Ok, kAppTitle, parent);
        return false;
    }
    if (result.withoutPosition > 0)
        ShowMessage(WithoutPositionText(result.withoutPosition), MessageButtons::Ok, kAppTitle,
                    parent);
    return true;
}

// The folder lives for the session, starting at the current directory. Unusable characters become
// '-': "GW/NW-001" is suggested as "GW-NW-001". A blank name falls back to "summits".
void AskAndExportGridList(QWidget *parent, const ListGrid &grid, const ListHeader &header,
                          Database *db, const QString &name)
{
    QStringList filters;
    for (const ListFormat format : ExportFormats())
        filters << ListFormatFilter(format);
    // The folder of the last export, for the next one in this session.
    static QString lastFolder = QDir::currentPath();
    QString filter = filters.first();
    // A list's title may hold characters a file name cannot ("GW/NW-001").
    QString fileName = name.trimmed();
    for (QChar &c : fileName)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    if (fileName.isEmpty())
        fileName = QStringLiteral("summits");
    const QString suggested = QDir(lastFolder).filePath(fileName + QLatin1Char('.')
                                                        + ListFormatSuffix(ExportFormats().front()));
    QFileDialog dialog(parent, QStringLiteral("Export"), suggested,
                       filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the chosen type's before the
    // dialog asks whether to replace an existing file, so that it asks
    // about the file that will be written.
    const auto suffixFor = [](const QString &chosen) {
        for (const ListFormat format : ExportFormats())
            if (ListFormatFilter(format) == chosen)
                return ListFormatSuffix(format);
        return QString();
    };
    dialog.setDefaultSuffix(suffixFor(filter));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixFor](const QString &chosen) {
                         dialog.setDefaultSuffix(suffixFor(chosen));
                     });
    // A cancelled dialog, or one with no file, exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    filter = dialog.selectedNameFilter();
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty())
        return;
    // The folder is kept once a path is chosen, even if the export then fails.
    lastFolder = QFileInfo(path).absolutePath();
    ExportGridList(parent, grid, header, db, ExportTargetOf(path, filter));
}

} // namespace velk
