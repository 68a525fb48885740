// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of a list grid, as a Qt table model with no item object per
// cell, so that a list of 200,000 summits fills, sorts and scrolls quickly.
//
// The cells are kept as UTF-8 text in one growing block (the arena), with a
// flat table of (offset, length) references, row by row. A cell costs 8
// bytes plus its text, and no object of its own: a list of 200,000 rows is
// filled, sorted and emptied without a million small allocations. Writing a
// cell appends its new text and leaves the old bytes unused; the arena is
// compacted when more than half of it is unused. Row moves (sort) move only
// references. Cutting the rows keeps the memory, so the next list of a
// similar size fills pages that are already there.
//
// Row 0 holds the column titles: it shows in the title font on the button
// colour, and as the horizontal header's titles.
//
// A filter narrows the rows a view sees to those whose chosen columns hold
// a text (the titles always stay). The rows then count and read as the
// rows shown. While updates are suspended (a list being filled or sorted)
// the filter is set aside and every stored row counts; resuming applies it
// again, so a fill numbers and sorts the whole list.
#pragma once

#include "core/lists/cellsort.h"
#include "core/lists/podbuffer.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velk {

// How a column's cells are shown: text left-aligned; numbers right-aligned;
// a ratio right-aligned and to four significant figures (the cell keeps its
// full text for copying, printing and export).
enum class ColumnDisplay { Text, Number, Ratio };

class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setColumnDisplay(int column, ColumnDisplay display);
    ColumnDisplay columnDisplay(int column) const;
    // A ratio's text as shown: four significant figures, in the locale's
    // decimal point; a text that is no number is shown as it is.
    static QString RatioShown(std::string_view text);

    // Keeps only the rows whose cells in `columns` contain `text`, letter
    // case aside; an empty text shows every row.
    void setFilter(const QString &text, const std::vector<int> &columns);
    QString filterText() const { return m_filterText; }
    // The rows stored, whatever the filter shows.
    int storedRowCount() const { return m_rows; }

    // The columns from `count` on are shown beside the list for reading
    // only: copying and printing take the first `count` (every column when
    // never set, or set below 0).
    void setOwnColumnCount(int count) { m_ownColumns = count; }
    int ownColumnCount() const
    {
        return m_ownColumns < 0 ? m_columns : std::min(m_ownColumns, m_columns);
    }

    // Growing adds empty rows or columns; shrinking cuts them at the end.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    // Room for `rows` rows and about `textBytesPerRow` bytes of their
    // text each, so that appending them moves neither the table nor the
    // arena (each move copies the whole block into fresh memory).
    void reserveRows(int rows, size_t textBytesPerRow = 0);
    // As reserveRows, with room to sort them too, and every byte of that
    // room written once now: the system maps a block's pages at their first
    // write, which on some machines costs more than filling the list. For
    // idle time before a list is expected.
    void prepareRows(int rows, size_t textBytesPerRow);

    // A cell's text (row and column must lie inside the grid). cellUtf8
    // reads it in place and stays valid until the grid next changes.
    QString cell(int row, int column) const;
    std::string_view cellUtf8(int row, int column) const
    {
        const size_t stored = m_filterOn ? m_shown[size_t(row)] : size_t(row);
        const CellRef ref = m_refs[stored * size_t(m_columns) + size_t(column)];
        return std::string_view(m_text.data() + ref.offset, ref.length);
    }
    // Writes outside the grid are ignored.
    void setCell(int row, int column, const QString &text);
    void setCellUtf8(int row, int column, std::string_view text);
    void clearCells();
    // Appends a whole row in one step, its bytes copied as they are (cells
    // beyond columnCount() are ignored, missing ones are empty).
    void appendRowUtf8(const std::string_view *cells, int count);

    // Stable sort of rows [first, rowCount()) by the cells of `column`.
    void sortRows(int first, int column, SortKind kind, Qt::SortOrder order);

    // While updates are suspended the model tells its views nothing; resuming
    // resets the views once.
    void setUpdatesSuspended(bool suspended);
    bool updatesSuspended() const { return m_suspended; }

    // The font of the title row: bold in a narrow face, so that each title
    // fits the width its column has at the window's design size.
    static QFont titleFont();

private:
    class FilterPause;
    struct CellRef {
        uint32_t offset;
        uint32_t length;
    };

    void changed(int row, int column);
    void beginRowChange(bool insert, int first, int last);
    void endRowChange(bool insert);
    CellRef store(std::string_view text);
    void replace(CellRef &ref, std::string_view text);
    bool inArena(const char *p) const
    {
        return m_text.data() && p >= m_text.data() && p < m_text.data() + m_text.size();
    }
    void dropCells(size_t from, size_t count);  // counts their text as unused
    void cutRows(int rows);
    void compactIfWasteful();
    void compact();
    void appendRowBytes(const std::string_view *cells, int count);
    size_t storedRow(int row) const { return m_filterOn ? m_shown[size_t(row)] : size_t(row); }
    // The stored rows the filter lets through, into m_shown.
    void applyFilter();
    bool rowMatches(size_t stored, const QByteArray &lowered) const;

    // Sorting: the order in which the rows from `first` on are to stand
    // (m_sortOrder[i] is the row, counted from `first`, that goes to place i).
    void numericOrder(int first, int column, Qt::SortOrder order);
    void genericOrder(int first, int column, Qt::SortOrder order);
    void permuteRows(int first);
    void reportSortedRows(int first);

    PodBuffer<char> m_text;      // the arena: cell texts, UTF-8
    PodBuffer<CellRef> m_refs;   // row-major, m_rows * m_columns
    size_t m_unused = 0;         // bytes of the arena no cell refers to
    PodBuffer<SortItem> m_sortItems, m_sortSpare;  // kept for the next sort
    PodBuffer<uint32_t> m_sortOrder;
    int m_rows = 0;
    int m_columns = 0;
    int m_ownColumns = -1;
    bool m_suspended = false;
    bool m_dirty = false;
    std::vector<ColumnDisplay> m_display;
    QString m_filterText;
    std::vector<int> m_filterColumns;
    bool m_filterOn = false;        // m_shown maps the rows
    PodBuffer<uint32_t> m_shown;    // stored row of each row shown
};

} // namespace velk
