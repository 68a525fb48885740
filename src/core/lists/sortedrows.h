// SPDX-License-Identifier: GPL-3.0-or-later
// A list's rows as a computation hands them on, kept as plain UTF-8 bytes in
// one block and put in a list window's order by sorting an index of keys:
// no string per cell and no allocation per row, so that a ranking of the
// whole summit list costs little more memory than its text.
#pragma once

#include "core/lists/cellsort.h"
#include "core/lists/podbuffer.h"
#include "core/store/summitscan.h"

#include <Qt>

#include <cstddef>
#include <string>

namespace velk {

// The order a list window puts the computation's rows in: one column's
// cells, stable (rows with equal keys keep the order they were found in).
struct ListOrder {
    int column;
    SortKind kind;
    Qt::SortOrder order;
};

// Run Query: best points per distance first.
inline constexpr ListOrder kRunQueryOrder{5, SortKind::Numeric, Qt::DescendingOrder};
// The neighbours: nearest first.
inline constexpr ListOrder kNeighboursOrder{4, SortKind::Numeric, Qt::AscendingOrder};

class SortedRows {
public:
    explicit SortedRows(const ListOrder &order);

    // Copies the row's six cells. Throws std::length_error past 4 GiB of
    // text (the index holds 32-bit places).
    void add(const Utf8Row &row);

    size_t size() const { return m_rows; }

    // Puts the rows in the order, stably, as a list grid's sort does. The
    // keys are made here, from the rows, rather than as the rows come: the
    // index then takes its memory once the computation has freed its own.
    void sort();

    // Keeps the first `rows` rows.
    void truncate(size_t rows);

    // The cells of the row at `place` in the order, once sorted; valid while
    // this object is unchanged.
    Utf8Row row(size_t place) const;

    // Asks the processor to fetch the cells of the row at `place` ahead of
    // row(): after a sort the rows are read in an order the cache cannot
    // guess. Nothing for a place past the end.
    void prefetch(size_t place) const
    {
        if (place < m_items.size())
            __builtin_prefetch(m_bytes.data() + m_items[place].row);
    }

private:
    ListOrder m_order;
    std::string m_point;          // the user's decimal separator, UTF-8
    PodBuffer<char> m_bytes;      // each row's cells, each after its length
    size_t m_rows = 0;
    PodBuffer<SortItem> m_items;  // once sorted: each row's key and where its cells start
};

} // namespace velk
