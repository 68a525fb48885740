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
#include <QPointer>
#include <QTableView>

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

private:
    void connectSource();
    void markersChanged();

    // Held weakly: the form may destroy the control before the grid.
    QPointer<DataControl> m_control;
    QPointer<RecordSetModel> m_source;
    bool m_appending = false;  // rows are being added at the end of the source
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    void bind(DataControl *control);
    DataControl *control() const { return m_control; }
    NewRowLineModel *gridModel() const { return m_gridModel; }
    int newRowLine() const;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followControl(int row);
    void commitOpenEditor();

    QPointer<DataControl> m_control;
    NewRowLineModel *m_gridModel = nullptr;
    int m_inView = 0;       // inside the view's own current-row change
    bool m_following = false;
};

} // namespace velk
