// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/datagrid.h"

#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/recordsetmodel.h"

#include "core/geo/datetext.h"
#include "core/store/schema.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace velk {

// ---------------------------------------------------------------------------
// NewRowLineModel
// ---------------------------------------------------------------------------

NewRowLineModel::NewRowLineModel(DataControl *control, QObject *parent)
    : QAbstractTableModel(parent), m_control(control), m_source(control->model())
{
    connectSource();
}

void NewRowLineModel::connectSource()
{
    RecordSetModel *s = m_source;
    // Once the rows are gone the grid shows nothing.
    connect(s, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(s, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // Rows added at the end of the set take the new-row line's place, and a
    // fresh new-row line follows them: a view standing on the line stays on
    // the row that was just started there.
    connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                m_appending = first == m_source->rowCount();
                if (m_appending)
                    beginInsertRows(QModelIndex(), first + 1, last + 1);
                else
                    beginInsertRows(QModelIndex(), first, last);
            });
    connect(s, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                endInsertRows();
                if (m_appending && columnCount() > 0)
                    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
                m_appending = false;
                markersChanged();
            });
    connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(s, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        markersChanged();
    });
    connect(s, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                emit dataChanged(index(tl.row(), tl.column()), index(br.row(), br.column()), roles);
                markersChanged();
            });
    connect(s, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(m_control.data(), &DataControl::currentRowChanged, this, [this] { markersChanged(); });
}

void NewRowLineModel::markersChanged()
{
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

int NewRowLineModel::newRowLine() const { return m_source ? m_source->rowCount() : 0; }

int NewRowLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount() + 1;
}

int NewRowLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant NewRowLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return QVariant();
    if (index.row() >= newRowLine())
        return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    return m_source->data(m_source->index(index.row(), index.column()), role);
}

bool NewRowLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_source || !m_control)
        return false;
    const int row = index.row();
    if (row < newRowLine())
        return m_source->setData(m_source->index(row, index.column()), value, role);
    // Typing into the new-row line starts a new row there.
    if (value.toString().isEmpty())
        return true;
    m_control->addNew();
    const int added = m_source->newRow();
    if (added < 0)
        return false;
    return m_source->setData(m_source->index(added, index.column()), value, role);
}

Qt::ItemFlags NewRowLineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_source)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_source->tableName().isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

void NewRowLineModel::sort(int column, Qt::SortOrder order)
{
    if (!m_control || !m_source)
        return;
    m_control->sortBy(column >= 0 ? m_source->fieldNames().value(column) : QString(), order);
}

QVariant NewRowLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source || !m_control)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == newRowLine())
        return QStringLiteral("*");
    if (section == m_control->viewRow())
        return m_source->editRow() == section && m_source->isDirty() ? QStringLiteral("✎")
                                                                     : QStringLiteral("▶");
    return QString();
}

// ---------------------------------------------------------------------------
// DataGrid
// ---------------------------------------------------------------------------

namespace {
// Keeps hold of the editor open in the grid, so that its text can be written
// into the row before the data control acts. A date is edited with a date
// editor and its calendar, a text no longer than its field allows.
class TrackingDelegate : public QStyledItemDelegate {
public:
    explicit TrackingDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *w = nullptr;
        const RecordSetModel *source = m_grid->control() ? m_grid->control()->model() : nullptr;
        const int column = index.column();
        if (source && source->fieldKind(column) == int(schema::FieldKind::Date)) {
            w = new DateCellEditor(parent);
        } else {
            w = QStyledItemDelegate::createEditor(parent, option, index);
            auto *line = qobject_cast<QLineEdit *>(w);
            if (line && source && source->fieldMaxLength(column) > 0)
                line->setMaxLength(source->fieldMaxLength(column));
        }
        editor = w;
        return w;
    }
    void setEditorData(QWidget *w, const QModelIndex &index) const override
    {
        if (auto *date = qobject_cast<DateCellEditor *>(w))
            date->setText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(w, index);
    }
    void setModelData(QWidget *w, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *date = qobject_cast<DateCellEditor *>(w)) {
            // A date the user did not touch leaves the cell as it was.
            if (date->touched())
                model->setData(index, FormatDmy(date->date()), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(w, model, index);
    }
    mutable QPointer<QWidget> editor;

private:
    DataGrid *m_grid;
};
} // namespace

DateCellEditor::DateCellEditor(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, [this] { m_touched = true; });
}

void DateCellEditor::setText(const QString &text)
{
    // The cell shows dd-mmm-yyyy; a text that is no date (kept for
    // correction after a refusal) starts the editor at today.
    QDate d = ParseDmyDate(text.trimmed());
    if (!d.isValid())
        d = ParseIsoDate(text.trimmed());
    const QSignalBlocker quiet(this);
    setDate(d.isValid() ? d : QDate::currentDate());
    m_touched = false;
}

void DateCellEditor::keyPressEvent(QKeyEvent *event)
{
    const bool open = event->key() == Qt::Key_F4
                      || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier);
    if (!open) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    // The editor opens its calendar on a click on its arrow, at its right
    // end, and has no other way in: the click is given to it there.
    const QPointF at(width() - height() / 2.0, height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
    event->accept();
}

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new TrackingDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setVisible(true);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Rows as high as a line of text and its cell editor, not the style's
    // taller default, so that a short grid still shows several rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setVisible(true);
    horizontalHeader()->setStretchLastSection(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DataGrid::bind(DataControl *control)
{
    m_control = control;
    m_gridModel = new NewRowLineModel(control, this);
    setModel(m_gridModel);
    // The header lays its sections out afresh when the rows are read again:
    // the widths the user gave them are given back.
    connect(m_gridModel, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_widthsBeforeReset = columnWidths(); });
    connect(m_gridModel, &QAbstractItemModel::modelReset, this, [this] {
        const QList<int> before = std::exchange(m_widthsBeforeReset, {});
        setColumnWidths(before.size() == horizontalHeader()->count() ? before : QList<int>());
    });
    connect(control, &DataControl::currentRowChanged, this, &DataGrid::followControl);
    connect(control, &DataControl::flushRequested, this, &DataGrid::commitOpenEditor);
    followControl(control->viewRow());
}

int DataGrid::newRowLine() const { return m_gridModel ? m_gridModel->newRowLine() : -1; }

QList<int> DataGrid::columnWidths() const
{
    QList<int> widths;
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        widths << horizontalHeader()->sectionSize(c);
    return widths;
}

void DataGrid::setColumnWidths(const QList<int> &widths)
{
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const int title = header->sectionSizeHint(c);
        const int w = c < widths.size() ? widths[c] : std::max(title, sizeHintForColumn(c));
        header->resizeSection(c, std::max(w, title));
    }
}

void DataGrid::allowSorting()
{
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
}

QList<int> DataGrid::selectedRecordRows() const
{
    QList<int> rows;
    const int line = newRowLine();
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        if (i.row() < line && !rows.contains(i.row()))
            rows << i.row();
    if (rows.isEmpty() && currentIndex().isValid() && currentIndex().row() < line)
        rows << currentIndex().row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataGrid::commitOpenEditor()
{
    auto *delegate = dynamic_cast<TrackingDelegate *>(itemDelegate());
    if (delegate && state() == QAbstractItemView::EditingState && delegate->editor)
        commitData(delegate->editor);
}

void DataGrid::followControl(int row)
{
    if (m_inView || !m_gridModel)
        return;  // the grid itself is moving; it is where the user put it
    m_following = true;
    if (row < 0 || m_gridModel->columnCount() == 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = m_gridModel->index(row, col);
        QItemSelectionModel::SelectionFlags select = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == QAbstractItemView::SelectRows)
            select |= QItemSelectionModel::Rows;
        if (target.isValid() && target != currentIndex())
            selectionModel()->setCurrentIndex(target, select);
        if (target.isValid())
            scrollTo(target);
    }
    m_following = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    ++m_inView;
    QTableView::currentChanged(current, previous);  // writes an open editor's text first
    if (m_control && !m_following && !m_control->isBusy() && current.isValid()
        && current.row() != previous.row())
        m_control->goToRow(current.row());
    --m_inView;
    // Where saving the row left refused it and dropped an added row, the
    // control may end on another line than the one clicked: follow it once
    // the view has finished its own change.
    if (m_control && !m_following && current.isValid() && m_control->viewRow() != current.row())
        QMetaObject::invokeMethod(
            this, [this] { if (m_control) followControl(m_control->viewRow()); },
            Qt::QueuedConnection);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (m_deleteHandler && event->key() == Qt::Key_Delete
        && state() != QAbstractItemView::EditingState) {
        m_deleteHandler();
        event->accept();
        return;
    }
    // Delete with the current row's record selector clicked deletes the row.
    if (m_control && event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState
        && currentIndex().isValid() && currentIndex().row() < newRowLine()
        && selectionModel()->isRowSelected(currentIndex().row(), QModelIndex())) {
        m_control->deleteFromGrid();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace velk
