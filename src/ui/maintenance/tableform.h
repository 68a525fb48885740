// SPDX-License-Identifier: GPL-3.0-or-later
// What every maintenance form shares: what it edits at the top, the button
// bar under it (Add, Delete, Refresh, Update, the form's own buttons, Close)
// and the data control (records()) along the bottom edge, laid out by Qt's
// layouts in the desktop's font, and the handlers of the pattern. The forms
// are dialogs, shown modal with the main window as owner; each keeps its
// place, size and column widths between runs. Escape, Ctrl+W and the
// window's close button close a form as Close does: a row being edited is
// saved by the usual rule first.
#pragma once

#include "core/lists/settings.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QPushButton;
class QVBoxLayout;

namespace velk {

class DataControl;
class DataGrid;

class TableForm : public QDialog {
    Q_OBJECT
public:
    // The form's rows and current row.
    DataControl *records() const { return m_records; }

    // --- the buttons' commands ---
    // A new blank row on the data control.
    virtual void addRecord();
    // Delete, go to the next row, and back to the last at the end.
    virtual void deleteRecord();
    // Re-reads the rows; a failure comes to onDataError.
    void refreshRecords();
    // Saves the row being edited and goes to the row last added or changed.
    void updateRecord();
    void closeForm();

public slots:
    void done(int result) override;

protected:
    // `place`: the setting that keeps the form's place, size and column
    // widths.
    TableForm(QWidget *parent, const QString &title, const TextSetting &place);
    // The data control opens its record source and goes to the first row,
    // and the form takes its place and column widths as last kept; called
    // last by each form's constructor.
    void openData();
    // Where a form puts what it edits, above the button bar.
    QVBoxLayout *contentLayout() const { return m_content; }
    // A button of the form's own, placed after Update.
    void addBarButton(QPushButton *button);
    // After the current row changed: the bar's caption ("Record: n").
    virtual void onRowChanged();
    // Data controls other than records() that must close with the form.
    virtual void closeOtherDataControls() {}
    // The grid whose column widths are kept between runs; none by default.
    virtual DataGrid *keptGrid() const { return nullptr; }

    QWidget *buttonBar() const { return m_buttonBar; }
    QPushButton *deleteButton() const { return m_deleteButton; }

private:
    // An engine failure in one of the data control's actions: shown as the
    // form's own message in place of the control's.
    void onDataError(const QString &description, int *response);
    void restorePlace();
    void keepPlace();
    // Tab goes through what the form edits first, then the buttons and the
    // navigation bar; the first of what it edits has the focus.
    void orderTabs();

    const TextSetting m_place;
    DataControl *m_records = nullptr;
    QVBoxLayout *m_content = nullptr;
    QWidget *m_buttonBar = nullptr;
    int m_ownButtons = 0;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_updateButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_unloaded = false;
};

// The forms that are one grid over the data control's rows: the grid fills
// the form, its titles are in words and sort the rows when clicked.
class GridTableForm : public TableForm {
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }

    // Grid variant: last row, focus to the grid, one Down-arrow key press
    // that takes the grid onto its new-row line.
    void addRecord() override;

protected:
    GridTableForm(QWidget *parent, const QString &title, const TextSetting &place,
                  const QString &recordSource);
    DataGrid *keptGrid() const override { return m_grid; }

private:
    DataGrid *m_grid = nullptr;
};

// The activations recorded: several can be selected and deleted at once,
// after the user has said yes.
class ActivationsForm : public GridTableForm {
    Q_OBJECT
public:
    explicit ActivationsForm(QWidget *parent = nullptr);
    // Asks, then deletes the selected activations (the current one when
    // none is selected) in one step and goes to the row that followed them;
    // past the end after the last.
    void deleteRecord() override;
};

// The summits, with their position (LATITUDE, LONGITUDE) as two more
// columns when the database has those fields.
class SummitsForm : public GridTableForm {
    Q_OBJECT
public:
    explicit SummitsForm(QWidget *parent = nullptr);

private:
    // Once the connection is open: the record source with the position
    // fields when the table has them, the older one otherwise.
    void chooseRecordSource();
};

} // namespace velk
