// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/copy.h"

#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/progressdisplay.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <string_view>

namespace velk {

QString GridBlockText(const ListGridModel &model, int r1, int c1, int r2, int c2,
                      const std::function<void(int row)> &progress)
{
    // The grid keeps its selection inside its cells; clamp all the same, so
    // a stale selection can never read outside the model.
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, model.rowCount() - 1);
    // Columns shown beside the list for reading are no part of a copy.
    c2 = std::min(c2, model.ownColumnCount() - 1);
    if (r1 > r2 || c1 > c2)
        return {};

    // The cells are UTF-8; no UTF-16 text is longer than its UTF-8 form, so
    // the byte count bounds the size and the text is allocated once.
    const qsizetype perLine = qsizetype(c2 - c1 + 1) + 2;  // the TABs and CR LF
    qsizetype bound = perLine * (r2 - r1 + 1);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            bound += qsizetype(model.cellUtf8(r, c).size());

    QString text(bound, Qt::Uninitialized);
    QChar *const begin = text.data();
    QChar *out = begin;
    for (int r = r1; r <= r2; ++r) {
        if ((r & 15) == 0 && progress)
            progress(r);
        for (int c = c1; c <= c2; ++c) {
            const std::string_view cell = model.cellUtf8(r, c);
            size_t i = 0;
            for (; i < cell.size() && uchar(cell[i]) < 0x80; ++i)
                *out++ = QLatin1Char(cell[i]);
            if (i < cell.size()) {
                // Beyond ASCII: the rest of the cell decoded as the grid shows it.
                const QString rest = QString::fromUtf8(cell.data() + i, qsizetype(cell.size() - i));
                std::copy(rest.cbegin(), rest.cend(), out);
                out += rest.size();
            }
            *out++ = QLatin1Char('\t');
        }
        *out++ = QLatin1Char('\r');
        *out++ = QLatin1Char('\n');
    }
    text.truncate(out - begin);
    return text;
}

void CopyGridSelection(ListGrid *grid, ProgressDisplay &progress)
{
    // 1.-2. The block, whichever corner was taken first.
    int r1 = grid->currentRow(), c1 = grid->currentColumn();
    int r2 = grid->selectionEndRow(), c2 = grid->selectionEndColumn();
    if (r2 < r1)
        std::swap(r1, r2);
    if (c2 < c1)
        std::swap(c1, c2);

    // 3. The bar in place of the status bar. With only the title row the
    //    range is empty and the bar simply shows nothing done.
    progress.begin(grid->rowCount() - 1);

    // 4.-6. The text is built in memory without yielding, so the grid
    //    cannot change meanwhile, and goes to the clipboard in one piece.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QString text = GridBlockText(*grid->gridModel(), r1, c1, r2, c2,
                                       [&progress](int row) { progress.setValue(row); });
    clipboard->setText(text);

    // 7. Status bar back.
    progress.end();

    // 8. The same block, its top-left cell current.
    grid->setCurrentRow(r1);
    grid->setCurrentColumn(c1);
    grid->setSelectionEnd(r2, c2);
}

} // namespace velk
