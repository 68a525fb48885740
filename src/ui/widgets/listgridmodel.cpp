// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/listgridmodel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velk {

namespace {

// Cells refer to their text by 32-bit offset and length.
constexpr size_t kArenaLimit = std::numeric_limits<uint32_t>::max();

// The view borrows the array's bytes without copying them, so it is valid only while that
// QByteArray lives; callers keep the array in a local for as long as they use the view.
std::string_view utf8View(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// memcpy for the short texts of cells, without a library call for each.
inline void copyBytes(char *to, const char *from, size_t n)
{
    // Texts of up to 16 bytes are copied with at most four fixed-size moves. Both words are read
    // before either is written. For n = 11, the first word covers bytes 0 to 7 and the second
    // covers bytes 3 to 10, so bytes 3 to 7 are written twice with the same values.
    if (n <= 16) {
        if (n >= 8) {
            uint64_t a, b;  // two overlapping words cover 8 to 16 bytes
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + n - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + n - 8, &b, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, from, 4);
            std::memcpy(&b, from + n - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + n - 4, &b, 4);
        } else {
            // For 0 to 3 bytes, a plain loop is used; with n = 0 it copies nothing.
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        }
        return;
    }
    std::memcpy(to, from, n);
}

} // namespace

// Set aside while a structural change runs on a filtered model: the change
// works on the stored rows, and the views are reset once afterwards, with
// the filter applied again.
class ListGridModel::FilterPause {
public:
    // The pause acts only when a filter is on and updates are not already suspended. A pause
    // nested inside another, such as a recursive appendRowUtf8 call, therefore does nothing, and
    // only the outermost pause resumes updates and resets the views.
    explicit FilterPause(ListGridModel &model)
        : m_model(model), m_active(model.m_filterOn && !model.m_suspended)
    {
        if (m_active)
            m_model.setUpdatesSuspended(true);
    }
    ~FilterPause()
    {
        if (m_active)
            m_model.setUpdatesSuspended(false);
    }
    // A copy would resume updates a second time when it is destroyed, so copying is not allowed.
    FilterPause(const FilterPause &) = delete;
    FilterPause &operator=(const FilterPause &) = delete;

private:
    ListGridModel &m_model;
    bool m_active;
};

ListGridModel::ListGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int ListGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With a filter on, rows are counted from the shown list; otherwise every stored row counts.
    // Suspending updates turns m_filterOn off, so while paused this is the stored count.
    return m_filterOn ? int(m_shown.size()) : m_rows;
}

int ListGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListGridModel::data(const QModelIndex &index, int role) const
{
    // While updates are suspended a view may still hold indexes beyond the
    // current size, so every index is checked.
    const int row = index.row(), column = index.column();
    if (!index.isValid() || row >= rowCount() || column >= m_columns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Ratio columns are shown through RatioShown of the raw UTF-8 text. The title row is
        // excluded so that titles stay plain text.
        if (row > 0 && columnDisplay(column) == ColumnDisplay::Ratio)
            return RatioShown(cellUtf8(row, column));
        return cell(row, column);
    case Qt::TextAlignmentRole:
        // Every column that is not Text is right-aligned, except in the title row, which takes the
        // default alignment.
        if (row > 0 && columnDisplay(column) != ColumnDisplay::Text)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if (row == 0)
            return titleFont();
        return {};
    case Qt::BackgroundRole:
        if (row == 0)
            return QApplication::palette().button();
        return {};
    default:
        return {};
    }
}

// Whether the narrow family is installed is looked up only once, through the function-local
// statics. Without it, the application font is semi-condensed instead. Both variants are bold.
QFont ListGridModel::titleFont()
{
    static const QString narrow = QStringLiteral("Liberation Sans Narrow");
    static const bool haveNarrow = QFontDatabase::families().contains(narrow);
    QFont font = QApplication::font();
    if (haveNarrow)
        font.setFamily(narrow);
    else
        font.setStretch(QFont::SemiCondensed);
    font.setBold(true);
    return font;
}

QString ListGridModel::cell(int row, int column) const
{
    const std::string_view text = cellUtf8(row, column);
    // The stored UTF-8 is decoded again on every call; no QString is kept per cell.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void ListGridModel::changed(int row, int column)
{
    // While updates are suspended, no signal is sent: the cell only marks the model dirty, and the
    // reset that follows on resuming covers it.
    if (m_suspended) {
        m_dirty = true;
        return;
    }
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void ListGridModel::beginRowChange(bool insert, int first, int last)
{
    // This must pair with endRowChange, and m_suspended must not change between the two calls, or
    // a begin would be left without its end.
    if (m_suspended)
        return;
    if (insert)
        beginInsertRows({}, first, last);
    else
        beginRemoveRows({}, first, last);
}

void ListGridModel::endRowChange(bool insert)
{
    if (m_suspended)
        m_dirty = true;
    else if (insert)
        endInsertRows();
    else
        endRemoveRows();
}

// ---------------------------------------------------------------------------
// The arena

ListGridModel::CellRef ListGridModel::store(std::string_view text)
{
    // An empty text takes no arena bytes; {0, 0} is the empty reference.
    if (text.empty())
        return {0, 0};
    // The test is written as a subtraction so that the size of the arena plus the size of the text
    // cannot overflow. Compaction is tried once; if the text still does not fit, the cell is left
    // empty.
    if (text.size() > kArenaLimit - m_text.size()) {
        compact();
        if (text.size() > kArenaLimit - m_text.size())
            return {0, 0};  // over 4 GB of text in one grid: the cell stays empty
    }
    // After the check, the end of the arena is at most kArenaLimit, so the offset fits in 32 bits.
    const uint32_t offset = uint32_t(m_text.size());
    copyBytes(m_text.appendUninitialised(text.size()), text.data(), text.size());
    return {offset, uint32_t(text.size())};
}

void ListGridModel::replace(CellRef &ref, std::string_view text)
{
    if (inArena(text.data())) {
        // The text is another cell's: the arena may move while it grows.
        const std::string copy(text);
        replace(ref, copy);
        return;
    }
    // The old text becomes unused bytes that stay in the arena until a compaction. compact sizes
    // its block as the arena size minus the unused bytes, so this reference must not still point
    // at those bytes if store calls it.
    m_unused += ref.length;
    ref = {0, 0};  // the cell holds nothing while the arena may be compacted
    ref = store(text);
}

void ListGridModel::dropCells(size_t from, size_t count)
{
    // The dropped cells' bytes are only counted as unused here; the caller removes the references
    // afterwards.
    const CellRef *refs = m_refs.data() + from;
    for (size_t i = 0; i < count; ++i)
        m_unused += refs[i].length;
}

void ListGridModel::compactIfWasteful()
{
    if (m_unused == m_text.size()) {
        // Nothing is in use: start again at the front, keeping the memory.
        m_text.clear();
        m_unused = 0;
    } else if (m_unused > m_text.size() / 2 && m_unused > 4096) {
        compact();
    }
}

void ListGridModel::compact()
{
    if (m_unused == 0)
        return;
    // The texts in use, in row order, into a block of their own, then back
    // to the front of the arena (whose memory stays in use).
    const size_t used = m_text.size() - m_unused;
    // At least one byte is allocated, even when no cell holds text.
    std::unique_ptr<char[]> packed(new char[used ? used : 1]);
    size_t at = 0;
    CellRef *refs = m_refs.data();
    for (size_t i = 0, n = m_refs.size(); i < n; ++i) {
        CellRef &ref = refs[i];
        // Every empty cell ends up as {0, 0}, whatever offset it had before.
        if (ref.length == 0) {
            ref.offset = 0;
            continue;
        }
        // Texts are packed in the order of the references, row by row, and each reference gets its
        // new offset.
        std::memcpy(packed.get() + at, m_text.data() + ref.offset, ref.length);
        ref.offset = uint32_t(at);
        at += ref.length;
    }
    m_text.clear();
    if (at > 0)
        std::memcpy(m_text.appendUninitialised(at), packed.get(), at);
    m_unused = 0;
}

// ---------------------------------------------------------------------------
// Rows, columns and cells

void ListGridModel::setRowCount(int rows)
{
    const FilterPause pause(*this);
    rows = std::max(rows, 0);
    if (rows == m_rows)
        return;
    const bool insert = rows > m_rows;
    // Going from 3 rows to 5 inserts rows 3 to 4; going from 5 rows to 2 removes rows 2 to 4.
    beginRowChange(insert, std::min(rows, m_rows), std::max(rows, m_rows) - 1);
    if (insert) {
        m_refs.resize(size_t(rows) * size_t(m_columns));
        m_rows = rows;
    } else {
        cutRows(rows);
    }
    endRowChange(insert);
}

void ListGridModel::cutRows(int rows)
{
    const size_t kept = size_t(rows) * size_t(m_columns);
    const size_t dropped = m_refs.size() - kept;
    // For example, cutting 100000 rows of 5 columns down to 1 row sums 5 lengths instead of
    // 499995.
    if (kept < dropped) {
        // Cutting a long list to its titles: count what stays instead.
        size_t used = 0;
        for (size_t i = 0; i < kept; ++i)
            used += m_refs[i].length;
        // Every byte not held by a kept cell counts as unused, including bytes that were already
        // unused.
        m_unused = m_text.size() - used;
    } else {
        dropCells(kept, dropped);
    }
    m_refs.resize(kept);
    m_rows = rows;
    compactIfWasteful();
}

void ListGridModel::setColumnCount(int columns)
{
    const FilterPause pause(*this);
    columns = std::max(columns, 0);
    if (columns == m_columns)
        return;
    const bool grow = columns > m_columns;
    if (!m_suspended) {
        if (grow)
            beginInsertColumns({}, m_columns, columns - 1);
        else
            beginRemoveColumns({}, columns, m_columns - 1);
    }
    // The references are laid out row-major, so a change in the column count changes each row's
    // stride and the buffer is rebuilt row by row. Going from 3 columns to 2, each row keeps its
    // first two references, and the third cell's bytes are counted as unused.
    PodBuffer<CellRef> refs;
    refs.resize(size_t(m_rows) * size_t(columns));
    const int keep = std::min(columns, m_columns);
    for (int r = 0; r < m_rows; ++r) {
        const size_t from = size_t(r) * size_t(m_columns);
        if (keep > 0)
            std::memcpy(static_cast<void *>(refs.data() + size_t(r) * size_t(columns)),
                        m_refs.data() + from, size_t(keep) * sizeof(CellRef));
        if (m_columns > keep)
            dropCells(from + size_t(keep), size_t(m_columns - keep));
    }
    m_refs.swap(refs);
    m_columns = columns;
    compactIfWasteful();
    if (m_suspended)
        m_dirty = true;
    else if (grow)
        endInsertColumns();
    else
        endRemoveColumns();
}

void ListGridModel::reserveRows(int rows, size_t textBytesPerRow)
{
    if (rows <= 0)
        return;
    m_refs.reserve(size_t(rows) * size_t(m_columns));
    // The division checks that rows × textBytesPerRow stays within the arena limit without
    // multiplying first; beyond that limit no text room is reserved.
    if (textBytesPerRow > 0 && textBytesPerRow <= kArenaLimit / size_t(rows))
        m_text.reserve(size_t(rows) * textBytesPerRow);  // the room of a whole list
}

void ListGridModel::prepareRows(int rows, size_t textBytesPerRow)
{
    if (rows <= 0)
        return;
    reserveRows(rows, textBytesPerRow);
    // The working buffers of the sort get room for the rows as well, so that a later sort of a
    // list this size has its space ready.
    m_sortItems.reserve(size_t(rows));
    m_sortSpare.reserve(size_t(rows));
    m_sortOrder.reserve(size_t(rows));
    m_refs.touchCapacity();
    m_text.touchCapacity();
    m_sortItems.touchCapacity();
    m_sortSpare.touchCapacity();
    m_sortOrder.touchCapacity();
}

void ListGridModel::setCell(int row, int column, const QString &text)
{
    // Bounds are checked before converting to UTF-8, so writes outside the grid cost no
    // conversion. Rows are counted among the shown rows when a filter is on.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return;
    const QByteArray utf8 = text.toUtf8();
    setCellUtf8(row, column, utf8View(utf8));
}

void ListGridModel::setCellUtf8(int row, int column, std::string_view text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return;
    // The reference is found through storedRow(row), because row counts shown rows when the list
    // is filtered.
    replace(m_refs[storedRow(row) * size_t(m_columns) + size_t(column)], text);
    compactIfWasteful();
    changed(row, column);
}

void ListGridModel::clearCells()
{
    const FilterPause pause(*this);
    // The references are emptied and then regrown to the same size, so no old reference is kept.
    // With every text gone, the arena is cleared outright rather than compacted.
    m_refs.resize(0);
    m_refs.resize(size_t(m_rows) * size_t(m_columns));
    m_text.clear();
    m_unused = 0;
    if (m_suspended)
        m_dirty = true;
    else if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
}

void ListGridModel::appendRowUtf8(const std::string_view *cells, int count)
{
    const FilterPause pause(*this);
    // Cells beyond the column count are ignored, and columns without a cell stay empty.
    const int n = std::clamp(count, 0, m_columns);
    for (int c = 0; c < n; ++c) {
        if (inArena(cells[c].data())) {
            // Texts of this grid's own cells: copied first, as the arena may move.
            std::vector<std::string> copies(cells, cells + n);
            std::vector<std::string_view> views(copies.begin(), copies.end());
            appendRowUtf8(views.data(), n);
            return;
        }
    }
    beginRowChange(true, m_rows, m_rows);
    appendRowBytes(cells, n);
    ++m_rows;
    endRowChange(true);
}

void ListGridModel::appendRowBytes(const std::string_view *cells, int n)
{
    size_t bytes = 0;
    for (int c = 0; c < n; ++c)
        bytes += cells[c].size();
    const size_t at = m_refs.size();
    CellRef *refs = m_refs.appendUninitialised(size_t(m_columns));
    for (int c = 0; c < m_columns; ++c)
        refs[c] = {0, 0};
    // If the row's total bytes fit within the 32-bit limit, the row's texts are written in one go.
    if (bytes <= std::numeric_limits<uint32_t>::max() - m_text.size()) {
        // The usual row: its texts one after another, copied in one go.
        uint32_t offset = uint32_t(m_text.size());
        char *out = m_text.appendUninitialised(bytes);
        for (int c = 0; c < n; ++c) {
            const std::string_view text = cells[c];
            copyBytes(out, text.data(), text.size());
            out += text.size();
            // An empty text keeps {0, 0}; the offset still advances by zero.
            if (!text.empty())
                refs[c] = {offset, uint32_t(text.size())};
            offset += uint32_t(text.size());
        }
        return;
    }
    // Near the arena's limit: cell by cell, compacting as needed. The row's
    // references are empty meanwhile, as compacting walks them all.
    for (int c = 0; c < n; ++c) {
        // store may compact the arena, which rewrites the offsets of earlier rows; this row's
        // references stay valid because they are written only after each store returns.
        const CellRef ref = store(cells[c]);
        m_refs[at + size_t(c)] = ref;
    }
}

// ---------------------------------------------------------------------------
// Sorting

void ListGridModel::sortRows(int first, int column, SortKind kind, Qt::SortOrder order)
{
    const FilterPause pause(*this);
    // A caller passes first = 1 to leave the title row in place. With fewer than two rows to sort,
    // nothing happens.
    first = std::max(first, 0);
    const int n = m_rows - first;
    if (n < 2 || column < 0 || column >= m_columns)
        return;
    if (kind == SortKind::Numeric)
        numericOrder(first, column, order);
    else
        genericOrder(first, column, order);

    const uint32_t *sorted = m_sortOrder.data();
    bool moved = false;
    // If the order is the identity, the rows already stand sorted, and neither layout signal is
    // sent.
    for (int i = 0; i < n && !moved; ++i)
        moved = sorted[i] != uint32_t(i);
    if (!moved)
        return;
    // The layout signal must come before the references move, so that views release their hold on
    // the old rows first.
    if (!m_suspended)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    permuteRows(first);
    if (m_suspended)
        m_dirty = true;
    else
        reportSortedRows(first);
}

void ListGridModel::numericOrder(int first, int column, Qt::SortOrder order)
{
    // The lists' own sort: the values as ordered bit patterns, sorted by
    // radix (stable, no comparisons). The working space stays with the
    // grid: the next list of the same size sorts in memory already mapped.
    const size_t n = size_t(m_rows - first);
    const QByteArray pointBytes = LocaleDecimalPointUtf8();
    const std::string_view point = utf8View(pointBytes);
    m_sortItems.resize(0);
    SortItem *items = m_sortItems.appendUninitialised(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = {NumericSortKey(cellUtf8(first + int(i), column), point, order), uint32_t(i)};
    // Each item carries its row relative to first; after the radix sort, those rows are read back
    // out as the new order.
    RadixSort(m_sortItems, m_sortSpare);
    m_sortOrder.resize(0);
    uint32_t *sorted = m_sortOrder.appendUninitialised(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = m_sortItems[i].row;
}

void ListGridModel::genericOrder(int first, int column, Qt::SortOrder order)
{
    const uint32_t n = uint32_t(m_rows - first);
    // The views point into the arena, which nothing writes to while the order is computed.
    std::vector<std::string_view> cells(n);
    for (uint32_t i = 0; i < n; ++i)
        cells[i] = cellUtf8(first + int(i), column);
    const QByteArray point = LocaleDecimalPointUtf8();
    m_sortOrder.resize(0);
    GenericSortOrder(cells.data(), n, utf8View(point), order, m_sortOrder.appendUninitialised(n));
}

// order[to] names the old row that goes to position to. For the order {2, 0, 1}, row 0 is held
// aside, position 0 gets old row 2, position 2 gets old row 1, and position 1 gets the held row 0.
// Each row is copied once, plus one hold per cycle.
void ListGridModel::permuteRows(int first)
{
    // The rows' references move in place by following the cycles of the
    // order; the texts stay where they are.
    const size_t n = size_t(m_rows - first);
    const uint32_t *order = m_sortOrder.data();
    const size_t columns = size_t(m_columns);
    const size_t rowBytes = columns * sizeof(CellRef);
    std::vector<bool> done(n, false);
    std::vector<CellRef> held(columns);
    CellRef *base = m_refs.data() + size_t(first) * columns;
    for (size_t start = 0; start < n; ++start) {
        if (done[start] || order[start] == start) {
            done[start] = true;
            continue;
        }
        std::memcpy(held.data(), base + start * columns, rowBytes);
        size_t to = start;
        for (;;) {
            done[to] = true;
            const size_t from = order[to];
            if (from == start) {
                std::memcpy(base + to * columns, held.data(), rowBytes);
                break;
            }
            std::memcpy(base + to * columns, base + from * columns, rowBytes);
            to = from;
        }
    }
}

void ListGridModel::reportSortedRows(int first)
{
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        const int n = m_rows - first;
        // newRow is the inverse of the order. For {2, 0, 1} it is {1, 2, 0}: an index at row first
        // + 0 moves to row first + 1. Rows above first, such as the title row, keep their index.
        std::vector<int> newRow(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            newRow[m_sortOrder[size_t(i)]] = i;
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &i : before) {
            const int r = i.row() >= first ? first + newRow[size_t(i.row() - first)] : i.row();
            after.append(index(r, i.column()));
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListGridModel::setUpdatesSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    if (suspended) {
        // The stored rows count until the filter is applied again.
        m_dirty = m_filterOn;
        m_filterOn = false;
        m_shown.resize(0);
        return;
    }
    // Resuming resets the views around applyFilter when anything changed while suspended or when a
    // filter text is set.
    if (m_dirty || !m_filterText.isEmpty()) {
        m_dirty = false;
        beginResetModel();
        applyFilter();
        endResetModel();
    }
}

} // namespace velk
