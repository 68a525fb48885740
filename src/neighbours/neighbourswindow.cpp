#include "neighbours/neighbourswindow.h"

#include "map/mapwindow.h"
#include "planner/columns.h"
#include "planner/mainwindow.h"
#include "widgets/listgrid.h"
#include "widgets/progressdisplay.h"
#include "widgets/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velk {

namespace {

// Column widths follow the grid's width: design widths at a grid width of
// 7755 twips, the last column taking the rest less 350.
const ColumnRule kNeighbourColumns{{1200, 3000, 600, 600, 1200, 810}, 7755, 350};

struct LabelPlace {
    QLabel *NeighboursWindow::*label;
    const char *design;  // the design caption
    int left, top, width, height;
};

const LabelPlace kLabels[] = {
    {&NeighboursWindow::Label1, "Association", 120, 120, 855, 255},
    {&NeighboursWindow::Label2, "Label2", 1200, 120, 735, 255},
    {&NeighboursWindow::Label3, "Label3", 2160, 120, 2055, 255},
    {&NeighboursWindow::Label4, "Region", 3720, 120, 615, 255},
    {&NeighboursWindow::Label5, "Label5", 4440, 120, 495, 255},
    {&NeighboursWindow::Label6, "Label6", 5160, 120, 1575, 255},
    {&NeighboursWindow::Label7, "Summit", 120, 360, 735, 255},
    {&NeighboursWindow::Label8, "Label8", 1200, 360, 3375, 255},
    {&NeighboursWindow::Label9, "NGR", 120, 600, 495, 255},
    {&NeighboursWindow::Label10, "Label10", 1200, 600, 1335, 255},
    {&NeighboursWindow::Label11, "Points", 3720, 600, 615, 255},
    {&NeighboursWindow::Label12, "Label12", 4440, 600, 975, 255},
};

} // namespace

NeighboursWindow::NeighboursWindow(MainWindow *owner) : QDialog(owner), m_owner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuExport =
        mnuFile->addAction(QStringLiteral("&Export..."), this, &NeighboursWindow::mnuExport_Click);
    mnuFile->addSeparator();
    mnuPrint = mnuFile->addAction(QStringLiteral("&Print..."), this, &NeighboursWindow::mnuPrint_Click);
    mnuPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuPrintSetup = mnuFile->addAction(QStringLiteral("Print &Setup..."), this,
                                       &NeighboursWindow::mnuPrintSetup_Click);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("e&Xit"), this, &NeighboursWindow::mnuExit_Click);
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuCopy = mnuEdit->addAction(QStringLiteral("&Copy"), this, &NeighboursWindow::mnuCopy_Click);
    mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuTools = menuBar->addMenu(QStringLiteral("&Tools"));
    mnuMap = mnuTools->addAction(QStringLiteral("M&ap"), this, &NeighboursWindow::mnuMap_Click);
    mnuMap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));

    // The controls are placed in twips on the area below the menu bar.
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);

    for (const LabelPlace &p : kLabels) {
        auto *label = new QLabel(QString::fromLatin1(p.design), m_client);
        PlaceInTwips(label, p.left, p.top, p.width, p.height);
        this->*(p.label) = label;
    }

    MSFlexGrid1 = new ListGrid(m_client);
    PlaceInTwips(MSFlexGrid1, 0, 840, 6615, 1935);
    MSFlexGrid1->setToolTip(QStringLiteral("Doble click on column heading to sort"));
    connect(MSFlexGrid1, &ListGrid::cellDoubleClicked, this, &NeighboursWindow::MSFLEXGrid1_dblClick);
    connect(MSFlexGrid1, &ListGrid::mouseReleased, this, &NeighboursWindow::MSFLEXGrid1_MouseUp);

    // The status bar hidden while the list is copied is the main window's,
    // as this window has none.
    ProgressBar1 = new ProgressDisplay(m_client, owner ? owner->statusBar() : nullptr);
    PlaceInTwips(ProgressBar1, 120, 2880, 6615, 255);

    // Design size 7785 x 3210 twips, frame included; the frame is not known
    // before the window is first shown, so the client area takes it all.
    resize(TwipsToPixelsX(7785), TwipsToPixelsY(3210));
}

NeighboursWindow::~NeighboursWindow() = default;

void NeighboursWindow::loadList()
{
    MSFlexGrid1->setRowCount(1);
    MSFlexGrid1->setColumnCount(6);
    const QString titles[6] = {QStringLiteral("Reference"),
                               QStringLiteral("Name"),
                               QStringLiteral("Alt. (m)"),
                               QStringLiteral("Points"),
                               DistanceCaption(m_owner && m_owner->miles()),
                               QStringLiteral("Bearing")};
    for (int c = 0; c < 6; ++c)
        MSFlexGrid1->setCell(0, c, titles[c]);
    // An empty list still exports and maps with its columns.
    listHeader = NeighboursListHeader(m_owner && m_owner->miles());
    chosenReference.clear();
    m_loaded = true;
    Form_Resize();
}

void NeighboursWindow::unload()
{
    // Closing from the title bar discards the window: the next use starts
    // from the design state and loads it again.
    m_loaded = false;
    intMouseButton = Qt::NoButton;
    for (const LabelPlace &p : kLabels)
        (this->*(p.label))->setText(QString::fromLatin1(p.design));
    setWindowTitle(QString());
    MSFlexGrid1->setRowCount(0);
}

void NeighboursWindow::Form_Resize()
{
    // The grid never gets a negative size in a window too small for it.
    const double gridWidth = std::max(OuterWidthTwips(this) - 150, 0.0);
    const double gridHeight = std::max(OuterHeightTwips(this) - 1550, 0.0);
    MSFlexGrid1->setSizeTwips(gridWidth, gridHeight);
    const std::vector<int> widths =
        ComputeColumnWidths(gridWidth, kNeighbourColumns, MSFlexGrid1->columnCount());
    for (int i = 0; i < int(widths.size()); ++i)
        MSFlexGrid1->setColumnWidthTwips(i, widths[i]);
}

void NeighboursWindow::MSFLEXGrid1_MouseUp(Qt::MouseButton button) { intMouseButton = button; }

void NeighboursWindow::MSFLEXGrid1_dblClick()
{
    if (MSFlexGrid1->mouseRow() != 0)
        return;
    const int col = MSFlexGrid1->mouseColumn();
    if (col < 0)
        return;
    // The title row stays out of the sort; the double-clicked column alone
    // is the key.
    MSFlexGrid1->setCurrentColumn(col);
    MSFlexGrid1->sort(col, SortKind::Generic,
                      intMouseButton == Qt::LeftButton ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void NeighboursWindow::mnuExit_Click() { hide(); }

void NeighboursWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

bool NeighboursWindow::event(QEvent *event)
{
    const bool result = QDialog::event(event);
    if (WindowFrameChanged(*this, *event, m_frameSize))
        Form_Resize();
    return result;
}

void NeighboursWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_frameSize = frameGeometry().size() - size();
    Form_Resize();
}

void NeighboursWindow::closeEvent(QCloseEvent *event)
{
    // Its contents go, but the next one opens where and as large as the
    // user left this one.
    m_lastGeometry = saveGeometry();
    unload();
    QDialog::closeEvent(event);
}

void NeighboursWindow::Form_Load()
{
    if (!m_lastGeometry.isEmpty())
        restoreGeometry(m_lastGeometry);
    loadList();
}

void NeighboursWindow::hideEvent(QHideEvent *event)
{
    // The map belongs to the list: it goes when the window does.
    if (m_map)
        m_map->close();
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
