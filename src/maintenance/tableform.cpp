/*
 * Builds the modal data-entry dialogs over the tables. TableForm lays out a data control bar at
 * the bottom with a button bar above it, sizes everything in twips, and wires the five buttons and
 * the control's Error and Reposition signals to overridable handlers. Each subclass sets its
 * record source and builds its own widgets, then calls openData, which lays out the bars, sizes
 * the subclass widgets and loads rows. GridMaintForm shows the primary rows in a grid. RegionsForm
 * pairs association text boxes with a hidden second control whose grid lists the regions of the
 * current association, and it re-homes regions that were added under an association not yet saved.
 * On every close, done() closes each data control once.
 */
#include "maintenance/tableform.h"

#include "maintenance/datacontrol.h"
#include "maintenance/datagrid.h"
#include "maintenance/recordsetmodel.h"
#include "store/database.h"
#include "widgets/messagebox.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QDataWidgetMapper>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velk {

namespace {

// Heights in twips of the two bottom bars, and the gap that Form_Resize leaves between a grid and
// the button bar.
constexpr double kDataControlHeight = 345;
constexpr double kButtonBarHeight = 300;
constexpr double kGridGap = 30;

} // namespace

// ---------------------------------------------------------------------------
// TableForm
// ---------------------------------------------------------------------------

TableForm::TableForm(QWidget *parent, const QString &title, double innerWidth, double innerHeight,
                     bool fixedFrame)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    // A fixed frame gets a fixed size with only a title and close button; otherwise the size is
    // just the initial one and the user may resize.
    if (fixedFrame) {
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                       | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setFixedSize(TwipsToPixelsX(innerWidth), TwipsToPixelsY(innerHeight));
    } else {
        resize(TwipsToPixelsX(innerWidth), TwipsToPixelsY(innerHeight));
    }

    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));

    // Each button is 975×300 twips at the top of picButtons, and the left edges step by 1096 twips
    // (121, 1217, 2313, …).
    auto makeButton = [this](const QString &caption, double left, const char *name) {
        auto *b = new QPushButton(caption, picButtons);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);  // Enter in a grid or a box presses nothing
        PlaceInTwips(b, left, 0, 975, 300);
        return b;
    };
    cmdAdd = makeButton(QStringLiteral("&Add"), 121, "cmdAdd");
    cmdDelete = makeButton(QStringLiteral("&Delete"), 1217, "cmdDelete");
    cmdRefresh = makeButton(QStringLiteral("&Refresh"), 2313, "cmdRefresh");
    cmdUpdate = makeButton(QStringLiteral("&Update"), 3409, "cmdUpdate");
    cmdClose = makeButton(QStringLiteral("&Close"), 4505, "cmdClose");

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // The handler receives a pointer to the response, and datPrimaryRS_Error always writes through
    // it.
    connect(datPrimaryRS, &DataControl::Error, this,
            [this](int n, const QString &text, int *response) { datPrimaryRS_Error(n, text, response); });
    connect(datPrimaryRS, &DataControl::Reposition, this, [this] { datPrimaryRS_Reposition(); });
}

// Subclass constructors call this once their widgets exist, so the virtual Form_Resize reaches the
// subclass version; the layout runs before Refresh so the widgets are sized before rows arrive.
void TableForm::openData()
{
    layoutBars();
    Form_Resize();
    datPrimaryRS->Refresh();
}

// Stacks the bars at the bottom edge: for a 300-pixel-high window with a 23-pixel data bar and a
// 20-pixel button bar, the data control sits at y=277 and the buttons at y=257.
void TableForm::layoutBars()
{
    const int barHeight = TwipsToPixelsY(kDataControlHeight);
    const int buttonsHeight = TwipsToPixelsY(kButtonBarHeight);
    datPrimaryRS->setGeometry(0, height() - barHeight, width(), barHeight);
    picButtons->setGeometry(0, height() - barHeight - buttonsHeight, width(), buttonsHeight);
}

void TableForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The bars are placed first because Form_Resize reads their heights to size the grid.
    layoutBars();
    Form_Resize();
}

void TableForm::keyPressEvent(QKeyEvent *event)
{
    // A plain Escape is swallowed so QDialog cannot reject the form through it; Escape with
    // modifiers still goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Maps boxes[i] to the column named fields[i]. Column positions can change whenever the record
// source is reloaded, so the mapping is rebuilt on each model reset as well as now. A name the
// model lacks removes the box's mapping rather than leaving it on a stale column.
void TableForm::bindTextBoxes(QDataWidgetMapper *m, const QList<QLineEdit *> &boxes,
                              const QStringList &fields)
{
    datPrimaryRS->bindMapper(m);
    RecordSetModel *model = datPrimaryRS->model();
    auto bind = [m, model, boxes, fields] {
        for (int i = 0; i < boxes.size(); ++i) {
            const int section = model->fieldIndex(fields.value(i));
            if (section >= 0)
                m->addMapping(boxes[i], section);
            else
                m->removeMapping(boxes[i]);
        }
    };
    // The connection has the mapper as its context, so it ends when the mapper is destroyed.
    connect(model, &QAbstractItemModel::modelReset, m, bind);
    bind();
}

void TableForm::cmdAdd_Click() { datPrimaryRS->AddNew(); }

void TableForm::cmdDelete_Click()
{
    // On failure the message is shown and the position stays where it was.
    if (!datPrimaryRS->Delete()) {
        ShowMessage(datPrimaryRS->lastErrorText(), MessageButtons::Ok, kAppTitle, this);
        return;
    }
    // After a delete the next row is shown; if the deleted row was the last, MoveNext lands past
    // the end and MoveLast steps back onto the new last row.
    datPrimaryRS->MoveNext();
    if (datPrimaryRS->Eof())
        datPrimaryRS->MoveLast();
}

void TableForm::cmdRefresh_Click()
{
    datPrimaryRS->Refresh();  // a failure comes to the Error handler
}

void TableForm::cmdUpdate_Click()
{
    if (!datPrimaryRS->UpdateRecord())
        return;  // refused: reported through the Error handler
    // No row added or changed since the form opened: nothing to go to.
    const qint64 last = datPrimaryRS->LastModified();
    // On success the form goes back to the most recently added or changed row, so a newly added
    // row stays in view.
    if (last >= 0)
        datPrimaryRS->setBookmark(last);
}

void TableForm::cmdClose_Click() { reject(); }

void TableForm::datPrimaryRS_Error(int DataErr, const QString &description, int *Response)
{
    Q_UNUSED(DataErr);
    // The error number is ignored; the description is shown with a fixed prefix, and the response
    // is then set to 0.
    ShowMessage(QStringLiteral("Data error event hit err:") + description, MessageButtons::Ok,
                kAppTitle, this);
    *Response = 0;
}

void TableForm::datPrimaryRS_Reposition()
{
    // AbsolutePosition counts from 0, while the caption counts from 1, so position 0 shows
    // "Record: 1".
    datPrimaryRS->setCaption(QStringLiteral("Record: ")
                             + QString::number(datPrimaryRS->AbsolutePosition() + 1));
}

void TableForm::done(int result)
{
    // Every way of closing comes here once: the data controls write back a
    // pending row, then the form unloads.
    if (!m_unloaded) {
        m_unloaded = true;
        // The primary control is closed before the others, which subclasses close in
        // closeOtherDataControls.
        datPrimaryRS->Close();
        closeOtherDataControls();
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// Grid forms
// ---------------------------------------------------------------------------

GridMaintForm::GridMaintForm(QWidget *parent, const QString &title, const QString &recordSource)
    : TableForm(parent, title, 5520, 4245, false)
{
    // Grid forms start at 5520×4245 twips and are resizable; the grid is bound to the primary
    // control, so the buttons act on the row that is current in the grid.
    datPrimaryRS->setRecordSource(recordSource);
    grdDataGrid = new DataGrid(this);
    grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
    grdDataGrid->bind(datPrimaryRS);
}

void GridMaintForm::cmdAdd_Click()
{
    datPrimaryRS->MoveLast();
    grdDataGrid->setFocus();
    // One Down-arrow key press to the focused widget, not waited for; the
    // grid takes it and steps from the last row onto the new-row line.
    QWidget *target = QApplication::focusWidget();
    // The focus widget can be an editor inside the grid, or outside this window when the window is
    // not active; in the second case the key goes straight to the grid.
    if (!target || target->window() != this)
        target = grdDataGrid;
    // Posted rather than sent, so the key is handled after the move and the focus change have been
    // processed; Qt takes ownership of the posted events.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
}

void GridMaintForm::Form_Resize()
{
    // Docked to the top: full width. The height leaves the data control, the
    // button bar and 30 twips; a window too small for that keeps the old one.
    const double h = PixelsToTwipsY(height()) - PixelsToTwipsY(datPrimaryRS->height())
                     - PixelsToTwipsY(picButtons->height()) - kGridGap;
    // Example: a window 4245 twips high with bars of 345 and 300 twips gives 4245−345−300−30 =
    // 3570 twips of grid.
    const int pixels = h >= 0 ? TwipsToPixelsY(h) : grdDataGrid->height();
    grdDataGrid->setGeometry(0, 0, width(), pixels);
}

ActivationsForm::ActivationsForm(QWidget *parent)
    : GridMaintForm(parent, QStringLiteral("ACTIVATIONS"),
                    QStringLiteral("select [REFERENCE],[DATE_ACTIVATED] from [ACTIVATIONS] "
                                   "Order by [DATE_ACTIVATED]"))
{
    openData();
}

void ActivationsForm::cmdDelete_Click()
{
    if (!datPrimaryRS->Delete()) {
        ShowMessage(datPrimaryRS->lastErrorText(), MessageButtons::Ok, kAppTitle, this);
        return;
    }
    datPrimaryRS->MoveNext();  // past the end after the last row
}

SummitsForm::SummitsForm(QWidget *parent)
    : GridMaintForm(parent, QStringLiteral("SUMMITS"),
                    QStringLiteral("select [REFERENCE],[NAME],[ALT],[LOCATION],[POINTS],"
                                   "[OUT_OF_BOUNDS],[ACTIVATIONS],[ACTIVATED_BY],"
                                   "[ACTIVATED_WHEN],[ASSOCIATION] from [SUMMITS]"))
{
    // Summits can be added and edited but not deleted from this form, and the rows come in no
    // stated order.
    cmdDelete->setVisible(false);
    openData();
}

// ---------------------------------------------------------------------------
// AssociationsForm
// ---------------------------------------------------------------------------

AssociationsForm::AssociationsForm(QWidget *parent)
    : TableForm(parent, QStringLiteral("ASSOCIATIONS"), 5550, 2340, true)
{
    cmdDelete->setVisible(false);
    datPrimaryRS->setRecordSource(
        QStringLiteral("select * from [ASSOCIATIONS] Order by [ASSOCIATION]"));

    struct Box {
        const char *caption;
        const char *field;
        double top;
        double width;
        int maxLength;  // 0: no limit
    };
    // The code box takes at most 4 characters and the name box at most 50; the bonus boxes are
    // narrower and have no limit. Rows are 320 twips apart.
    static const Box boxes[5] = {
        {"ASSOCIATION:", "ASSOCIATION", 60, 3375, 4},
        {"NAME:", "NAME", 380, 3375, 50},
        {"BONUS_START:", "BONUS_START", 700, 1935, 0},
        {"BONUS_END:", "BONUS_END", 1020, 1935, 0},
        {"BONUS_HEIGHT:", "BONUS_HEIGHT", 1340, 1935, 0},
    };
    QList<QLineEdit *> edits;
    QStringList fields;
    for (int i = 0; i < 5; ++i) {
        lblLabels[i] = new QLabel(QLatin1String(boxes[i].caption), this);
        PlaceInTwips(lblLabels[i], 120, boxes[i].top, 1815, 255);
        txtFields[i] = new QLineEdit(this);
        PlaceInTwips(txtFields[i], 2040, boxes[i].top, boxes[i].width, 285);
        if (boxes[i].maxLength > 0)
            txtFields[i]->setMaxLength(boxes[i].maxLength);
        edits << txtFields[i];
        fields << QLatin1String(boxes[i].field);
    }
    mapper = new QDataWidgetMapper(this);
    bindTextBoxes(mapper, edits, fields);
    openData();
}

// ---------------------------------------------------------------------------
// RegionsForm
// ---------------------------------------------------------------------------

const QString RegionsForm::kRegionQuery = QStringLiteral(
    "select [REGION],[NAME] from [REGIONS] where [ASSOCIATION]=? Order by [REGION]");

RegionsForm::RegionsForm(QWidget *parent)
    : TableForm(parent, QStringLiteral("ASSOCIATIONS"), 5520, 2685, false)
{
    cmdDelete->setVisible(false);
    // The association rows come in no stated order here, unlike the ASSOCIATIONS form.
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [ASSOCIATIONS]"));

    static const char *const captions[2] = {"Association:", "Name:"};
    static const double tops[2] = {60, 380};
    for (int i = 0; i < 2; ++i) {
        lblLabels[i] = new QLabel(QLatin1String(captions[i]), this);
        PlaceInTwips(lblLabels[i], 120, tops[i], 1815, 255);
        txtFields[i] = new QLineEdit(this);
        PlaceInTwips(txtFields[i], 2040, tops[i], 3375, 285);
    }
    txtFields[0]->setMaxLength(4);
    txtFields[1]->setMaxLength(50);
    mapper = new QDataWidgetMapper(this);
    bindTextBoxes(mapper, {txtFields[0], txtFields[1]},
                  {QStringLiteral("ASSOCIATION"), QStringLiteral("NAME")});

    // The region list's own control: it only feeds the grid, so its bar is
    // not shown.
    datSecondaryRS = new DataControl(this);
    datSecondaryRS->setObjectName(QStringLiteral("datSecondaryRS"));
    PlaceInTwips(datSecondaryRS, 2190, 1215, 1140, 300);
    datSecondaryRS->setVisible(false);
    grdDataGrid = new DataGrid(this);
    grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
    // The grid starts 700 twips down, below the two boxes; its width and height come from
    // Form_Resize.
    grdDataGrid->move(0, TwipsToPixelsY(700));
    grdDataGrid->bind(datSecondaryRS);

    // A region added to the list belongs to the association it was added
    // to, also one that is new and saved only later.
    datSecondaryRS->setNewRowDefaults(
        [this] { return QVariantMap{{QStringLiteral("ASSOCIATION"), regionAssociation()}}; });
    // A region saved while the association has no saved row yet is remembered, so that
    // associationSaved can give it the code once the association is stored.
    connect(datSecondaryRS, &DataControl::rowSaved, this, [this](qint64 rowid, bool added) {
        if (added && m_regionOwner < 0 && m_savedNewAssociation < 0)
            m_regionsAwaitingAssociation << rowid;
    });
    connect(datPrimaryRS, &DataControl::rowSaved, this, &RegionsForm::associationSaved);

    openData();
    // Form_Load refreshes the primary control again, after openData has already done so.
    Form_Load();
}

void RegionsForm::Form_Load()
{
    datPrimaryRS->Refresh();
}

QVariant RegionsForm::associationCodeOfRow(qint64 rowid) const
{
    const RecordSetModel *model = datPrimaryRS->model();
    return model->value(model->rowOfId(rowid), model->fieldIndex(QStringLiteral("ASSOCIATION")));
}

QVariant RegionsForm::regionAssociation() const
{
    // Precedence: first the saved association being shown, then a new association saved during
    // this visit, and last the code typed into the box, where an empty box gives a null value.
    if (m_regionOwner >= 0)
        return associationCodeOfRow(m_regionOwner);
    if (m_savedNewAssociation >= 0)
        return associationCodeOfRow(m_savedNewAssociation);
    const QString typed = txtFields[0]->text();
    return typed.isEmpty() ? QVariant() : QVariant(typed);
}

void RegionsForm::associationSaved(qint64 rowid, bool added)
{
    // Only the first save of a new association matters: changes to existing rows, and saves made
    // while an existing association is shown, leave the waiting regions alone.
    if (!added || m_regionOwner >= 0)
        return;
    // The new association whose regions are listed now has its code.
    m_savedNewAssociation = rowid;
    const QVariant code = associationCodeOfRow(rowid);
    // Each waiting region is updated by rowid with its own error message, so one failure does not
    // skip the rest. The list is cleared afterwards, whether or not the updates succeeded.
    for (qint64 region : std::as_const(m_regionsAwaitingAssociation)) {
        try {
            if (Database *db = datSecondaryRS->database())
                db->Execute(QStringLiteral("UPDATE REGIONS SET ASSOCIATION = ? WHERE rowid = ?"),
                            {code, region});
        } catch (const DbError &e) {
            ShowMessage(QStringLiteral("Data error event hit err:") + e.message(),
                        MessageButtons::Ok, kAppTitle, this);
        }
    }
    m_regionsAwaitingAssociation.clear();
}

void RegionsForm::datPrimaryRS_Reposition()
{
    // A region still being typed belongs to the association it was typed
    // under: saved before the list changes to another one.
    if (!datSecondaryRS->SavePendingRow())
        datSecondaryRS->model()->revertRow();
    // A row without a saved bookmark leaves m_regionOwner negative, which switches the form to
    // tracking regions that are added under a new association.
    m_regionOwner = datPrimaryRS->Bookmark();
    m_savedNewAssociation = -1;
    m_regionsAwaitingAssociation.clear();

    // Each step by itself: one that fails does not stop the next.
    const QString association = datPrimaryRS->Field(QStringLiteral("ASSOCIATION")).toString();
    // The regions query is bound to the current association code; on a new row the code may be
    // empty, and then the list has no matching regions.
    datSecondaryRS->setRecordSource(kRegionQuery, {association});
    datSecondaryRS->Refresh();
    datPrimaryRS->setCaption(QStringLiteral("Record: ")
                             + QString::number(datPrimaryRS->AbsolutePosition() + 1));
}

void RegionsForm::Form_Resize()
{
    // Returns early when the grid does not exist yet.
    if (!grdDataGrid)
        return;
    grdDataGrid->resize(width(), grdDataGrid->height());
    // The grid is widened first, then its height is taken from its top. Example: a window of 2685
    // twips gives 2685−700−345−300−30 = 1310 twips.
    const double h = PixelsToTwipsY(height()) - PixelsToTwipsY(grdDataGrid->y())
                     - PixelsToTwipsY(datPrimaryRS->height())
                     - PixelsToTwipsY(picButtons->height()) - kGridGap;
    if (h >= 0)
        grdDataGrid->resize(width(), TwipsToPixelsY(h));
}

void RegionsForm::closeOtherDataControls()
{
    // The hidden region control is closed here too, so a pending region row is handled like a
    // pending association row.
    datSecondaryRS->Close();
}

} // namespace velk
