// A grid of text cells for the list windows, over Qt's model/view. The cells
// live in the grid's own model (no item object per cell), so a list of
// 200,000 summits fills, sorts and scrolls quickly.
//
// Row 0 holds the column titles and is an ordinary row: it scrolls and can
// be selected like any other. FixedRows / FixedCols count the leading rows
// and columns kept out of a sort.
//
// The current cell is (Row, Col); the selected block always runs from
// (Row, Col) to (RowSel, ColSel), either corner first. The user moves it like
// a spreadsheet's: a click sets the current cell, Shift+click, a drag and
// Shift with the cursor keys move the opposite corner, Ctrl+A takes every
// cell. Keys the grid does not use (Ctrl+C, Ctrl+P, ...) are left to the
// window's menu shortcuts. There is no editing in the grid.
#pragma once

#include "widgets/podbuffer.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QSize>
#include <QString>
#include <QTableView>

class QKeyEvent;

#include <cstdint>
#include <string_view>
#include <vector>

namespace velk {

// The cells are kept as UTF-8 text in one growing block (the arena), with a
// flat table of (offset, length) references, row by row. A cell costs 8
// bytes plus its text, and no object of its own: a list of 200,000 rows is
// filled, sorted and emptied without a million small allocations. Writing a
// cell appends its new text and leaves the old bytes unused; the arena is
// compacted when more than half of it is unused. Row moves (insert, remove,
// sort) move only references. Cutting the rows keeps the memory, so the
// next list of a similar size fills pages that are already there.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    void setRows(int rows);
    void setCols(int cols);
    // A cell's text (row and col must lie inside the grid). cellUtf8 reads
    // it in place and stays valid until the grid next changes.
    QString cell(int row, int col) const;
    std::string_view cellUtf8(int row, int col) const
    {
        const CellRef ref = m_refs[size_t(row) * size_t(m_cols) + size_t(col)];
        return std::string_view(m_text.data() + ref.offset, ref.length);
    }
    void setCell(int row, int col, const QString &text);
    void setCellUtf8(int row, int col, std::string_view text);
    void insertRow(int index, const QString &firstCell);
    void removeRow(int index);
    void clearCells();
    // Appends a whole row in one step (cells beyond cols() are ignored,
    // missing ones are empty). The UTF-8 form copies the bytes as they are.
    void appendRow(const QString *cells, int count);
    void appendRowUtf8(const std::string_view *cells, int count);
    void reserveRows(int rows);

    // Stable sort of rows [first, rows()) by the key columns [c1, c2].
    // numeric: compare the numeric value of each key cell; otherwise a pair
    // of numbers compares as numbers and any other pair as text.
    // A text counts as a number when it holds one decimal number, in the
    // C or the user's notation, with optional blanks around it; "∞" counts
    // as infinity. A generic ascending sort puts numbers before texts (texts
    // compare case-sensitively, by Unicode code point).
    void sortRows(int first, int c1, int c2, bool numeric, bool descending);
    static bool parseNumber(const QString &text, double *value);
    // The same on UTF-8 text, with the locale's decimal separator as UTF-8.
    static bool parseNumberUtf8(std::string_view text, std::string_view localePoint,
                                double *value);

    // While updates are suspended the model tells its views nothing; resuming
    // resets the views once.
    void setUpdatesSuspended(bool suspended);
    bool updatesSuspended() const { return m_suspended; }

    // Working space of the numeric sort: a key and the row it belongs to.
    struct SortItem {
        uint64_t key;
        uint32_t row;
    };

private:
    struct CellRef {
        uint32_t offset;
        uint32_t length;
    };

    void changed(int row, int col);
    CellRef store(std::string_view text);
    void replace(CellRef &ref, std::string_view text);
    bool inArena(const char *p) const
    {
        return m_text.data() && p >= m_text.data() && p < m_text.data() + m_text.size();
    }
    void dropCells(size_t from, size_t count);  // counts their text as unused
    void compactIfWasteful();
    void compact();

    PodBuffer<char> m_text;      // the arena: cell texts, UTF-8
    PodBuffer<CellRef> m_refs;   // row-major, m_rows * m_cols
    size_t m_unused = 0;         // bytes of the arena no cell refers to
    PodBuffer<SortItem> m_sortItems, m_sortSpare;  // kept for the next sort
    PodBuffer<uint32_t> m_sortOrder;
    int m_rows = 0;
    int m_cols = 0;
    bool m_suspended = false;
    bool m_dirty = false;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    FlexGridModel *gridModel() const { return m_model; }

    int Rows() const { return m_model->rows(); }
    void setRows(int rows);
    int Cols() const { return m_model->cols(); }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n) { m_fixedRows = n; }
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n) { m_fixedCols = n; }

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    // Setting Row or Col collapses the selection to the new current cell.
    void setRow(int row);
    void setCol(int col);
    void setRowSel(int row);
    void setColSel(int col);

    QString Text() const;                 // text of the current cell
    void setText(const QString &text);
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    void AddItem(const QString &text, int index);
    void RemoveItem(int index);
    void Clear();

    // Column widths in twips, read back exactly as set. A column never set
    // (or set to a negative width) has the default width.
    static constexpr int kDefaultColWidthTwips = 1200;
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    double WidthTwips() const;
    double HeightTwips() const;
    void setSizeTwips(double width, double height);

    // Sort modes: 1 generic ascending, 2 generic descending, 3 numeric
    // ascending, 4 numeric descending. Sorts rows from FixedRows on by the
    // key columns Col..ColSel. Equal keys keep their order.
    void Sort(int mode);

    void setRedraw(bool on);
    bool Redraw() const { return m_redraw; }

    // The font of the title row.
    static QFont TitleFont();

    // The cell under the mouse at the last button press or double-click;
    // -1 when the mouse was not over a cell.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

signals:
    // A double-click (any button) on a cell; the current row is then the
    // double-clicked row. A double-click beside the cells is not reported.
    void DblClick();
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt;
    // x, y: pixels within the cell area.
    void MouseUp(int button, int shift, int x, int y);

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
    void collapseTo(int row, int col, bool scroll);
    void extendTo(int row, int col, bool scroll);
    bool navigationTarget(const QKeyEvent *event, int *row, int *col, bool *extend) const;
    int pageRows() const;
    int rowHeightForFont() const;

    FlexGridModel *m_model;
    std::vector<int> m_colWidthTwips;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_row = 0, m_col = 0, m_rowSel = 0, m_colSel = 0;
    int m_mouseRow = -1, m_mouseCol = -1;
    bool m_redraw = true;
    bool m_dragging = false;
    double m_widthTwips = -1, m_heightTwips = -1;  // as last set, while the size stays
    QSize m_sizeSetPx;
};

} // namespace velk
