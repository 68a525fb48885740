// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/neighbours/neighbourswindow.h"

#include "core/geo/geo.h"
#include "ui/map/listmaplink.h"
#include "ui/map/mapwindow.h"
#include "core/lists/settings.h"
#include "ui/output/listdisplay.h"
#include "ui/widgets/elidedlabel.h"
#include "ui/widgets/listfilterbox.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/progressdisplay.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velk {

namespace {

// Reference, name, altitude, points, distance, bearing, association and
// region: the width each column starts with, in average characters.
const std::vector<int> kNeighbourStartWidths{12, 28, 7, 7, 12, 9, 16, 20};

} // namespace

struct NeighboursWindow::LabelPlace {
    QLabel *NeighboursWindow::*label;
    const char *name;    // the object name
    const char *design;  // the caption, or the text a value starts with
    int row, column, columnSpan;  // in the grid of labels
    bool value;  // a name or position of any length: cut to its width
};

// Three lines: association and region, the summit, its position and
// points. A long name is cut at the room its line leaves it.
const std::vector<NeighboursWindow::LabelPlace> &NeighboursWindow::labelPlaces()
{
    using W = NeighboursWindow;
    static const std::vector<LabelPlace> places = {
        {&W::m_associationCaption, "associationCaption", "Association", 0, 0, 1, false},
        {&W::m_associationCode, "associationCode", "", 0, 1, 1, false},
        {&W::m_associationName, "associationName", "", 0, 2, 1, true},
        {&W::m_regionCaption, "regionCaption", "Region", 0, 3, 1, false},
        {&W::m_regionCode, "regionCode", "", 0, 4, 1, false},
        {&W::m_regionName, "regionName", "", 0, 5, 1, true},
        {&W::m_summitCaption, "summitCaption", "Summit", 1, 0, 1, false},
        {&W::m_summit, "summit", "", 1, 1, 5, true},
        {&W::m_gridReferenceCaption, "gridReferenceCaption", "NGR", 2, 0, 1, false},
        {&W::m_gridReference, "gridReference", "", 2, 1, 2, true},
        {&W::m_pointsCaption, "pointsCaption", "Points", 2, 3, 1, false},
        {&W::m_points, "points", "", 2, 4, 2, false},
    };
    return places;
}

NeighboursWindow::NeighboursWindow(NeighboursContext *context)
    : QDialog(context ? context->ownerWindow() : nullptr), m_context(context)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    createMenus();

    m_client = new QWidget(this);
    auto *labels = new QGridLayout(m_client);
    labels->setContentsMargins(0, 0, 0, 0);
    for (const LabelPlace &p : labelPlaces()) {
        const QString design = QString::fromLatin1(p.design);
        QLabel *label = p.value ? new ElidedLabel(design, m_client) : new QLabel(design, m_client);
        label->setObjectName(QString::fromLatin1(p.name));
        // A value is cut to the room it has: its length never widens the
        // window.
        if (p.value)
            label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 6);
        labels->addWidget(label, p.row, p.column, 1, p.columnSpan);
        this->*(p.label) = label;
    }
    labels->setColumnStretch(2, 1);
    labels->setColumnStretch(5, 1);
    layout->addWidget(m_client);

    m_neighboursGrid = new ListGrid(this);
    m_neighboursGrid->setObjectName(QStringLiteral("neighboursGrid"));
    m_neighboursGrid->setTitlesInHeader(true);
    m_neighboursGrid->setStartWidths(kNeighbourStartWidths);
    m_neighboursGrid->setToolTip(QStringLiteral("Doble click on column heading to sort"));
    KeepAreaColumnsApart(*m_neighboursGrid);
    m_filterBox = new ListFilterBox(m_neighboursGrid, FilteredColumns(NeighboursListHeader(false)),
                                    this);
    m_filterBox->setObjectName(QStringLiteral("filterBox"));
    layout->addWidget(m_filterBox);
    layout->addWidget(m_neighboursGrid, 1);
    setTabOrder(m_filterBox->edit(), m_neighboursGrid);

    // The status bar hidden while the list is copied is the owner's, as
    // this window has none.
    m_progress =
        new ProgressDisplay(this, context ? context->ownerWindow()->statusBar() : nullptr);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->resize(m_progress->width(), m_progress->sizeHint().height());

    m_listMap = new ListMap(this, m_neighboursGrid, 0);
    m_listMap->frame = [this] { return mapFrame(); };
    m_listMap->activated = [context](const QString &reference) {
        if (context)
            context->showNeighboursOf(reference);
    };

    // Room for the columns' start widths, and a screenful of rows.
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.averageCharWidth() * 110, metrics.height() * 30);
}

NeighboursWindow::~NeighboursWindow() = default;

void NeighboursWindow::createMenus()
{
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_exportAction =
        m_fileMenu->addAction(QStringLiteral("&Export..."), this, &NeighboursWindow::exportList);
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    m_fileMenu->addSeparator();
    m_printAction =
        m_fileMenu->addAction(QStringLiteral("&Print..."), this, &NeighboursWindow::printList);
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_printSetupAction = m_fileMenu->addAction(QStringLiteral("Print &Setup..."), this,
                                               &NeighboursWindow::printSetup);
    m_printSetupAction->setObjectName(QStringLiteral("printSetupAction"));
    m_fileMenu->addSeparator();
    m_exitAction =
        m_fileMenu->addAction(QStringLiteral("e&Xit"), this, &NeighboursWindow::hideKeepingList);
    m_exitAction->setObjectName(QStringLiteral("exitAction"));
    m_exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    m_editMenu = m_menuBar->addMenu(QStringLiteral("&Edit"));
    m_copyAction =
        m_editMenu->addAction(QStringLiteral("&Copy"), this, &NeighboursWindow::copySelection);
    m_copyAction->setObjectName(QStringLiteral("copyAction"));
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_toolsMenu = m_menuBar->addMenu(QStringLiteral("&Tools"));
    m_mapAction = m_toolsMenu->addAction(QStringLiteral("M&ap"), this, &NeighboursWindow::showMap);
    m_mapAction->setObjectName(QStringLiteral("mapAction"));
    m_mapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

void NeighboursWindow::showSummit(const QString &reference)
{
    m_chosenCodes = {AssociationPart(reference), RegionPart(reference),
                     SummitNumberPart(reference)};
    m_associationCode->setText(m_chosenCodes.association);
    m_regionCode->setText(m_chosenCodes.region);
    m_summit->setText(m_chosenCodes.number);
}

void NeighboursWindow::setResult(const NeighboursResult &result, bool miles)
{
    m_associationName->setText(result.associationName);
    m_regionName->setText(result.regionName);
    m_summit->setText(result.summitText);
    m_gridReference->setText(result.location);
    m_points->setText(result.points);
    setWindowTitle(result.caption);
    m_listHeader = NeighboursListHeader(miles);
    m_listHeader.title = result.caption;
    m_chosenReference = m_chosenCodes.association + QLatin1Char('/') + m_chosenCodes.region
                        + QLatin1Char('-') + m_chosenCodes.number;
    // The keys move through the new list at once.
    m_neighboursGrid->setFocus();
}

void NeighboursWindow::loadList()
{
    // An empty list still exports and maps with its columns.
    m_listHeader = NeighboursListHeader(m_context && m_context->miles());
    m_neighboursGrid->setTitleRow(GridTitles(m_listHeader));
    ShowListColumns(*m_neighboursGrid, m_listHeader);
    m_filterBox->setColumns(FilteredColumns(m_listHeader));
    m_chosenReference.clear();
    m_loaded = true;
}

void NeighboursWindow::unload()
{
    // Closing from the title bar discards the window: the next use starts
    // from the design state and loads it again.
    m_loaded = false;
    m_chosenCodes = NeighbourCodes{};
    for (const LabelPlace &p : labelPlaces())
        (this->*(p.label))->setText(QString::fromLatin1(p.design));
    setWindowTitle(QString());
    m_neighboursGrid->setRowCount(0);
}

void NeighboursWindow::hideKeepingList()
{
    keepPlace();
    hide();
}

// The place, size and columns for the next time, in this run or the next.
void NeighboursWindow::keepPlace()
{
    m_lastGeometry = saveGeometry();
    Settings::Save(setting::kNeighboursPlace, QString::fromLatin1(m_lastGeometry.toBase64()));
    Settings::Save(setting::kNeighboursColumns, m_neighboursGrid->columnWidthsText());
    Settings::Save(setting::kNeighboursHidden, m_neighboursGrid->hiddenColumnsText());
}

void NeighboursWindow::closeEvent(QCloseEvent *event)
{
    // Its contents go, but the next one opens where and as large as the
    // user left this one.
    keepPlace();
    unload();
    QDialog::closeEvent(event);
}

void NeighboursWindow::load()
{
    if (m_lastGeometry.isEmpty())
        m_lastGeometry = QByteArray::fromBase64(Settings::Get(setting::kNeighboursPlace).toLatin1());
    if (!m_lastGeometry.isEmpty())
        restoreGeometry(m_lastGeometry);
    if (!m_columnsRead) {
        m_columnsRead = true;
        m_neighboursGrid->setColumnWidthsText(Settings::Get(setting::kNeighboursColumns));
        m_neighboursGrid->setHiddenColumnsText(Settings::Get(setting::kNeighboursHidden));
    }
    loadList();
}

void NeighboursWindow::hideEvent(QHideEvent *event)
{
    // The map belongs to the list: it goes when the window does.
    if (MapWindow *map = m_listMap->mapWindow())
        map->close();
    QDialog::hideEvent(event);
}

void NeighboursWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window as File > Exit does: the list stays for the
    // next time.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        hideKeepingList();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velk
