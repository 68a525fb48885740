// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/listgrid.h"

#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/twips.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace velk {

namespace {

// Draws the title row's current cell like the other titles while it is the
// whole selection: a title is not something the user picked. A block the
// user selects across the titles (to copy them) shows as selected.
class TitleRowDelegate : public QStyledItemDelegate {
public:
    explicit TitleRowDelegate(ListGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == 0 && m_grid->currentRow() == m_grid->selectionEndRow()
            && m_grid->currentColumn() == m_grid->selectionEndColumn())
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }

private:
    ListGrid *m_grid;
};

} // namespace

ListGrid::ListGrid(QWidget *parent) : QTableView(parent), m_model(new ListGridModel(this))
{
    setModel(m_model);

    // Row 0 carries the titles, so neither header is shown.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(TwipsToPixelsX(kDefaultColumnWidthTwips));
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

    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ListGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ListGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &ListGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &ListGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListGrid::structureChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &ListGrid::structureChanged);
}

int ListGrid::rowHeightForFont() const { return fontMetrics().height() + 6; }

void ListGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(rowHeightForFont());
    QTableView::changeEvent(event);
}

void ListGrid::structureChanged()
{
    if (m_columnWidthTwips.size() > size_t(columnCount()))
        m_columnWidthTwips.resize(size_t(columnCount()));
    applyColumnWidths();
    clampSelection();
    syncSelection();
}

int ListGrid::rowCount() const { return m_model->rowCount(); }
int ListGrid::columnCount() const { return m_model->columnCount(); }

void ListGrid::setRowCount(int rows)
{
    m_model->setRowCount(rows);
    clampSelection();
    syncSelection();
}

void ListGrid::setColumnCount(int columns)
{
    m_model->setColumnCount(columns);
    m_columnWidthTwips.resize(size_t(m_model->columnCount()), -1);
    clampSelection();
    syncSelection();
}

void ListGrid::clampSelection()
{
    const int lastRow = std::max(rowCount() - 1, 0);
    const int lastColumn = std::max(columnCount() - 1, 0);
    m_row = std::clamp(m_row, 0, lastRow);
    m_endRow = std::clamp(m_endRow, 0, lastRow);
    m_column = std::clamp(m_column, 0, lastColumn);
    m_endColumn = std::clamp(m_endColumn, 0, lastColumn);
}

void ListGrid::syncSelection()
{
    // While the grid does not redraw, the views do not know the model's
    // size; the selection is shown again when redrawing resumes.
    if (m_model->updatesSuspended())
        return;
    QItemSelectionModel *selection = selectionModel();
    if (rowCount() == 0 || columnCount() == 0) {
        selection->clear();
        return;
    }
    const QModelIndex current = m_model->index(m_row, m_column);
    const QModelIndex topLeft = m_model->index(std::min(m_row, m_endRow), std::min(m_column, m_endColumn));
    const QModelIndex bottomRight =
        m_model->index(std::max(m_row, m_endRow), std::max(m_column, m_endColumn));
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void ListGrid::setCurrentRow(int row)
{
    m_row = m_endRow = row;
    m_endColumn = m_column;
    clampSelection();
    syncSelection();
}

void ListGrid::setCurrentColumn(int column)
{
    m_column = m_endColumn = column;
    m_endRow = m_row;
    clampSelection();
    syncSelection();
}

void ListGrid::setSelectionEnd(int row, int column)
{
    m_endRow = row;
    m_endColumn = column;
    clampSelection();
    syncSelection();
}

QString ListGrid::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return m_model->cell(row, column);
}

void ListGrid::setCell(int row, int column, const QString &text)
{
    m_model->setCell(row, column, text);
}

void ListGrid::clearCells() { m_model->clearCells(); }

void ListGrid::setTitleRow(const QStringList &titles)
{
    setRowCount(1);
    setColumnCount(int(titles.size()));
    for (int c = 0; c < int(titles.size()); ++c)
        setCell(0, c, titles[c]);
}

int ListGrid::columnWidthTwips(int column) const
{
    if (column < 0 || size_t(column) >= m_columnWidthTwips.size()
        || m_columnWidthTwips[size_t(column)] < 0)
        return kDefaultColumnWidthTwips;
    return m_columnWidthTwips[size_t(column)];
}

void ListGrid::setColumnWidthTwips(int column, int twips)
{
    if (column < 0 || column >= columnCount())
        return;
    if (m_columnWidthTwips.size() < size_t(columnCount()))
        m_columnWidthTwips.resize(size_t(columnCount()), -1);
    m_columnWidthTwips[size_t(column)] = twips < 0 ? -1 : twips;
    horizontalHeader()->resizeSection(column, TwipsToPixelsX(columnWidthTwips(column)));
}

void ListGrid::applyColumnWidths()
{
    // A model reset gives every section the default size again.
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const int px = TwipsToPixelsX(columnWidthTwips(c));
        if (header->sectionSize(c) != px)
            header->resizeSection(c, px);
    }
}

double ListGrid::widthTwips() const
{
    if (m_widthTwips >= 0 && size() == m_sizeSetPx)
        return m_widthTwips;
    return PixelsToTwipsX(width());
}

double ListGrid::heightTwips() const
{
    if (m_heightTwips >= 0 && size() == m_sizeSetPx)
        return m_heightTwips;
    return PixelsToTwipsY(height());
}

void ListGrid::setSizeTwips(double width, double height)
{
    // A negative size (a window shrunk below the grid's margins) leaves an
    // empty grid rather than an invalid one.
    m_widthTwips = std::max(width, 0.0);
    m_heightTwips = std::max(height, 0.0);
    resize(TwipsToPixelsX(m_widthTwips), TwipsToPixelsY(m_heightTwips));
    m_sizeSetPx = size();
}

void ListGrid::sort(int column, SortKind kind, Qt::SortOrder order)
{
    // The selection model would otherwise track every selected row through
    // the reordering; the block is positional and is shown again afterwards.
    if (!m_model->updatesSuspended())
        selectionModel()->clear();
    m_model->sortRows(1, column, kind, order);  // the titles stay in row 0
    syncSelection();
}

void ListGrid::setRedrawEnabled(bool on)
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

void ListGrid::noteMouse(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && index.row() < rowCount() && index.column() < columnCount()) {
        m_mouseRow = index.row();
        m_mouseColumn = index.column();
    } else {
        m_mouseRow = m_mouseColumn = -1;
    }
}

void ListGrid::collapseTo(int row, int column, bool scroll)
{
    m_row = m_endRow = row;
    m_column = m_endColumn = column;
    clampSelection();
    syncSelection();
    if (scroll && !m_model->updatesSuspended() && rowCount() > 0 && columnCount() > 0)
        scrollTo(m_model->index(m_row, m_column));
}

void ListGrid::extendTo(int row, int column, bool scroll)
{
    m_endRow = row;
    m_endColumn = column;
    clampSelection();
    syncSelection();
    if (scroll && !m_model->updatesSuspended() && rowCount() > 0 && columnCount() > 0)
        scrollTo(m_model->index(m_endRow, m_endColumn));
}

void ListGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    noteMouse(pos);
    event->accept();
    m_dragging = false;
    if (event->button() != Qt::LeftButton || m_mouseRow < 0)
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        extendTo(m_mouseRow, m_mouseColumn, true);
    else
        collapseTo(m_mouseRow, m_mouseColumn, true);
    m_dragging = true;
}

void ListGrid::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || rowCount() == 0 || columnCount() == 0)
        return;
    // Beyond the edge of the cell area the block follows the nearest cell, so
    // dragging past the edge scrolls on.
    const QRect area = viewport()->rect();
    const QPoint pos(std::clamp(event->position().toPoint().x(), 0, std::max(area.width() - 1, 0)),
                     std::clamp(event->position().toPoint().y(), 0, std::max(area.height() - 1, 0)));
    int row = rowAt(pos.y());
    int column = columnAt(pos.x());
    if (row < 0)
        row = rowCount() - 1;
    if (column < 0)
        column = columnCount() - 1;
    if (row != m_endRow || column != m_endColumn)
        extendTo(row, column, true);
}

void ListGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    switch (event->button()) {
    case Qt::LeftButton:
    case Qt::RightButton:
    case Qt::MiddleButton:
        emit mouseReleased(event->button());
        break;
    default:
        break;
    }
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // No editor opens and the view's own double-click handling is skipped.
    event->accept();
    noteMouse(event->position().toPoint());
    if (m_mouseRow < 0)
        return;
    setCurrentRow(m_mouseRow);
    emit cellDoubleClicked();
}

int ListGrid::pageRows() const
{
    const int rowHeight = std::max(verticalHeader()->defaultSectionSize(), 1);
    return std::max(viewport()->height() / rowHeight - 1, 1);
}

bool ListGrid::navigationTarget(const QKeyEvent *event, int *row, int *column, bool *extend) const
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                              | Qt::MetaModifier);
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int lastRow = rowCount() - 1;
    const int lastColumn = columnCount() - 1;

    if (event->key() == Qt::Key_A && ctrl && !shift) {
        *row = lastRow;  // the opposite corner; the caller starts at 0, 0
        *column = lastColumn;
        *extend = true;
        return true;
    }
    // Shift moves the opposite corner of the block, otherwise the current
    // cell moves and takes the block with it.
    *extend = shift;
    int r = shift ? m_endRow : m_row;
    int c = shift ? m_endColumn : m_column;
    switch (event->key()) {
    case Qt::Key_Up: r = ctrl ? 0 : r - 1; break;
    case Qt::Key_Down: r = ctrl ? lastRow : r + 1; break;
    case Qt::Key_Left: c = ctrl ? 0 : c - 1; break;
    case Qt::Key_Right: c = ctrl ? lastColumn : c + 1; break;
    case Qt::Key_PageUp: r -= pageRows(); break;
    case Qt::Key_PageDown: r += pageRows(); break;
    case Qt::Key_Home:
        c = 0;
        if (ctrl)
            r = 0;
        break;
    case Qt::Key_End:
        c = lastColumn;
        if (ctrl)
            r = lastRow;
        break;
    default:
        return false;
    }
    *row = r;
    *column = c;
    return true;
}

void ListGrid::keyPressEvent(QKeyEvent *event)
{
    int row = 0, column = 0;
    bool extend = false;
    if (!navigationTarget(event, &row, &column, &extend)) {
        // Not the grid's key: let the window have it (its menu shortcuts
        // are handled before the key reaches the grid).
        event->ignore();
        return;
    }
    event->accept();
    if (rowCount() == 0 || columnCount() == 0)
        return;
    if (event->key() == Qt::Key_A) {
        m_row = m_column = 0;
        extendTo(row, column, false);
    } else if (extend) {
        extendTo(row, column, true);
    } else {
        collapseTo(row, column, true);
    }
}

bool ListGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The view would claim Copy and other standard keys for itself;
        // the grid claims only its navigation keys, so a window's Ctrl+C,
        // Ctrl+P or Ctrl+X menu entry still fires while the grid has focus.
        auto *key = static_cast<QKeyEvent *>(event);
        int row = 0, column = 0;
        bool extend = false;
        if (navigationTarget(key, &row, &column, &extend)) {
            key->accept();
            return true;
        }
        key->ignore();
        return false;
    }
    return QTableView::event(event);
}

bool ListGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The grid's own tooltip, wherever the mouse is over the cells.
        auto *help = static_cast<QHelpEvent *>(event);
        QString text = toolTip();
        const int row = rowAt(help->pos().y());
        if (m_rowToolTip && row > 0) {
            const QString rowText = m_rowToolTip(row);
            if (!rowText.isEmpty())
                text = text.isEmpty() ? rowText : rowText + QStringLiteral("\n\n") + text;
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QTableView::viewportEvent(event);
}

} // namespace velk
