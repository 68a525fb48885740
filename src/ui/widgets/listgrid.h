// SPDX-License-Identifier: GPL-3.0-or-later
// A grid of text cells for the list windows, over Qt's model/view: the view
// of a ListGridModel.
//
// Row 0 holds the column titles. It scrolls and can be selected like any
// other row, but a sort leaves it where it is.
//
// The current cell is (currentRow, currentColumn); the selected block always
// runs from it to (selectionEndRow, selectionEndColumn), either corner first.
// The user moves it like a spreadsheet's: a click sets the current cell,
// Shift+click, a drag and Shift with the cursor keys move the opposite
// corner, Ctrl+A takes every cell. Keys the grid does not use (Ctrl+C,
// Ctrl+P, ...) are left to the window's menu shortcuts. There is no editing
// in the grid.
#pragma once

#include "core/lists/cellsort.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>

#include <vector>

class QKeyEvent;

namespace velk {

class ListGridModel;

class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);

    ListGridModel *gridModel() const { return m_model; }

    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int columns);

    int currentRow() const { return m_row; }
    int currentColumn() const { return m_column; }
    int selectionEndRow() const { return m_endRow; }
    int selectionEndColumn() const { return m_endColumn; }
    // Setting the current row or column collapses the selection to the new
    // current cell. Places outside the grid are taken to its nearest cell.
    void setCurrentRow(int row);
    void setCurrentColumn(int column);
    void setSelectionEnd(int row, int column);

    // A cell's text; empty outside the grid, where writes are ignored.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QString currentText() const { return cell(m_row, m_column); }
    void clearCells();
    // A fresh list: the title row alone, holding `titles`, one column each.
    void setTitleRow(const QStringList &titles);

    // Column widths in twips, read back exactly as set. A column never set
    // (or set to a negative width) has the default width.
    static constexpr int kDefaultColumnWidthTwips = 1200;
    int columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, int twips);
    // The grid's size in twips: as last set while the size stays.
    double widthTwips() const;
    double heightTwips() const;
    void setSizeTwips(double width, double height);

    // Sorts the rows below the title row by the cells of `column`; rows
    // with equal keys keep their order. The selection stays where it is.
    void sort(int column, SortKind kind, Qt::SortOrder order);

    // Off while a list is filled: the views hear nothing until it is on
    // again, and are then brought up to date at once.
    void setRedrawEnabled(bool on);
    bool isRedrawEnabled() const { return m_redraw; }

    // The cell under the mouse at the last button press or double-click;
    // -1 when the mouse was not over a cell.
    int mouseRow() const { return m_mouseRow; }
    int mouseColumn() const { return m_mouseColumn; }

    // A text for the row under the mouse (below the title row), shown
    // above the grid's own tooltip; "" adds nothing.
    using RowToolTip = std::function<QString(int row)>;
    void setRowToolTip(RowToolTip tip) { m_rowToolTip = std::move(tip); }

signals:
    // A double-click (any button) on a cell; the current row is then the
    // double-clicked row. A double-click beside the cells is not reported.
    void cellDoubleClicked();
    // A mouse button (left, right or middle) was released over the grid.
    void mouseReleased(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void clampSelection();
    void syncSelection();
    void noteMouse(const QPoint &pos);
    void structureChanged();
    void applyColumnWidths();
    void collapseTo(int row, int column, bool scroll);
    void extendTo(int row, int column, bool scroll);
    bool navigationTarget(const QKeyEvent *event, int *row, int *column, bool *extend) const;
    int pageRows() const;
    int rowHeightForFont() const;

    ListGridModel *m_model;
    std::vector<int> m_columnWidthTwips;
    int m_row = 0, m_column = 0, m_endRow = 0, m_endColumn = 0;
    int m_mouseRow = -1, m_mouseColumn = -1;
    bool m_redraw = true;
    bool m_dragging = false;
    double m_widthTwips = -1, m_heightTwips = -1;  // as last set, while the size stays
    QSize m_sizeSetPx;
    RowToolTip m_rowToolTip;
};

} // namespace velk
