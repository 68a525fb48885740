// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/neighbours/neighbourswindow.h"

#include "core/geo/geo.h"
#include "ui/map/listmaplink.h"
#include "ui/map/mapwindow.h"
#include "ui/widgets/columnwidths.h"
#include "ui/widgets/elidedlabel.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/progressdisplay.h"
#include "ui/widgets/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velk {

namespace {

// Column widths follow the grid's width: design widths at a grid width of
// 7755 twips, the last column taking the rest less 350.
const ColumnRule kNeighbourColumns{{1200, 3000, 600, 600, 1200, 810}, 7755, 350};

} // namespace

struct NeighboursWindow::LabelPlace {
    QLabel *NeighboursWindow::*label;
    const char *name;    // the object name
    const char *design;  // the design caption
    int left, top, width, height;
    bool value;  // a name or position of any length: cut to its width
};

// Each label ends before the next one in its line begins: a long
// association name stops short of "Region", the position has the room up
// to "Points" that a latitude and longitude need, and the region's name
// the room up to the window's edge.
const std::vector<NeighboursWindow::LabelPlace> &NeighboursWindow::labelPlaces()
{
    using W = NeighboursWindow;
    static const std::vector<LabelPlace> places = {
        {&W::m_associationCaption, "associationCaption", "Association", 120, 120, 855, 255, false},
        {&W::m_associationCode, "associationCode", "Label2", 1200, 120, 735, 255, false},
        {&W::m_associationName, "associationName", "Label3", 2160, 120, 1500, 255, true},
        {&W::m_regionCaption, "regionCaption", "Region", 3720, 120, 615, 255, false},
        {&W::m_regionCode, "regionCode", "Label5", 4440, 120, 495, 255, false},
        {&W::m_regionName, "regionName", "Label6", 5160, 120, 2460, 255, true},
        {&W::m_summitCaption, "summitCaption", "Summit", 120, 360, 735, 255, false},
        {&W::m_summit, "summit", "Label8", 1200, 360, 3375, 255, true},
        {&W::m_gridReferenceCaption, "gridReferenceCaption", "NGR", 120, 600, 495, 255, false},
        {&W::m_gridReference, "gridReference", "Label10", 1200, 600, 2460, 255, true},
        {&W::m_pointsCaption, "pointsCaption", "Points", 3720, 600, 615, 255, false},
        {&W::m_points, "points", "Label12", 4440, 600, 975, 255, false},
    };
    return places;
}

NeighboursWindow::NeighboursWindow(NeighboursContext *context)
    : QDialog(context ? context->ownerWindow() : nullptr), m_context(context)
{
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    createMenus();

    // The controls are placed in twips on the area below the menu bar.
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);

    for (const LabelPlace &p : labelPlaces()) {
        const QString design = QString::fromLatin1(p.design);
        QLabel *label = p.value ? new ElidedLabel(design, m_client) : new QLabel(design, m_client);
        label->setObjectName(QString::fromLatin1(p.name));
        PlaceInTwips(label, p.left, p.top, p.width, p.height);
        this->*(p.label) = label;
    }

    m_neighboursGrid = new ListGrid(m_client);
    m_neighboursGrid->setObjectName(QStringLiteral("neighboursGrid"));
    PlaceInTwips(m_neighboursGrid, 0, 840, 6615, 1935);
    m_neighboursGrid->setToolTip(QStringLiteral("Doble click on column heading to sort"));
    connect(m_neighboursGrid, &ListGrid::cellDoubleClicked, this,
            &NeighboursWindow::onGridDoubleClicked);
    connect(m_neighboursGrid, &ListGrid::mouseReleased, this,
            &NeighboursWindow::rememberMouseButton);

    // The status bar hidden while the list is copied is the owner's, as
    // this window has none.
    m_progress =
        new ProgressDisplay(m_client, context ? context->ownerWindow()->statusBar() : nullptr);
    m_progress->setObjectName(QStringLiteral("progress"));
    PlaceInTwips(m_progress, 120, 2880, 6615, 255);

    m_listMap = new ListMap(this, m_neighboursGrid, 0);
    m_listMap->frame = [this] { return mapFrame(); };
    m_listMap->activated = [context](const QString &reference) {
        if (context)
            context->showNeighboursOf(reference);
    };

    // Design size 7785 x 3210 twips, frame included; the frame is not known
    // before the window is first shown, so the client area takes it all.
    resize(TwipsToPixelsX(7785), TwipsToPixelsY(3210));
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
    m_exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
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
}

void NeighboursWindow::loadList()
{
    // An empty list still exports and maps with its columns.
    m_listHeader = NeighboursListHeader(m_context && m_context->miles());
    m_neighboursGrid->setTitleRow(m_listHeader.captions());
    m_chosenReference.clear();
    m_loaded = true;
    layoutGrid();
}

void NeighboursWindow::unload()
{
    // Closing from the title bar discards the window: the next use starts
    // from the design state and loads it again.
    m_loaded = false;
    m_lastGridButton = Qt::NoButton;
    m_chosenCodes = NeighbourCodes{};
    for (const LabelPlace &p : labelPlaces())
        (this->*(p.label))->setText(QString::fromLatin1(p.design));
    setWindowTitle(QString());
    m_neighboursGrid->setRowCount(0);
}

void NeighboursWindow::layoutGrid()
{
    // The grid never gets a negative size in a window too small for it.
    const double gridWidth = std::max(OuterWidthTwips(this) - 150, 0.0);
    const double gridHeight = std::max(OuterHeightTwips(this) - 1550, 0.0);
    m_neighboursGrid->setSizeTwips(gridWidth, gridHeight);
    const std::vector<int> widths =
        ComputeColumnWidths(gridWidth, kNeighbourColumns, m_neighboursGrid->columnCount());
    for (int i = 0; i < int(widths.size()); ++i)
        m_neighboursGrid->setColumnWidthTwips(i, widths[i]);
}

void NeighboursWindow::rememberMouseButton(Qt::MouseButton button) { m_lastGridButton = button; }

void NeighboursWindow::onGridDoubleClicked()
{
    if (m_neighboursGrid->mouseRow() != 0)
        return;
    const int col = m_neighboursGrid->mouseColumn();
    if (col < 0)
        return;
    // The title row stays out of the sort; the double-clicked column alone
    // is the key.
    m_neighboursGrid->setCurrentColumn(col);
    m_neighboursGrid->sort(col, SortKind::Generic,
                           m_lastGridButton == Qt::LeftButton ? Qt::AscendingOrder
                                                              : Qt::DescendingOrder);
}

void NeighboursWindow::hideKeepingList() { hide(); }

void NeighboursWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutGrid();
}

bool NeighboursWindow::event(QEvent *event)
{
    const bool result = QDialog::event(event);
    if (WindowFrameChanged(*this, *event, m_frameSize))
        layoutGrid();
    return result;
}

void NeighboursWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_frameSize = frameGeometry().size() - size();
    layoutGrid();
}

void NeighboursWindow::closeEvent(QCloseEvent *event)
{
    // Its contents go, but the next one opens where and as large as the
    // user left this one.
    m_lastGeometry = saveGeometry();
    unload();
    QDialog::closeEvent(event);
}

void NeighboursWindow::load()
{
    if (!m_lastGeometry.isEmpty())
        restoreGeometry(m_lastGeometry);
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
    // The window has no Cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velk
