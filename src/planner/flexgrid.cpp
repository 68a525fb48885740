#include "planner/flexgrid.h"

#include "widgets/twips.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <string>

namespace velk {

namespace {

constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212
constexpr std::string_view kInfinity = "\xE2\x88\x9E";   // U+221E ∞

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view utf8View(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// The user's decimal separator as UTF-8 (one character, else ".").
QByteArray localePointUtf8()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QByteArray(".") : point.toUtf8();
}

// Stable ascending sort of (key, row) pairs by key: least significant digit
// first, 11 bits a pass, passes where every key has the same digit skipped.
// `spare` is working space of the same size; the result is left in `items`.
void radixSort(PodBuffer<FlexGridModel::SortItem> &items, PodBuffer<FlexGridModel::SortItem> &spare)
{
    using Item = FlexGridModel::SortItem;
    constexpr int kBits = 11;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr size_t kBuckets = size_t(1) << kBits;
    const size_t n = items.size();
    std::vector<uint32_t> counts(kPasses * kBuckets, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t key = items[i].key;
        for (int p = 0; p < kPasses; ++p)
            ++counts[size_t(p) * kBuckets + ((key >> (p * kBits)) & (kBuckets - 1))];
    }

    spare.resize(0);
    spare.appendUninitialised(n);
    for (int p = 0; p < kPasses; ++p) {
        uint32_t *count = &counts[size_t(p) * kBuckets];
        const uint64_t first = (items[0].key >> (p * kBits)) & (kBuckets - 1);
        if (count[first] == n)
            continue;  // the same digit everywhere: this pass changes nothing
        uint32_t sum = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            const uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        const Item *from = items.data();
        Item *to = spare.data();
        for (size_t i = 0; i < n; ++i)
            to[count[(from[i].key >> (p * kBits)) & (kBuckets - 1)]++] = from[i];
        items.swap(spare);
    }
}

// memcpy for the short texts of cells, without a library call for each.
inline void copyBytes(char *to, const char *from, size_t n)
{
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
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        }
        return;
    }
    std::memcpy(to, from, n);
}

// A double as an unsigned key in the same order (-0 and 0 alike).
uint64_t orderedBits(double value)
{
    if (value == 0)
        value = 0;  // -0 counts as 0
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

} // namespace

// ---------------------------------------------------------------------------
// FlexGridModel

FlexGridModel::FlexGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    // While updates are suspended a view may still hold indexes beyond the
    // current size, so every index is checked.
    const int row = index.row(), col = index.column();
    if (!index.isValid() || row >= m_rows || col >= m_cols)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(row, col);
    case Qt::FontRole:
        if (row == 0)
            return FlexGrid::TitleFont();
        return {};
    case Qt::BackgroundRole:
        if (row == 0)
            return QApplication::palette().button();
        return {};
    default:
        return {};
    }
}

QString FlexGridModel::cell(int row, int col) const
{
    const std::string_view text = cellUtf8(row, col);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void FlexGridModel::changed(int row, int col)
{
    if (m_suspended) {
        m_dirty = true;
        return;
    }
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

// ---------------------------------------------------------------------------
// The arena

FlexGridModel::CellRef FlexGridModel::store(std::string_view text)
{
    if (text.empty())
        return {0, 0};
    constexpr size_t kLimit = std::numeric_limits<uint32_t>::max();
    if (text.size() > kLimit - m_text.size()) {
        compact();
        if (text.size() > kLimit - m_text.size())
            return {0, 0};  // over 4 GB of text in one grid: the cell stays empty
    }
    const uint32_t offset = uint32_t(m_text.size());
    copyBytes(m_text.appendUninitialised(text.size()), text.data(), text.size());
    return {offset, uint32_t(text.size())};
}

void FlexGridModel::replace(CellRef &ref, std::string_view text)
{
    if (inArena(text.data())) {
        // The text is another cell's: the arena may move while it grows.
        const std::string copy(text);
        replace(ref, copy);
        return;
    }
    m_unused += ref.length;
    ref = {0, 0};  // the cell holds nothing while the arena may be compacted
    ref = store(text);
}

void FlexGridModel::dropCells(size_t from, size_t count)
{
    const CellRef *refs = m_refs.data() + from;
    for (size_t i = 0; i < count; ++i)
        m_unused += refs[i].length;
}

void FlexGridModel::compactIfWasteful()
{
    if (m_unused == m_text.size()) {
        // Nothing is in use: start again at the front, keeping the memory.
        m_text.clear();
        m_unused = 0;
    } else if (m_unused > m_text.size() / 2 && m_unused > 4096) {
        compact();
    }
}

void FlexGridModel::compact()
{
    if (m_unused == 0)
        return;
    // The texts in use, in row order, into a block of their own, then back
    // to the front of the arena (whose memory stays in use).
    const size_t used = m_text.size() - m_unused;
    std::unique_ptr<char[]> packed(new char[used ? used : 1]);
    size_t at = 0;
    CellRef *refs = m_refs.data();
    for (size_t i = 0, n = m_refs.size(); i < n; ++i) {
        CellRef &ref = refs[i];
        if (ref.length == 0) {
            ref.offset = 0;
            continue;
        }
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

void FlexGridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_rows)
        return;
    const size_t cols = size_t(m_cols);
    if (rows < m_rows) {
        if (!m_suspended)
            beginRemoveRows({}, rows, m_rows - 1);
        const size_t kept = size_t(rows) * cols;
        const size_t dropped = m_refs.size() - kept;
        if (kept < dropped) {
            // Cutting a long list to its titles: count what stays instead.
            size_t used = 0;
            for (size_t i = 0; i < kept; ++i)
                used += m_refs[i].length;
            m_unused = m_text.size() - used;
        } else {
            dropCells(kept, dropped);
        }
        m_refs.resize(kept);
        m_rows = rows;
        compactIfWasteful();
        if (m_suspended)
            m_dirty = true;
        else
            endRemoveRows();
        return;
    }
    if (!m_suspended)
        beginInsertRows({}, m_rows, rows - 1);
    m_refs.resize(size_t(rows) * cols);
    m_rows = rows;
    if (m_suspended)
        m_dirty = true;
    else
        endInsertRows();
}

void FlexGridModel::setCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_cols)
        return;
    const bool signal = !m_suspended;
    if (signal) {
        if (cols > m_cols)
            beginInsertColumns({}, m_cols, cols - 1);
        else
            beginRemoveColumns({}, cols, m_cols - 1);
    }
    PodBuffer<CellRef> refs;
    refs.resize(size_t(m_rows) * size_t(cols));
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < m_rows; ++r) {
        const size_t from = size_t(r) * size_t(m_cols);
        if (keep > 0)
            std::memcpy(static_cast<void *>(refs.data() + size_t(r) * size_t(cols)),
                        m_refs.data() + from, size_t(keep) * sizeof(CellRef));
        if (m_cols > keep)
            dropCells(from + size_t(keep), size_t(m_cols - keep));
    }
    m_refs.swap(refs);
    const bool grew = cols > m_cols;
    m_cols = cols;
    compactIfWasteful();
    if (!signal)
        m_dirty = true;
    else if (grew)
        endInsertColumns();
    else
        endRemoveColumns();
}

void FlexGridModel::setCell(int row, int col, const QString &text)
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return;
    const QByteArray utf8 = text.toUtf8();
    setCellUtf8(row, col, utf8View(utf8));
}

void FlexGridModel::setCellUtf8(int row, int col, std::string_view text)
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return;
    replace(m_refs[size_t(row) * size_t(m_cols) + size_t(col)], text);
    compactIfWasteful();
    changed(row, col);
}

void FlexGridModel::insertRow(int index, const QString &firstCell)
{
    if (index < 0 || index > m_rows)
        index = m_rows;
    if (!m_suspended)
        beginInsertRows({}, index, index);
    m_refs.insertZeros(size_t(index) * size_t(m_cols), size_t(m_cols));
    ++m_rows;
    if (m_cols > 0) {
        const QByteArray utf8 = firstCell.toUtf8();
        m_refs[size_t(index) * size_t(m_cols)] = store(utf8View(utf8));
    }
    if (m_suspended)
        m_dirty = true;
    else
        endInsertRows();
}

void FlexGridModel::removeRow(int index)
{
    if (index < 0 || index >= m_rows)
        return;
    if (!m_suspended)
        beginRemoveRows({}, index, index);
    const size_t at = size_t(index) * size_t(m_cols);
    dropCells(at, size_t(m_cols));
    m_refs.erase(at, size_t(m_cols));
    --m_rows;
    compactIfWasteful();
    if (m_suspended)
        m_dirty = true;
    else
        endRemoveRows();
}

void FlexGridModel::clearCells()
{
    m_refs.resize(0);
    m_refs.resize(size_t(m_rows) * size_t(m_cols));
    m_text.clear();
    m_unused = 0;
    if (m_suspended)
        m_dirty = true;
    else if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::DisplayRole});
}

void FlexGridModel::appendRow(const QString *cells, int count)
{
    const int n = std::clamp(count, 0, m_cols);
    QVarLengthArray<QByteArray, 16> utf8(n);
    QVarLengthArray<std::string_view, 16> views(n);
    for (int c = 0; c < n; ++c) {
        utf8[c] = cells[c].toUtf8();
        views[c] = utf8View(utf8[c]);
    }
    appendRowUtf8(views.data(), n);
}

void FlexGridModel::appendRowUtf8(const std::string_view *cells, int count)
{
    const int n = std::clamp(count, 0, m_cols);
    for (int c = 0; c < n; ++c) {
        if (inArena(cells[c].data())) {
            // Texts of this grid's own cells: copied first, as the arena may move.
            std::vector<std::string> copies(cells, cells + n);
            std::vector<std::string_view> views(copies.begin(), copies.end());
            appendRowUtf8(views.data(), n);
            return;
        }
    }
    if (!m_suspended)
        beginInsertRows({}, m_rows, m_rows);
    size_t bytes = 0;
    for (int c = 0; c < n; ++c)
        bytes += cells[c].size();
    const size_t at = m_refs.size();
    CellRef *refs = m_refs.appendUninitialised(size_t(m_cols));
    for (int c = 0; c < m_cols; ++c)
        refs[c] = {0, 0};
    if (bytes <= std::numeric_limits<uint32_t>::max() - m_text.size()) {
        // The usual row: its texts one after another, copied in one go.
        uint32_t offset = uint32_t(m_text.size());
        char *out = m_text.appendUninitialised(bytes);
        for (int c = 0; c < n; ++c) {
            const std::string_view text = cells[c];
            copyBytes(out, text.data(), text.size());
            out += text.size();
            if (!text.empty())
                refs[c] = {offset, uint32_t(text.size())};
            offset += uint32_t(text.size());
        }
    } else {
        // Near the arena's limit: cell by cell, compacting as needed. The
        // row's references are empty meanwhile, as compacting walks them all.
        for (int c = 0; c < n; ++c) {
            const CellRef ref = store(cells[c]);
            m_refs[at + size_t(c)] = ref;
        }
    }
    ++m_rows;
    if (m_suspended)
        m_dirty = true;
    else
        endInsertRows();
}

void FlexGridModel::reserveRows(int rows)
{
    if (rows > 0)
        m_refs.reserve(size_t(rows) * size_t(m_cols));
}

// ---------------------------------------------------------------------------
// Sorting

bool FlexGridModel::parseNumber(const QString &text, double *value)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray point = localePointUtf8();
    return parseNumberUtf8(utf8View(utf8), utf8View(point), value);
}

bool FlexGridModel::parseNumberUtf8(std::string_view text, std::string_view localePoint,
                                    double *value)
{
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    while (end > p && isBlank(end[-1]))
        --end;
    if (p == end)
        return false;
    auto startsWith = [&](std::string_view s) {
        return size_t(end - p) >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
    };

    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    } else if (startsWith(kMinusSign)) {
        negative = true;
        p += kMinusSign.size();
    }
    if (std::string_view(p, size_t(end - p)) == kInfinity) {
        *value = negative ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
        return true;
    }

    // The usual cell, a plain decimal of at most 15 digits: its digits as a
    // whole number, exact in a double, divided by an exact power of ten,
    // which rounds once, correctly, as reading the text in full would.
    {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char *q = p;
        uint64_t whole = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        for (; q < end && digits <= 15; ++q) {
            if (*q >= '0' && *q <= '9') {
                whole = whole * 10 + uint64_t(*q - '0');
                ++digits;
                decimals += point;
            } else if ((*q == '.' || (localePoint.size() == 1 && *q == localePoint[0]))
                       && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (q == end && digits > 0 && digits <= 15) {
            const double v = double(whole) / kPow10[decimals];
            *value = negative ? -v : v;
            return true;
        }
    }

    // Copy the plain ASCII form into a buffer: digits, one decimal point,
    // an optional exponent. Anything else makes the text no number.
    char buffer[64];
    size_t n = 0;
    int digits = 0;
    bool point = false;
    bool negativeExponent = false;
    while (p < end) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            ++digits;
            if (n >= sizeof buffer)
                return false;  // absurdly long: treated as text
            buffer[n++] = c;
            ++p;
            continue;
        }
        if (point)
            break;
        if (c == '.') {
            ++p;
        } else if (!localePoint.empty() && startsWith(localePoint)) {
            p += localePoint.size();
        } else {
            break;
        }
        point = true;
        if (n < sizeof buffer)
            buffer[n++] = '.';
    }
    if (digits == 0)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        if (n < sizeof buffer)
            buffer[n++] = 'e';
        ++p;
        if (p < end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            if (n < sizeof buffer)
                buffer[n++] = *p;
            ++p;
        }
        int expDigits = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++expDigits)
            if (n < sizeof buffer)
                buffer[n++] = *p;
        if (expDigits == 0)
            return false;
    }
    if (p != end || n >= sizeof buffer)
        return false;

    double v = 0;
    const auto result = std::from_chars(buffer, buffer + n, v);
    if (result.ec == std::errc::result_out_of_range)
        v = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    else if (result.ec != std::errc() || result.ptr != buffer + n)
        return false;
    *value = negative ? -v : v;
    return true;
}

void FlexGridModel::sortRows(int first, int c1, int c2, bool numeric, bool descending)
{
    first = std::max(first, 0);
    if (c1 > c2)
        std::swap(c1, c2);
    c1 = std::max(c1, 0);
    c2 = std::min(c2, m_cols - 1);
    const int n = m_rows - first;
    if (n < 2 || c1 > c2)
        return;
    const int k = c2 - c1 + 1;
    const QByteArray pointBytes = localePointUtf8();
    const std::string_view point = utf8View(pointBytes);

    // Each key cell is parsed once, here, and not again per comparison.
    struct Key {
        double value;     // in a numeric sort a text counts as 0
        bool isNumber;
    };
    auto keyOf = [point](std::string_view text) {
        Key key{0, false};
        key.isNumber = parseNumberUtf8(text, point, &key.value);
        if (!key.isNumber)
            key.value = 0;
        return key;
    };
    // Three-way comparison of two key cells. Generic: numbers compare as
    // numbers, texts as texts (UTF-8 bytes compare in code point order),
    // and numbers come before texts, which keeps the order consistent
    // however numbers and texts mix.
    auto compareKeys = [numeric](const Key &a, std::string_view ta, const Key &b,
                                 std::string_view tb) {
        if (numeric || (a.isNumber && b.isNumber))
            return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
        if (a.isNumber != b.isNumber)
            return a.isNumber ? -1 : 1;
        const int c = ta.compare(tb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };

    // Stable: rows with equal keys keep their order, in both directions.
    // order[i] is the old row (counted from `first`) that lands at row i.
    m_sortOrder.resize(0);
    uint32_t *const order = m_sortOrder.appendUninitialised(size_t(n));
    if (numeric && k == 1) {
        // One numeric key, the lists' own sort: the values as ordered bit
        // patterns, sorted by radix (stable, no comparisons). Descending
        // uses the complemented patterns, so equal keys still keep their
        // order.
        // The working space stays with the grid: the next list of the same
        // size sorts in memory that is already mapped.
        m_sortItems.resize(0);
        SortItem *items = m_sortItems.appendUninitialised(size_t(n));
        for (int i = 0; i < n; ++i) {
            const uint64_t bits = orderedBits(keyOf(cellUtf8(first + i, c1)).value);
            items[i] = {descending ? ~bits : bits, uint32_t(i)};
        }
        radixSort(m_sortItems, m_sortSpare);
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = m_sortItems[size_t(i)].row;
    } else if (k == 1) {
        // One key column: sort the keys themselves, which is kinder to the
        // cache than looking them up per comparison.
        struct Item {  // 16 bytes: the sort's buffers stay small
            double value;
            uint32_t row;
            bool isNumber;
        };
        std::vector<Item> items(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Key key = keyOf(cellUtf8(first + i, c1));
            items[size_t(i)] = {key.value, uint32_t(i), key.isNumber};
        }
        auto less = [&](const Item &a, const Item &b) {
            const int c = compareKeys({a.value, a.isNumber}, cellUtf8(first + int(a.row), c1),
                                      {b.value, b.isNumber}, cellUtf8(first + int(b.row), c1));
            return descending ? c > 0 : c < 0;
        };
        std::stable_sort(items.begin(), items.end(), less);
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = items[size_t(i)].row;
    } else {
        std::vector<Key> keys(size_t(n) * k);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < k; ++j)
                keys[size_t(i) * k + j] = keyOf(cellUtf8(first + i, c1 + j));
        auto less = [&](uint32_t a, uint32_t b) {
            for (int j = 0; j < k; ++j) {
                const int c = compareKeys(keys[size_t(a) * k + j], cellUtf8(first + int(a), c1 + j),
                                          keys[size_t(b) * k + j], cellUtf8(first + int(b), c1 + j));
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        };
        std::iota(order, order + n, 0u);
        std::stable_sort(order, order + n, less);
    }

    bool moved = false;
    for (int i = 0; i < n && !moved; ++i)
        moved = order[size_t(i)] != uint32_t(i);
    if (!moved)
        return;

    if (!m_suspended)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Move the rows' references in place by following the cycles of the
    // order; the texts stay where they are.
    const size_t cols = size_t(m_cols);
    const size_t rowBytes = cols * sizeof(CellRef);
    std::vector<bool> done(size_t(n), false);
    std::vector<CellRef> held(cols);
    CellRef *base = m_refs.data() + size_t(first) * cols;
    for (size_t start = 0; start < size_t(n); ++start) {
        if (done[start] || order[start] == start) {
            done[start] = true;
            continue;
        }
        std::memcpy(held.data(), base + start * cols, rowBytes);
        size_t to = start;
        for (;;) {
            done[to] = true;
            const size_t from = order[to];
            if (from == start) {
                std::memcpy(base + to * cols, held.data(), rowBytes);
                break;
            }
            std::memcpy(base + to * cols, base + from * cols, rowBytes);
            to = from;
        }
    }

    if (m_suspended) {
        m_dirty = true;
        return;
    }
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> newRow(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            newRow[order[size_t(i)]] = i;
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

void FlexGridModel::setUpdatesSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    if (suspended) {
        m_dirty = false;
    } else if (m_dirty) {
        m_dirty = false;
        beginResetModel();
        endResetModel();
    }
}

// ---------------------------------------------------------------------------
// FlexGrid

namespace {

// Draws the title row's current cell like the other titles while it is the
// whole selection: a title is not something the user picked. A block the
// user selects across the titles (to copy them) shows as selected.
class TitleRowDelegate : public QStyledItemDelegate {
public:
    explicit TitleRowDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == 0 && m_grid->Row() == m_grid->RowSel()
            && m_grid->Col() == m_grid->ColSel())
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }

private:
    FlexGrid *m_grid;
};

} // namespace

QFont FlexGrid::TitleFont()
{
    // Titles are bold in a narrow face, so that each one fits the width its
    // column has at the window's design size.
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

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);

    // Row 0 carries the titles, so neither header is shown.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(TwipsToPixelsX(kDefaultColWidthTwips));
    // One height for every row keeps scrolling through a long list cheap.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeightForFont());

    setItemDelegate(new TitleRowDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setAutoScroll(false);  // the grid scrolls only to follow the user
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setDragEnabled(false);
    setSortingEnabled(false);

    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FlexGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &FlexGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &FlexGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &FlexGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &FlexGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &FlexGrid::structureChanged);
}

int FlexGrid::rowHeightForFont() const { return fontMetrics().height() + 6; }

void FlexGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(rowHeightForFont());
    QTableView::changeEvent(event);
}

void FlexGrid::structureChanged()
{
    if (m_colWidthTwips.size() > size_t(Cols()))
        m_colWidthTwips.resize(size_t(Cols()));
    applyColumnWidths();
    clampSelection();
    syncSelection();
}

void FlexGrid::setRows(int rows)
{
    m_model->setRows(rows);
    clampSelection();
    syncSelection();
}

void FlexGrid::setCols(int cols)
{
    m_model->setCols(cols);
    m_colWidthTwips.resize(size_t(m_model->cols()), -1);
    clampSelection();
    syncSelection();
}

void FlexGrid::clampSelection()
{
    const int lastRow = std::max(Rows() - 1, 0);
    const int lastCol = std::max(Cols() - 1, 0);
    m_row = std::clamp(m_row, 0, lastRow);
    m_rowSel = std::clamp(m_rowSel, 0, lastRow);
    m_col = std::clamp(m_col, 0, lastCol);
    m_colSel = std::clamp(m_colSel, 0, lastCol);
}

void FlexGrid::syncSelection()
{
    // While the grid does not redraw, the views do not know the model's
    // size; the selection is shown again when redrawing resumes.
    if (m_model->updatesSuspended())
        return;
    QItemSelectionModel *selection = selectionModel();
    if (Rows() == 0 || Cols() == 0) {
        selection->clear();
        return;
    }
    const QModelIndex current = m_model->index(m_row, m_col);
    const QModelIndex topLeft = m_model->index(std::min(m_row, m_rowSel), std::min(m_col, m_colSel));
    const QModelIndex bottomRight =
        m_model->index(std::max(m_row, m_rowSel), std::max(m_col, m_colSel));
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void FlexGrid::setRow(int row)
{
    m_row = m_rowSel = row;
    m_colSel = m_col;
    clampSelection();
    syncSelection();
}

void FlexGrid::setCol(int col)
{
    m_col = m_colSel = col;
    m_rowSel = m_row;
    clampSelection();
    syncSelection();
}

void FlexGrid::setRowSel(int row)
{
    m_rowSel = row;
    clampSelection();
    syncSelection();
}

void FlexGrid::setColSel(int col)
{
    m_colSel = col;
    clampSelection();
    syncSelection();
}

QString FlexGrid::Text() const { return TextMatrix(m_row, m_col); }

void FlexGrid::setText(const QString &text) { setTextMatrix(m_row, m_col, text); }

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return {};
    return m_model->cell(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    m_model->setCell(row, col, text);
}

void FlexGrid::AddItem(const QString &text, int index)
{
    m_model->insertRow(index, text);
    clampSelection();
    syncSelection();
}

void FlexGrid::RemoveItem(int index)
{
    m_model->removeRow(index);
    clampSelection();
    syncSelection();
}

void FlexGrid::Clear() { m_model->clearCells(); }

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || size_t(col) >= m_colWidthTwips.size() || m_colWidthTwips[size_t(col)] < 0)
        return kDefaultColWidthTwips;
    return m_colWidthTwips[size_t(col)];
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    if (m_colWidthTwips.size() < size_t(Cols()))
        m_colWidthTwips.resize(size_t(Cols()), -1);
    m_colWidthTwips[size_t(col)] = twips < 0 ? -1 : twips;
    horizontalHeader()->resizeSection(col, TwipsToPixelsX(ColWidth(col)));
}

void FlexGrid::applyColumnWidths()
{
    // A model reset gives every section the default size again.
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const int px = TwipsToPixelsX(ColWidth(c));
        if (header->sectionSize(c) != px)
            header->resizeSection(c, px);
    }
}

double FlexGrid::WidthTwips() const
{
    if (m_widthTwips >= 0 && size() == m_sizeSetPx)
        return m_widthTwips;
    return PixelsToTwipsX(width());
}

double FlexGrid::HeightTwips() const
{
    if (m_heightTwips >= 0 && size() == m_sizeSetPx)
        return m_heightTwips;
    return PixelsToTwipsY(height());
}

void FlexGrid::setSizeTwips(double width, double height)
{
    // A negative size (a window shrunk below the grid's margins) leaves an
    // empty grid rather than an invalid one.
    m_widthTwips = std::max(width, 0.0);
    m_heightTwips = std::max(height, 0.0);
    resize(TwipsToPixelsX(m_widthTwips), TwipsToPixelsY(m_heightTwips));
    m_sizeSetPx = size();
}

void FlexGrid::Sort(int mode)
{
    if (mode < 1 || mode > 4)
        return;
    // The selection model would otherwise track every selected row through
    // the reordering; the block is positional and is shown again afterwards.
    if (!m_model->updatesSuspended())
        selectionModel()->clear();
    m_model->sortRows(m_fixedRows, m_col, m_colSel, mode >= 3, mode == 2 || mode == 4);
    syncSelection();
}

void FlexGrid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (!on) {
        setUpdatesEnabled(false);
        m_model->setUpdatesSuspended(true);
        return;
    }
    m_model->setUpdatesSuspended(false);
    applyColumnWidths();
    clampSelection();
    syncSelection();
    setUpdatesEnabled(true);
}

void FlexGrid::noteMouse(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && index.row() < Rows() && index.column() < Cols()) {
        m_mouseRow = index.row();
        m_mouseCol = index.column();
    } else {
        m_mouseRow = m_mouseCol = -1;
    }
}

void FlexGrid::collapseTo(int row, int col, bool scroll)
{
    m_row = m_rowSel = row;
    m_col = m_colSel = col;
    clampSelection();
    syncSelection();
    if (scroll && !m_model->updatesSuspended() && Rows() > 0 && Cols() > 0)
        scrollTo(m_model->index(m_row, m_col));
}

void FlexGrid::extendTo(int row, int col, bool scroll)
{
    m_rowSel = row;
    m_colSel = col;
    clampSelection();
    syncSelection();
    if (scroll && !m_model->updatesSuspended() && Rows() > 0 && Cols() > 0)
        scrollTo(m_model->index(m_rowSel, m_colSel));
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    noteMouse(pos);
    event->accept();
    m_dragging = false;
    if (event->button() != Qt::LeftButton || m_mouseRow < 0)
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        extendTo(m_mouseRow, m_mouseCol, true);
    else
        collapseTo(m_mouseRow, m_mouseCol, true);
    m_dragging = true;
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || Rows() == 0 || Cols() == 0)
        return;
    // Beyond the edge of the cell area the block follows the nearest cell, so
    // dragging past the edge scrolls on.
    const QRect area = viewport()->rect();
    const QPoint pos(std::clamp(event->position().toPoint().x(), 0, std::max(area.width() - 1, 0)),
                     std::clamp(event->position().toPoint().y(), 0, std::max(area.height() - 1, 0)));
    int row = rowAt(pos.y());
    int col = columnAt(pos.x());
    if (row < 0)
        row = Rows() - 1;
    if (col < 0)
        col = Cols() - 1;
    if (row != m_rowSel || col != m_colSel)
        extendTo(row, col, true);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::RightButton: button = 2; break;
    case Qt::MiddleButton: button = 4; break;
    default: return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0)
                      | (mods & Qt::AltModifier ? 4 : 0);
    const QPoint pos = event->position().toPoint();
    emit MouseUp(button, shift, pos.x(), pos.y());
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // No editor opens and the view's own double-click handling is skipped.
    event->accept();
    noteMouse(event->position().toPoint());
    if (m_mouseRow < 0)
        return;
    setRow(m_mouseRow);
    emit DblClick();
}

int FlexGrid::pageRows() const
{
    const int rowHeight = std::max(verticalHeader()->defaultSectionSize(), 1);
    return std::max(viewport()->height() / rowHeight - 1, 1);
}

bool FlexGrid::navigationTarget(const QKeyEvent *event, int *row, int *col, bool *extend) const
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                              | Qt::MetaModifier);
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int lastRow = Rows() - 1;
    const int lastCol = Cols() - 1;

    if (event->key() == Qt::Key_A && ctrl && !shift) {
        *row = lastRow;  // the opposite corner; the caller starts at 0, 0
        *col = lastCol;
        *extend = true;
        return true;
    }
    // Shift moves the opposite corner of the block, otherwise the current
    // cell moves and takes the block with it.
    *extend = shift;
    int r = shift ? m_rowSel : m_row;
    int c = shift ? m_colSel : m_col;
    switch (event->key()) {
    case Qt::Key_Up: r = ctrl ? 0 : r - 1; break;
    case Qt::Key_Down: r = ctrl ? lastRow : r + 1; break;
    case Qt::Key_Left: c = ctrl ? 0 : c - 1; break;
    case Qt::Key_Right: c = ctrl ? lastCol : c + 1; break;
    case Qt::Key_PageUp: r -= pageRows(); break;
    case Qt::Key_PageDown: r += pageRows(); break;
    case Qt::Key_Home:
        c = 0;
        if (ctrl)
            r = 0;
        break;
    case Qt::Key_End:
        c = lastCol;
        if (ctrl)
            r = lastRow;
        break;
    default:
        return false;
    }
    *row = r;
    *col = c;
    return true;
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    int row = 0, col = 0;
    bool extend = false;
    if (!navigationTarget(event, &row, &col, &extend)) {
        // Not the grid's key: let the window have it (its menu shortcuts
        // are handled before the key reaches the grid).
        event->ignore();
        return;
    }
    event->accept();
    if (Rows() == 0 || Cols() == 0)
        return;
    if (event->key() == Qt::Key_A) {
        m_row = m_col = 0;
        extendTo(row, col, false);
    } else if (extend) {
        extendTo(row, col, true);
    } else {
        collapseTo(row, col, true);
    }
}

bool FlexGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The view would claim Copy and other standard keys for itself;
        // the grid claims only its navigation keys, so a window's Ctrl+C,
        // Ctrl+P or Ctrl+X menu entry still fires while the grid has focus.
        auto *key = static_cast<QKeyEvent *>(event);
        int row = 0, col = 0;
        bool extend = false;
        if (navigationTarget(key, &row, &col, &extend)) {
            key->accept();
            return true;
        }
        key->ignore();
        return false;
    }
    return QTableView::event(event);
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The grid's own tooltip, wherever the mouse is over the cells.
        auto *help = static_cast<QHelpEvent *>(event);
        if (toolTip().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QTableView::viewportEvent(event);
}

} // namespace velk
