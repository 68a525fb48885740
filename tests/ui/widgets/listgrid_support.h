// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the list grid tests: a grid of named cells, a column's texts,
// and the check of the selected block against what the view shows.
#pragma once

#include "ui/widgets/listgrid.h"

#include <QItemSelectionModel>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velk::test {

inline QString cellName(int r, int c) { return QString("%1,%2").arg(r).arg(c); }

// A grid whose every cell holds "row,col".
inline void fillNamed(ListGrid &grid, int rows, int cols)
{
    grid.setColumnCount(cols);
    grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.setCell(r, c, cellName(r, c));
}

inline QStringList column(const ListGrid &grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.cell(r, col);
    return out;
}

struct Block {
    int row, col, rowSel, colSel;
};

inline void expectBlock(const ListGrid &grid, Block b)
{
    EXPECT_EQ(grid.currentRow(), b.row);
    EXPECT_EQ(grid.currentColumn(), b.col);
    EXPECT_EQ(grid.selectionEndRow(), b.rowSel);
    EXPECT_EQ(grid.selectionEndColumn(), b.colSel);
    // The view shows the same block, as one range, with the current cell.
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    const int area = (std::abs(b.rowSel - b.row) + 1) * (std::abs(b.colSel - b.col) + 1);
    EXPECT_EQ(selected.size(), area);
    EXPECT_EQ(grid.selectionModel()->selection().size(), 1);
    EXPECT_EQ(grid.selectionModel()->currentIndex(), grid.model()->index(b.row, b.col));
}

} // namespace velk::test
