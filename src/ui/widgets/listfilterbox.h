// SPDX-License-Identifier: GPL-3.0-or-later
// The box above a list grid that narrows its rows as the user types
// (ListGrid::setFilter), reached by Ctrl+F from anywhere in its window.
// Down or Enter in the box goes on to the list.
#pragma once

#include <QWidget>

#include <vector>

class QLineEdit;

namespace velk {

class ListGrid;

class ListFilterBox : public QWidget {
    Q_OBJECT
public:
    // `columns` of `grid` are the ones searched.
    ListFilterBox(ListGrid *grid, const std::vector<int> &columns, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    void setColumns(const std::vector<int> &columns);
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListGrid *m_grid;
    std::vector<int> m_columns;
    QLineEdit *m_edit;
};

} // namespace velk
