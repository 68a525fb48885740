// SPDX-License-Identifier: GPL-3.0-or-later
// The data-bound grid: a table view over a data control's rows with column
// headers, record selectors (the row header: "▶" on the current row, "✎"
// while it holds unsaved changes, "*" on the new-row line), in-place editing,
// an empty new-row line under the last row (typing into it adds a row, saved
// when the user leaves it) and deletion of the current row with the Delete
// key once its record selector is clicked. The grid and the data control
// move together: a click on another row moves the control there, and the
// control's moves move the grid.
#pragma once

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace velk {

class DataControl;
class RecordSetModel;

// The data control's rows plus the empty new-row line after the last one.
class NewRowLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NewRowLineModel(DataControl *control, QObject *parent = nullptr);

    int newRowLine() const;  // index of the new-row line
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Sorting asks the data control for its rows in that field's order; a
    // column of -1 gives back the record source's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void connectSource();
    void markersChanged();

    // Held weakly: the form may destroy the control before the grid.
    QPointer<DataControl> m_control;
    QPointer<RecordSetModel> m_source;
    bool m_appending = false;  // rows are being added at the end of the source
};

// A date cell's editor: the date with a calendar to pick from; it starts
// at the cell's date, or today for an empty cell, and tells whether the
// user changed it.
class DateCellEditor : public QDateEdit {
    Q_OBJECT
public:
    explicit DateCellEditor(QWidget *parent = nullptr);
    void setText(const QString &text);
    bool touched() const { return m_touched; }

protected:
    // F4 or Alt+Down opens the calendar, as on a drop-down list.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_touched = false;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    void bind(DataControl *control);
    DataControl *control() const { return m_control; }
    NewRowLineModel *gridModel() const { return m_gridModel; }
    int newRowLine() const;
    // A click on a column's title sorts by it, a second click reverses,
    // with the arrow shown; the rows start in the record source's order.
    void allowSorting();
    // The columns' widths; set, each is at least as wide as its title, and
    // a column without a width fits its title and the rows in view. The
    // widths stay when the rows are read again (sorting, refresh).
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);
    // The saved rows the user has selected (any cell of them), in order; the
    // current row when none is.
    QList<int> selectedRecordRows() const;
    // What the Delete key does on the grid outside an editor; without a
    // handler it deletes the current row once its record selector is
    // clicked.
    void setDeleteHandler(std::function<void()> handler) { m_deleteHandler = std::move(handler); }

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followControl(int row);
    void commitOpenEditor();

    QPointer<DataControl> m_control;
    NewRowLineModel *m_gridModel = nullptr;
    std::function<void()> m_deleteHandler;
    QList<int> m_widthsBeforeReset;
    int m_inView = 0;       // inside the view's own current-row change
    bool m_following = false;
};

} // namespace velk
