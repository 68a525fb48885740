// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/tableform.h"

#include "core/store/database.h"
#include "core/store/summitscan.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/datagrid.h"
#include "ui/maintenance/recordsetmodel.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/twips.h"

#include <QApplication>
#include <QDataWidgetMapper>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velk {

namespace {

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
    if (fixedFrame) {
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                       | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setFixedSize(TwipsToPixelsX(innerWidth), TwipsToPixelsY(innerHeight));
    } else {
        resize(TwipsToPixelsX(innerWidth), TwipsToPixelsY(innerHeight));
    }

    m_records = new DataControl(this);
    m_records->setObjectName(QStringLiteral("records"));
    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("buttonBar"));

    auto makeButton = [this](const QString &caption, double left, const char *name) {
        auto *b = new QPushButton(caption, m_buttonBar);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);  // Enter in a grid or a box presses nothing
        PlaceInTwips(b, left, 0, 975, 300);
        return b;
    };
    m_addButton = makeButton(QStringLiteral("&Add"), 121, "addButton");
    m_deleteButton = makeButton(QStringLiteral("&Delete"), 1217, "deleteButton");
    m_refreshButton = makeButton(QStringLiteral("&Refresh"), 2313, "refreshButton");
    m_updateButton = makeButton(QStringLiteral("&Update"), 3409, "updateButton");
    m_closeButton = makeButton(QStringLiteral("&Close"), 4505, "closeButton");

    // The virtual commands are called through lambdas so that a form's own
    // version runs.
    connect(m_addButton, &QPushButton::clicked, this, [this] { addRecord(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { refreshRecords(); });
    connect(m_updateButton, &QPushButton::clicked, this, [this] { updateRecord(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeForm(); });

    connect(m_records, &DataControl::engineError, this,
            [this](int, const QString &text, int *response) { onDataError(text, response); });
    connect(m_records, &DataControl::repositioned, this, [this] { onRowChanged(); });
}

void TableForm::openData()
{
    layoutBars();
    layoutGrid();
    m_records->refresh();
}

void TableForm::layoutBars()
{
    const int barHeight = TwipsToPixelsY(kDataControlHeight);
    const int buttonsHeight = TwipsToPixelsY(kButtonBarHeight);
    m_records->setGeometry(0, height() - barHeight, width(), barHeight);
    m_buttonBar->setGeometry(0, height() - barHeight - buttonsHeight, width(), buttonsHeight);
}

void TableForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutBars();
    layoutGrid();
}

void TableForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TableForm::bindTextBoxes(QDataWidgetMapper *m, const QList<QLineEdit *> &boxes,
                              const QStringList &fields)
{
    m_records->bindMapper(m);
    RecordSetModel *model = m_records->model();
    auto bind = [m, model, boxes, fields] {
        for (int i = 0; i < boxes.size(); ++i) {
            const int section = model->fieldIndex(fields.value(i));
            if (section >= 0)
                m->addMapping(boxes[i], section);
            else
                m->removeMapping(boxes[i]);
        }
    };
    connect(model, &QAbstractItemModel::modelReset, m, bind);
    bind();
}

void TableForm::addRecord() { m_records->addNew(); }

void TableForm::deleteRecord()
{
    if (!m_records->deleteCurrent()) {
        ShowMessage(m_records->lastErrorText(), MessageButtons::Ok, kAppTitle, this);
        return;
    }
    m_records->moveNext();
    if (m_records->atEnd())
        m_records->moveLast();
}

void TableForm::refreshRecords()
{
    m_records->refresh();  // a failure comes to onDataError
}

void TableForm::updateRecord()
{
    if (!m_records->updateRecord())
        return;  // refused: reported through onDataError
    // No row added or changed since the form opened: nothing to go to.
    const qint64 last = m_records->lastModified();
    if (last >= 0)
        m_records->setBookmark(last);
}

void TableForm::closeForm() { reject(); }

void TableForm::onDataError(const QString &description, int *response)
{
    ShowMessage(QStringLiteral("Data error event hit err:") + description, MessageButtons::Ok,
                kAppTitle, this);
    *response = 0;
}

void TableForm::onRowChanged()
{
    m_records->setCaption(QStringLiteral("Record: ")
                             + QString::number(m_records->position() + 1));
}

void TableForm::done(int result)
{
    // Every way of closing comes here once: the data controls write back a
    // pending row, then the form unloads.
    if (!m_unloaded) {
        m_unloaded = true;
        m_records->closeRecords();
        closeOtherDataControls();
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// Grid forms
// ---------------------------------------------------------------------------

GridTableForm::GridTableForm(QWidget *parent, const QString &title, const QString &recordSource)
    : TableForm(parent, title, 5520, 4245, false)
{
    records()->setRecordSource(recordSource);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->bind(records());
}

void GridTableForm::addRecord()
{
    records()->moveLast();
    m_grid->setFocus();
    // One Down-arrow key press to the focused widget, not waited for; the
    // grid takes it and steps from the last row onto the new-row line.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != this)
        target = m_grid;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
}

void GridTableForm::layoutGrid()
{
    // Docked to the top: full width. The height leaves the data control, the
    // button bar and 30 twips; a window too small for that keeps the old one.
    const double h = PixelsToTwipsY(height()) - PixelsToTwipsY(records()->height())
                     - PixelsToTwipsY(buttonBar()->height()) - kGridGap;
    const int pixels = h >= 0 ? TwipsToPixelsY(h) : m_grid->height();
    m_grid->setGeometry(0, 0, width(), pixels);
}

ActivationsForm::ActivationsForm(QWidget *parent)
    : GridTableForm(parent, QStringLiteral("ACTIVATIONS"),
                    QStringLiteral("select [REFERENCE],[DATE_ACTIVATED] from [ACTIVATIONS] "
                                   "Order by [DATE_ACTIVATED]"))
{
    openData();
}

void ActivationsForm::deleteRecord()
{
    if (!records()->deleteCurrent()) {
        ShowMessage(records()->lastErrorText(), MessageButtons::Ok, kAppTitle, this);
        return;
    }
    records()->moveNext();  // past the end after the last row
}

namespace {

const QString kSummitFields = QStringLiteral(
    "select [REFERENCE],[NAME],[ALT],[LOCATION],[POINTS],[OUT_OF_BOUNDS],[ACTIVATIONS],"
    "[ACTIVATED_BY],[ACTIVATED_WHEN],[ASSOCIATION]");
const QString kSummitsOnly = kSummitFields + QStringLiteral(" from [SUMMITS]");
const QString kSummitsWithPositions =
    kSummitFields + QStringLiteral(",[LATITUDE],[LONGITUDE] from [SUMMITS]");

} // namespace

SummitsForm::SummitsForm(QWidget *parent)
    : GridTableForm(parent, QStringLiteral("SUMMITS"), kSummitsOnly)
{
    deleteButton()->setVisible(false);
    connect(records(), &DataControl::connectionOpened, this, &SummitsForm::chooseRecordSource);
    openData();
}

void SummitsForm::chooseRecordSource()
{
    bool withPositions = false;
    try {
        withPositions = SummitsHavePositions(*records()->database());
    } catch (const DbError &) {
        // A database that cannot tell: the older fields, whose failure, if
        // the engine fails again, is reported when they are read.
    }
    records()->setRecordSource(withPositions ? kSummitsWithPositions : kSummitsOnly);
}

// ---------------------------------------------------------------------------
// AssociationsForm
// ---------------------------------------------------------------------------

AssociationsForm::AssociationsForm(QWidget *parent)
    : TableForm(parent, QStringLiteral("ASSOCIATIONS"), 5550, 2340, true)
{
    deleteButton()->setVisible(false);
    records()->setRecordSource(
        QStringLiteral("select * from [ASSOCIATIONS] Order by [ASSOCIATION]"));

    struct Box {
        const char *caption;
        const char *field;
        double top;
        double width;
        int maxLength;  // 0: no limit
    };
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
        m_fieldLabels[i] = new QLabel(QLatin1String(boxes[i].caption), this);
        PlaceInTwips(m_fieldLabels[i], 120, boxes[i].top, 1815, 255);
        m_fieldBoxes[i] = new QLineEdit(this);
        PlaceInTwips(m_fieldBoxes[i], 2040, boxes[i].top, boxes[i].width, 285);
        if (boxes[i].maxLength > 0)
            m_fieldBoxes[i]->setMaxLength(boxes[i].maxLength);
        edits << m_fieldBoxes[i];
        fields << QLatin1String(boxes[i].field);
    }
    m_mapper = new QDataWidgetMapper(this);
    bindTextBoxes(m_mapper, edits, fields);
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
    deleteButton()->setVisible(false);
    records()->setRecordSource(QStringLiteral("select * from [ASSOCIATIONS]"));

    static const char *const captions[2] = {"Association:", "Name:"};
    static const double tops[2] = {60, 380};
    for (int i = 0; i < 2; ++i) {
        m_fieldLabels[i] = new QLabel(QLatin1String(captions[i]), this);
        PlaceInTwips(m_fieldLabels[i], 120, tops[i], 1815, 255);
        m_fieldBoxes[i] = new QLineEdit(this);
        PlaceInTwips(m_fieldBoxes[i], 2040, tops[i], 3375, 285);
    }
    m_fieldBoxes[0]->setMaxLength(4);
    m_fieldBoxes[1]->setMaxLength(50);
    m_mapper = new QDataWidgetMapper(this);
    bindTextBoxes(m_mapper, {m_fieldBoxes[0], m_fieldBoxes[1]},
                  {QStringLiteral("ASSOCIATION"), QStringLiteral("NAME")});

    // The region list's own control: it only feeds the grid, so its bar is
    // not shown.
    m_regionRecords = new DataControl(this);
    m_regionRecords->setObjectName(QStringLiteral("regionRecords"));
    PlaceInTwips(m_regionRecords, 2190, 1215, 1140, 300);
    m_regionRecords->setVisible(false);
    m_regionsGrid = new DataGrid(this);
    m_regionsGrid->setObjectName(QStringLiteral("regionsGrid"));
    m_regionsGrid->move(0, TwipsToPixelsY(700));
    m_regionsGrid->bind(m_regionRecords);

    // A region added to the list belongs to the association it was added
    // to, also one that is new and saved only later.
    m_regionRecords->setNewRowDefaults(
        [this] { return QVariantMap{{QStringLiteral("ASSOCIATION"), regionAssociation()}}; });
    connect(m_regionRecords, &DataControl::rowSaved, this, [this](qint64 rowid, bool added) {
        if (added && m_regionOwner < 0 && m_savedNewAssociation < 0)
            m_regionsAwaitingAssociation << rowid;
    });
    connect(records(), &DataControl::rowSaved, this, &RegionsForm::associationSaved);

    openData();
    // The form's load re-reads the associations once more.
    records()->refresh();
}

QVariant RegionsForm::associationCodeOfRow(qint64 rowid) const
{
    const RecordSetModel *model = records()->model();
    return model->value(model->rowOfId(rowid), model->fieldIndex(QStringLiteral("ASSOCIATION")));
}

QVariant RegionsForm::regionAssociation() const
{
    if (m_regionOwner >= 0)
        return associationCodeOfRow(m_regionOwner);
    if (m_savedNewAssociation >= 0)
        return associationCodeOfRow(m_savedNewAssociation);
    const QString typed = m_fieldBoxes[0]->text();
    return typed.isEmpty() ? QVariant() : QVariant(typed);
}

void RegionsForm::associationSaved(qint64 rowid, bool added)
{
    if (!added || m_regionOwner >= 0)
        return;
    // The new association whose regions are listed now has its code.
    m_savedNewAssociation = rowid;
    const QVariant code = associationCodeOfRow(rowid);
    for (qint64 region : std::as_const(m_regionsAwaitingAssociation)) {
        try {
            if (Database *db = m_regionRecords->database())
                db->Execute(QStringLiteral("UPDATE REGIONS SET ASSOCIATION = ? WHERE rowid = ?"),
                            {code, region});
        } catch (const DbError &e) {
            ShowMessage(QStringLiteral("Data error event hit err:") + e.message(),
                        MessageButtons::Ok, kAppTitle, this);
        }
    }
    m_regionsAwaitingAssociation.clear();
}

void RegionsForm::onRowChanged()
{
    // A region still being typed belongs to the association it was typed
    // under: saved before the list changes to another one.
    if (!m_regionRecords->savePendingRow())
        m_regionRecords->model()->revertRow();
    m_regionOwner = records()->bookmark();
    m_savedNewAssociation = -1;
    m_regionsAwaitingAssociation.clear();

    // Each step by itself: one that fails does not stop the next.
    const QString association = records()->field(QStringLiteral("ASSOCIATION")).toString();
    m_regionRecords->setRecordSource(kRegionQuery, {association});
    m_regionRecords->refresh();
    records()->setCaption(QStringLiteral("Record: ")
                             + QString::number(records()->position() + 1));
}

void RegionsForm::layoutGrid()
{
    if (!m_regionsGrid)
        return;
    m_regionsGrid->resize(width(), m_regionsGrid->height());
    const double h = PixelsToTwipsY(height()) - PixelsToTwipsY(m_regionsGrid->y())
                     - PixelsToTwipsY(records()->height())
                     - PixelsToTwipsY(buttonBar()->height()) - kGridGap;
    if (h >= 0)
        m_regionsGrid->resize(width(), TwipsToPixelsY(h));
}

void RegionsForm::closeOtherDataControls()
{
    m_regionRecords->closeRecords();
}

} // namespace velk
