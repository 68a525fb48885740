// SPDX-License-Identifier: GPL-3.0-or-later
// What every maintenance form shares: the data control (records()) along
// the bottom edge, the button bar just above it (Add, Delete, Refresh,
// Update, Close), and the handlers of the pattern. The forms are dialogs,
// shown modal with the main window as owner.
#pragma once

#include <QDialog>
#include <QStringList>

class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velk {

class DataControl;
class DataGrid;

class TableForm : public QDialog {
    Q_OBJECT
public:
    // The form's rows and current row.
    DataControl *records() const { return m_records; }

    // --- the buttons' commands ---
    // Text-box variant: a new blank row in the bound boxes.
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
    TableForm(QWidget *parent, const QString &title, double innerWidth, double innerHeight,
              bool fixedFrame);
    // The data control opens its record source and goes to the first row;
    // called last by each form's constructor.
    void openData();
    // Text boxes bound to fields by name; the binding is renewed whenever
    // the record source is re-run.
    void bindTextBoxes(QDataWidgetMapper *mapper, const QList<QLineEdit *> &boxes,
                       const QStringList &fields);
    // After the current row changed: the bar's caption ("Record: n").
    virtual void onRowChanged();
    // Lays out what lies above the button bar, after each resize.
    virtual void layoutGrid() {}
    // Data controls other than records() that must close with the form.
    virtual void closeOtherDataControls() {}
    void resizeEvent(QResizeEvent *event) override;
    // The forms have no cancel button: Esc does not close them.
    void keyPressEvent(QKeyEvent *event) override;

    QWidget *buttonBar() const { return m_buttonBar; }
    QPushButton *deleteButton() const { return m_deleteButton; }

private:
    // An engine failure in one of the data control's actions: shown as the
    // form's own message in place of the control's.
    void onDataError(const QString &description, int *response);
    void layoutBars();

    DataControl *m_records = nullptr;
    QWidget *m_buttonBar = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_updateButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_unloaded = false;
};

// The grid forms (activations, summits): a grid docked to the top whose
// height follows the window.
class GridTableForm : public TableForm {
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }

    // Grid variant: last row, focus to the grid, one Down-arrow key press
    // that takes the grid onto its new-row line.
    void addRecord() override;

protected:
    GridTableForm(QWidget *parent, const QString &title, const QString &recordSource);
    void layoutGrid() override;

private:
    DataGrid *m_grid = nullptr;
};

class ActivationsForm : public GridTableForm {
    Q_OBJECT
public:
    explicit ActivationsForm(QWidget *parent = nullptr);
    // Delete, then the next row; past the end after the last.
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

class AssociationsForm : public TableForm {
    Q_OBJECT
public:
    explicit AssociationsForm(QWidget *parent = nullptr);

    // The boxes of ASSOCIATION, NAME, BONUS_START, BONUS_END and
    // BONUS_HEIGHT, and their captions; `i` from 0 to 4.
    QLineEdit *fieldBox(int i) const { return m_fieldBoxes[i]; }
    QLabel *fieldLabel(int i) const { return m_fieldLabels[i]; }

private:
    QLineEdit *m_fieldBoxes[5] = {};
    QLabel *m_fieldLabels[5] = {};
    QDataWidgetMapper *m_mapper = nullptr;
};

// Associations with the list of the current association's regions.
class RegionsForm : public TableForm {
    Q_OBJECT
public:
    explicit RegionsForm(QWidget *parent = nullptr);

    // The boxes of ASSOCIATION and NAME, and their captions; `i` 0 or 1.
    QLineEdit *fieldBox(int i) const { return m_fieldBoxes[i]; }
    QLabel *fieldLabel(int i) const { return m_fieldLabels[i]; }
    // The regions of the current association, and the grid that lists them.
    DataControl *regionRecords() const { return m_regionRecords; }
    DataGrid *regionsGrid() const { return m_regionsGrid; }

    // The regions of one association, by region code; the association is
    // bound to the placeholder.
    static const QString kRegionQuery;

protected:
    // The regions of the new current association, then the bar's caption.
    void onRowChanged() override;
    void layoutGrid() override;
    void closeOtherDataControls() override;

private:
    // The code a region added to the list gets: that of the association
    // whose regions are listed; for a new association, its code as typed
    // until the row is saved, then as saved.
    QVariant regionAssociation() const;
    QVariant associationCodeOfRow(qint64 rowid) const;
    void associationSaved(qint64 rowid, bool added);

    QLineEdit *m_fieldBoxes[2] = {};
    QLabel *m_fieldLabels[2] = {};
    QDataWidgetMapper *m_mapper = nullptr;
    DataControl *m_regionRecords = nullptr;
    DataGrid *m_regionsGrid = nullptr;

    qint64 m_regionOwner = -1;          // rowid of the listed association; -1: a new row
    qint64 m_savedNewAssociation = -1;  // that new row once saved
    // Regions saved while their new association was not: they take its
    // code as saved.
    QList<qint64> m_regionsAwaitingAssociation;
};

} // namespace velk
