// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers for the list grids' cells: a row of texts appended as the
// lists append theirs (UTF-8, in one step), and the number a cell shows.
#pragma once

#include "core/lists/cellsort.h"
#include "ui/widgets/listgridmodel.h"

#include <QByteArray>
#include <QStringList>

#include <string_view>
#include <vector>

namespace velk::test {

inline void AppendRow(ListGridModel &model, const QStringList &cells)
{
    std::vector<QByteArray> utf8;
    for (const QString &cell : cells)
        utf8.push_back(cell.toUtf8());
    std::vector<std::string_view> views;
    for (const QByteArray &bytes : utf8)
        views.emplace_back(bytes.constData(), size_t(bytes.size()));
    model.appendRowUtf8(views.data(), int(views.size()));
}

// The number a cell's text holds, read with the user's decimal separator.
inline bool CellNumber(const QString &text, double *value)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray point = LocaleDecimalPointUtf8();
    return ParseCellNumber(std::string_view(utf8.constData(), size_t(utf8.size())),
                           std::string_view(point.constData(), size_t(point.size())), value);
}

} // namespace velk::test
