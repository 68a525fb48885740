// What every maintenance form shares: the data control datPrimaryRS along
// the bottom edge, the button bar picButtons just above it (Add, Delete,
// Refresh, Update, Close), and the handlers of the pattern. The forms are
// dialogs, shown modal with the main window as owner.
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
    DataControl *datPrimaryRS = nullptr;
    QWidget *picButtons = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdClose = nullptr;

    // Text-box variant: a new blank row in the bound boxes.
    virtual void cmdAdd_Click();
    // Delete, go to the next row, and back to the last at the end.
    virtual void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdUpdate_Click();
    void cmdClose_Click();
    void datPrimaryRS_Error(int DataErr, const QString &description, int *Response);
    virtual void datPrimaryRS_Reposition();
    virtual void Form_Resize() {}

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
    // Data controls other than datPrimaryRS that must close with the form.
    virtual void closeOtherDataControls() {}
    void resizeEvent(QResizeEvent *event) override;
    // The forms have no cancel button: Esc does not close them.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutBars();
    bool m_unloaded = false;
};

// The grid forms (activations, summits): a grid docked to the top whose
// height follows the window.
class GridMaintForm : public TableForm {
    Q_OBJECT
public:
    DataGrid *grdDataGrid = nullptr;

    // Grid variant: last row, focus to the grid, one Down-arrow key press
    // that takes the grid onto its new-row line.
    void cmdAdd_Click() override;
    void Form_Resize() override;

protected:
    GridMaintForm(QWidget *parent, const QString &title, const QString &recordSource);
};

class ActivationsForm : public GridMaintForm {
    Q_OBJECT
public:
    explicit ActivationsForm(QWidget *parent = nullptr);
    // Delete, then the next row; past the end after the last.
    void cmdDelete_Click() override;
};

class SummitsForm : public GridMaintForm {
    Q_OBJECT
public:
    explicit SummitsForm(QWidget *parent = nullptr);
};

class AssociationsForm : public TableForm {
    Q_OBJECT
public:
    explicit AssociationsForm(QWidget *parent = nullptr);
    QLineEdit *txtFields[5] = {};
    QLabel *lblLabels[5] = {};
    QDataWidgetMapper *mapper = nullptr;
};

// Associations with the list of the current association's regions.
class RegionsForm : public TableForm {
    Q_OBJECT
public:
    explicit RegionsForm(QWidget *parent = nullptr);
    QLineEdit *txtFields[2] = {};
    QLabel *lblLabels[2] = {};
    QDataWidgetMapper *mapper = nullptr;
    DataControl *datSecondaryRS = nullptr;
    DataGrid *grdDataGrid = nullptr;

    void Form_Load();
    void datPrimaryRS_Reposition() override;
    void Form_Resize() override;

    // The regions of one association, by region code; the association is
    // bound to the placeholder.
    static const QString kRegionQuery;

protected:
    void closeOtherDataControls() override;

private:
    // The code a region added to the list gets: that of the association
    // whose regions are listed; for a new association, its code as typed
    // until the row is saved, then as saved.
    QVariant regionAssociation() const;
    QVariant associationCodeOfRow(qint64 rowid) const;
    void associationSaved(qint64 rowid, bool added);

    qint64 m_regionOwner = -1;          // rowid of the listed association; -1: a new row
    qint64 m_savedNewAssociation = -1;  // that new row once saved
    // Regions saved while their new association was not: they take its
    // code as saved.
    QList<qint64> m_regionsAwaitingAssociation;
};

} // namespace velk
