#include "planner/flexgrid.h"

#include "planner/twips.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPalette>
#include <QToolTip>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace velk {

namespace {

// A copy without spare capacity: a list of 200,000 rows keeps 1.2 million
// cell texts, so slack left by string building adds up.
QString compact(const QString &text)
{
    if (text.capacity() - text.size() > 8)
        return QString(text.constData(), text.size());
    return text;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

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
        if (row == 0) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        if (row == 0)
            return QApplication::palette().button();
        return {};
    default:
        return {};
    }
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

void FlexGridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_rows)
        return;
    if (m_suspended) {
        m_cells.resize(size_t(rows) * m_cols);
        m_rows = rows;
        m_dirty = true;
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_cells.resize(size_t(rows) * m_cols);
        m_rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, m_rows - 1);
        m_cells.resize(size_t(rows) * m_cols);
        m_rows = rows;
        endRemoveRows();
    }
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
    std::vector<QString> cells(size_t(m_rows) * cols);
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[size_t(r) * cols + c] = std::move(m_cells[size_t(r) * m_cols + c]);
    m_cells.swap(cells);
    const bool grew = cols > m_cols;
    m_cols = cols;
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
    m_cells[size_t(row) * m_cols + col] = compact(text);
    changed(row, col);
}

void FlexGridModel::insertRow(int index, const QString &firstCell)
{
    if (index < 0 || index > m_rows)
        index = m_rows;
    if (!m_suspended)
        beginInsertRows({}, index, index);
    m_cells.insert(m_cells.begin() + ptrdiff_t(index) * m_cols, size_t(m_cols), QString());
    if (m_cols > 0)
        m_cells[size_t(index) * m_cols] = compact(firstCell);
    ++m_rows;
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
    const auto at = m_cells.begin() + ptrdiff_t(index) * m_cols;
    m_cells.erase(at, at + m_cols);
    --m_rows;
    if (m_suspended)
        m_dirty = true;
    else
        endRemoveRows();
}

void FlexGridModel::clearCells()
{
    for (QString &text : m_cells)
        text = QString();
    if (m_suspended)
        m_dirty = true;
    else if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::DisplayRole});
}

void FlexGridModel::appendRow(const QString *cells, int count)
{
    if (!m_suspended)
        beginInsertRows({}, m_rows, m_rows);
    const size_t at = m_cells.size();
    m_cells.resize(at + size_t(m_cols));
    const int n = std::min(count, m_cols);
    for (int c = 0; c < n; ++c)
        m_cells[at + size_t(c)] = compact(cells[c]);
    ++m_rows;
    if (m_suspended)
        m_dirty = true;
    else
        endInsertRows();
}

void FlexGridModel::reserveRows(int rows)
{
    if (rows > 0)
        m_cells.reserve(size_t(rows) * m_cols);
}

bool FlexGridModel::parseNumber(const QString &text, double *value)
{
    static const QChar localePoint = [] {
        const QString point = QLocale().decimalPoint();
        return point.size() == 1 ? point.at(0) : QChar(u'.');
    }();

    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    while (end > p && isBlank(end[-1]))
        --end;
    if (p == end)
        return false;

    bool negative = false;
    if (*p == u'+' || *p == u'-' || *p == QChar(0x2212)) {
        negative = *p != u'+';
        ++p;
    }
    if (end - p == 1 && *p == QChar(0x221E)) {  // ∞
        *value = negative ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
        return true;
    }

    // Copy the plain ASCII form into a buffer: digits, one decimal point,
    // an optional exponent. Anything else makes the text no number.
    char buffer[64];
    size_t n = 0;
    int digits = 0;
    bool point = false;
    bool negativeExponent = false;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if ((c == u'.' || *p == localePoint) && !point) {
            point = true;
            if (n < sizeof buffer)
                buffer[n++] = '.';
            continue;
        } else {
            break;
        }
        if (n < sizeof buffer)
            buffer[n++] = char(c);
        else
            return false;  // absurdly long: treated as text
    }
    if (digits == 0)
        return false;
    if (p < end && (*p == u'e' || *p == u'E')) {
        if (n < sizeof buffer)
            buffer[n++] = 'e';
        ++p;
        if (p < end && (*p == u'+' || *p == u'-')) {
            negativeExponent = *p == u'-';
            if (n < sizeof buffer)
                buffer[n++] = char(p->unicode());
            ++p;
        }
        int expDigits = 0;
        for (; p < end && p->unicode() >= u'0' && p->unicode() <= u'9'; ++p, ++expDigits)
            if (n < sizeof buffer)
                buffer[n++] = char(p->unicode());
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

    // Each key cell is parsed once, here, and not again per comparison.
    struct Key {
        double value;     // in a numeric sort a text counts as 0
        bool isNumber;
    };
    auto keyOf = [](const QString &text) {
        Key key{0, false};
        key.isNumber = parseNumber(text, &key.value);
        if (!key.isNumber)
            key.value = 0;
        return key;
    };
    // Three-way comparison of two key cells. Generic: numbers compare as
    // numbers, texts as texts, and numbers come before texts, which keeps
    // the order consistent however numbers and texts mix.
    auto compareKeys = [numeric](const Key &a, const QString &ta, const Key &b,
                                 const QString &tb) {
        if (numeric || (a.isNumber && b.isNumber))
            return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
        if (a.isNumber != b.isNumber)
            return a.isNumber ? -1 : 1;
        return QString::compare(ta, tb, Qt::CaseSensitive);
    };

    // Stable: rows with equal keys keep their order, in both directions.
    std::vector<int> order(static_cast<size_t>(n));
    if (k == 1) {
        // One key column, the usual case: sort the keys themselves, which is
        // kinder to the cache than looking them up per comparison.
        struct Item {  // 16 bytes: the sort's buffers stay small
            double value;
            int row;
            bool isNumber;
        };
        std::vector<Item> items(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Key key = keyOf(cell(first + i, c1));
            items[size_t(i)] = {key.value, i, key.isNumber};
        }
        auto less = [&](const Item &a, const Item &b) {
            const int c = compareKeys({a.value, a.isNumber}, cell(first + a.row, c1),
                                      {b.value, b.isNumber}, cell(first + b.row, c1));
            return descending ? c > 0 : c < 0;
        };
        std::stable_sort(items.begin(), items.end(), less);
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = items[size_t(i)].row;
    } else {
        std::vector<Key> keys(size_t(n) * k);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < k; ++j)
                keys[size_t(i) * k + j] = keyOf(cell(first + i, c1 + j));
        auto less = [&](int a, int b) {
            for (int j = 0; j < k; ++j) {
                const int c = compareKeys(keys[size_t(a) * k + j], cell(first + a, c1 + j),
                                          keys[size_t(b) * k + j], cell(first + b, c1 + j));
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        };
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), less);
    }

    bool moved = false;
    for (int i = 0; i < n && !moved; ++i)
        moved = order[size_t(i)] != i;
    if (!moved)
        return;

    if (!m_suspended)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Permute the rows in place by following the cycles of the order, so the
    // sort needs no second copy of the cells. order[i] is the old row that
    // lands at row i.
    std::vector<bool> done(size_t(n), false);
    std::vector<QString> held(static_cast<size_t>(m_cols));
    for (int start = 0; start < n; ++start) {
        if (done[size_t(start)] || order[size_t(start)] == start) {
            done[size_t(start)] = true;
            continue;
        }
        QString *row = &m_cells[size_t(first + start) * m_cols];
        for (int c = 0; c < m_cols; ++c)
            held[size_t(c)] = std::move(row[c]);
        int to = start;
        for (;;) {
            done[size_t(to)] = true;
            const int from = order[size_t(to)];
            QString *dest = &m_cells[size_t(first + to) * m_cols];
            if (from == start) {
                for (int c = 0; c < m_cols; ++c)
                    dest[c] = std::move(held[size_t(c)]);
                break;
            }
            QString *src = &m_cells[size_t(first + from) * m_cols];
            for (int c = 0; c < m_cols; ++c)
                dest[c] = std::move(src[c]);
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
            newRow[size_t(order[size_t(i)])] = i;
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
