// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/maintenance/tableform.h"

#include "core/store/database.h"
#include "core/store/summitscan.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/datagrid.h"
#include "ui/maintenance/recordsetmodel.h"
#include "ui/widgets/messagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace velk {

// ---------------------------------------------------------------------------
// TableForm
// ---------------------------------------------------------------------------

TableForm::TableForm(QWidget *parent, const QString &title, const TextSetting &place)
    : QDialog(parent), m_place(place)
{
    // Builds the dialog in a fixed order: the data control and the button bar exist before the
    // buttons, layouts and connections that use them; a subclass adds its content and then calls
    // openData.
    setWindowTitle(title);
    setModal(true);
    setSizeGripEnabled(true);

    m_records = new DataControl(this);
    m_records->setObjectName(QStringLiteral("records"));
    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("buttonBar"));
    auto *buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);

    auto makeButton = [this, buttons](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, m_buttonBar);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);  // Enter in a grid or a box presses nothing
        buttons->addWidget(b);
        return b;
    };
    // The creation order fixes each button's place in the bar: Add 0, Delete 1, Refresh 2, Update
    // 3, the stretch 4 and Close 5; addBarButton inserts the form's own buttons at index 4 and on,
    // between Update and the stretch.
    m_addButton = makeButton(QStringLiteral("&Add"), "addButton");
    m_deleteButton = makeButton(QStringLiteral("&Delete"), "deleteButton");
    m_refreshButton = makeButton(QStringLiteral("&Refresh"), "refreshButton");
    m_updateButton = makeButton(QStringLiteral("&Update"), "updateButton");
    buttons->addStretch(1);
    m_closeButton = makeButton(QStringLiteral("&Close"), "closeButton");

    m_content = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the content all the spare height; the button bar and the data control
    // keep their natural height along the bottom.
    layout->addLayout(m_content, 1);
    layout->addWidget(m_buttonBar);
    layout->addWidget(m_records);

    // The virtual commands are called through lambdas so that a form's own
    // version runs.
    connect(m_addButton, &QPushButton::clicked, this, [this] { addRecord(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { refreshRecords(); });
    connect(m_updateButton, &QPushButton::clicked, this, [this] { updateRecord(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeForm(); });
    // Escape closes the form through QDialog's own reject(); Ctrl+W too.
    auto *closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, [this] { closeForm(); });

    // The engine's error number is dropped; only the text reaches onDataError.
    connect(m_records, &DataControl::engineError, this,
            [this](int, const QString &text, int *response) { onDataError(text, response); });
    // Goes through the virtual onRowChanged, so a form such as RegionsForm can also reload its
    // dependent list on each move.
    connect(m_records, &DataControl::repositioned, this, [this] { onRowChanged(); });
}

void TableForm::addBarButton(QPushButton *button)
{
    button->setParent(m_buttonBar);
    button->setAutoDefault(false);
    auto *buttons = static_cast<QHBoxLayout *>(m_buttonBar->layout());
    // With m_ownButtons at 0 the first own button goes to index 4 and the second to 5, so they
    // stay in the order added and always come before the stretch and Close.
    buttons->insertWidget(4 + m_ownButtons++, button);
}

void TableForm::openData()
{
    // A comfortable first size for the desktop's font; the size kept from
    // the last run replaces it.
    const QFontMetrics fm(font());
    // The width is the larger of the layout's hint and 110 average characters, and the height is
    // 36 lines; with a 7-pixel average and 16-pixel line spacing that is at least 770 by 576.
    resize(std::max(sizeHint().width(), fm.averageCharWidth() * 110), fm.lineSpacing() * 36);
    m_records->refresh();
    // This comes after the refresh, and kept widths are applied only when their count matches the
    // grid's columns.
    restorePlace();
    // Runs last, once every widget is in the focus chain.
    orderTabs();
}

void TableForm::orderTabs()
{
    QList<QWidget *> content;
    QList<QWidget *> bars;
    // Walks the focus chain once around, stopping when it comes back to the form, and skips
    // widgets that take no Tab focus or belong to another window.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->window() != this)
            continue;
        if (m_buttonBar->isAncestorOf(w) || m_records->isAncestorOf(w))
            bars << w;
        else
            content << w;
    }
    // Each widget is linked to the next: for content A, B and bar widget X the order is A to B,
    // then B to X.
    const QList<QWidget *> chain = content + bars;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    if (!content.isEmpty())
        content.first()->setFocus();
}

// The place is kept as the window's geometry (Qt's own encoding, in
// base64) and the column widths, "geometry;w1,w2,...". A value that cannot
// be read leaves the form where Qt puts it.
void TableForm::restorePlace()
{
    // A missing part reads as empty, so a setting never kept restores neither the geometry nor the
    // widths.
    const QStringList parts = Settings::Get(m_place).split(QLatin1Char(';'));
    if (!parts.value(0).isEmpty())
        restoreGeometry(QByteArray::fromBase64(parts.value(0).toLatin1()));
    DataGrid *grid = keptGrid();
    if (!grid)
        return;
    QList<int> widths;
    // Empty parts are skipped, so "geometry;" yields no widths. A single width outside 1 to 10000
    // leaves every column as it is.
    for (const QString &text : parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int w = text.toInt(&ok);
        if (!ok || w <= 0 || w > 10000)
            return;  // not a width: the columns keep their fitted widths
        widths << w;
    }
    // Widths kept for a different column count are ignored; for example, 12 widths kept while the
    // summits had positions are not applied to a 10-column grid.
    if (widths.size() == grid->horizontalHeader()->count())
        grid->setColumnWidths(widths);
}

void TableForm::keepPlace()
{
    // Written while the window is still shown (done calls this before QDialog::done). A form with
    // no kept grid stores the geometry alone, with no ';'.
    QString text = QString::fromLatin1(saveGeometry().toBase64());
    if (DataGrid *grid = keptGrid()) {
        QStringList widths;
        for (int w : grid->columnWidths())
            widths << QString::number(w);
        text += QLatin1Char(';') + widths.join(QLatin1Char(','));
    }
    Settings::Save(m_place, text);
}

void TableForm::addRecord() { m_records->addNew(); }

void TableForm::deleteRecord()
{
    // On a refused delete the control's last error text is shown and the current row is left
    // alone.
    if (!m_records->deleteCurrent()) {
        ShowMessage(m_records->lastErrorText(), MessageButtons::Ok, kAppTitle, this);
        return;
    }
    // Steps to the row after the deleted one; when there is none, moves back to the last row so a
    // real row stays current.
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
    // lastModified is -1 when no row was added or changed, and the current row then stays where it
    // is.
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
    // position is counted from zero, so the first row reads "Record: 1".
    m_records->setCaption(QStringLiteral("Record: ")
                             + QString::number(m_records->position() + 1));
}

void TableForm::done(int result)
{
    // Every way of closing comes here once: the data controls write back a
    // pending row, then the form unloads.
    if (!m_unloaded) {
        // The flag is set before the controls are closed, so a done() that arrives while they
        // write back their rows skips the unloading and does not run it a second time.
        m_unloaded = true;
        m_records->closeRecords();
        closeOtherDataControls();
        keepPlace();
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// Grid forms
// ---------------------------------------------------------------------------

GridTableForm::GridTableForm(QWidget *parent, const QString &title, const TextSetting &place,
                             const QString &recordSource)
    : TableForm(parent, title, place)
{
    // The source is set here, but the rows are read only when the subclass calls openData.
    records()->setRecordSource(recordSource);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->bind(records());
    m_grid->allowSorting();
    contentLayout()->addWidget(m_grid);
}

void GridTableForm::addRecord()
{
    records()->moveLast();
    m_grid->setFocus();
    // One Down-arrow key press to the focused widget, not waited for; the
    // grid takes it and steps from the last row onto the new-row line.
    QWidget *target = QApplication::focusWidget();
    // The focused widget can be an editor inside the grid; when nothing in this form has the
    // focus, the key goes to the grid itself.
    if (!target || target->window() != this)
        target = m_grid;
    // Posted rather than sent, so the press is handled after moveLast and the focus change have
    // taken effect; the event loop takes ownership of both events.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
}

ActivationsForm::ActivationsForm(QWidget *parent)
    : GridTableForm(parent, QStringLiteral("Activations"), setting::kActivationsFormPlace,
                    QStringLiteral("select [REFERENCE],[DATE_ACTIVATED] from [ACTIVATIONS] "
                                   "Order by [DATE_ACTIVATED]"))
{
    records()->model()->setFieldCaptions({{QStringLiteral("REFERENCE"), QStringLiteral("Summit")},
                                          {QStringLiteral("DATE_ACTIVATED"),
                                           QStringLiteral("Activated on")}});
    // Whole rows are selected, which is what selectedRecordRows hands to a multi-row delete.
    grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid's delete key runs the same asking delete as the Delete button.
    grid()->setDeleteHandler([this] { deleteRecord(); });
    openData();
}

void ActivationsForm::deleteRecord()
{
    const QList<int> rows = grid()->selectedRecordRows();
    // Without a selection the current row is deleted directly, without the question.
    if (rows.isEmpty()) {
        // Nothing saved to delete; a row being added is simply dropped.
        if (!records()->deleteCurrent())
            ShowMessage(records()->lastErrorText(), MessageButtons::Ok, kAppTitle, this);
        return;
    }
    const RecordSetModel *model = records()->model();
    const int reference = model->fieldIndex(QStringLiteral("REFERENCE"));
    const int date = model->fieldIndex(QStringLiteral("DATE_ACTIVATED"));
    // One row is named by its shown summit and date, for example "Delete the activation of X on
    // Y?"; several rows give only their count.
    const QString question =
        rows.size() == 1
            ? QStringLiteral("Delete the activation of %1 on %2?")
                  .arg(model->data(model->index(rows[0], reference)).toString(),
                       model->data(model->index(rows[0], date)).toString())
            : QStringLiteral("Delete these %1 activations?").arg(rows.size());
    // Only an Ok answer goes on to the delete.
    if (ShowMessage(question, MessageButtons::YesNo, kAppTitle, this) != MessageAnswer::Ok)
        return;
    records()->deleteRows(rows);  // a refusal comes to onDataError
}

namespace {

// The shared field list: kSummitsOnly reads these 10 fields, and kSummitsWithPositions adds
// LATITUDE and LONGITUDE for 12.
const QString kSummitFields = QStringLiteral(
    "select [REFERENCE],[NAME],[ALT],[LOCATION],[POINTS],[OUT_OF_BOUNDS],[ACTIVATIONS],"
    "[ACTIVATED_BY],[ACTIVATED_WHEN],[ASSOCIATION]");
const QString kSummitsOnly = kSummitFields + QStringLiteral(" from [SUMMITS]");
const QString kSummitsWithPositions =
    kSummitFields + QStringLiteral(",[LATITUDE],[LONGITUDE] from [SUMMITS]");

} // namespace

// Starts with the 10-field source; chooseRecordSource can replace it once the connection is open.
SummitsForm::SummitsForm(QWidget *parent)
    : GridTableForm(parent, QStringLiteral("Summits"), setting::kSummitsFormPlace, kSummitsOnly)
{
    deleteButton()->setVisible(false);
    records()->model()->setFieldCaptions({
        {QStringLiteral("REFERENCE"), QStringLiteral("Reference")},
        {QStringLiteral("NAME"), QStringLiteral("Name")},
        {QStringLiteral("ALT"), QStringLiteral("Height (m)")},
        {QStringLiteral("LOCATION"), QStringLiteral("Grid reference")},
        {QStringLiteral("POINTS"), QStringLiteral("Points")},
        {QStringLiteral("OUT_OF_BOUNDS"), QStringLiteral("Out of bounds")},
        {QStringLiteral("ACTIVATIONS"), QStringLiteral("Activations")},
        {QStringLiteral("ACTIVATED_BY"), QStringLiteral("Last activated by")},
        {QStringLiteral("ACTIVATED_WHEN"), QStringLiteral("Last activated on")},
        {QStringLiteral("ASSOCIATION"), QStringLiteral("Association")},
        {QStringLiteral("LATITUDE"), QStringLiteral("Latitude")},
        {QStringLiteral("LONGITUDE"), QStringLiteral("Longitude")},
    });
    // Connected before openData, so a connection opened by its refresh already runs
    // chooseRecordSource.
    connect(records(), &DataControl::connectionOpened, this, &SummitsForm::chooseRecordSource);
    openData();
}

void SummitsForm::chooseRecordSource()
{
    bool withPositions = false;
    try {
        // A DbError leaves withPositions false, so the 10-field source is used.
        withPositions = SummitsHavePositions(*records()->database());
    } catch (const DbError &) {
        // A database that cannot tell: the older fields, whose failure, if
        // the engine fails again, is reported when they are read.
    }
    records()->setRecordSource(withPositions ? kSummitsWithPositions : kSummitsOnly);
}

} // namespace velk
