/*
 * Builds and runs the planner's main window: controls placed in twips on a central widget and in
 * the "Global Options" frame, a status bar with three count panels, and the menus. Form_Load, run
 * once the window is built, opens the database, fills the query list, restores the stored options,
 * asks for the home location when no usable one is stored, and titles the grid; it returns false
 * only when the database cannot be opened. Options are written to Settings as the user changes
 * them: check box clicks, the limit box losing the focus, and the bearing and unit menus.
 * Form_Resize refits the grid and its column widths on every resize, on showing and when the frame
 * changes.
 */
#include "planner/mainwindow.h"

#include "geo/home.h"
#include "import/form1_listimport.h"
#include "planner/columns.h"
#include "planner/databasefile.h"
#include "planner/homedialog.h"
#include "planner/ranking.h"
#include "planner/settings.h"
#include "store/counts.h"
#include "widgets/formattedlineedit.h"
#include "widgets/listgrid.h"
#include "widgets/messagebox.h"
#include "widgets/progressdisplay.h"
#include "widgets/twips.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace velk {

namespace {

// Read once, when the program starts; Form_Load makes it the only entry of the query list.
const QString kQueryName = RunQueryName();
const QString kGridTip = QStringLiteral(
    "Double-click on data to display local summits, or on header to sort, or on position "
    "number to flag summit as activated");

// Column widths of the results grid follow its width: base widths at a grid
// width of 7740 twips, the last column taking the rest less 350.
const ColumnRule kResultColumns{{700, 1200, 2500, 1200, 550, 1200}, 7740, 350};

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("VELK Planner"));
    buildControls();
    buildMenus();
    // Client area of 7770 x 5925 twips at the design size, menu bar aside.
    resize(TwipsToPixelsX(7770), TwipsToPixelsY(5925) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow()
{
    // The child widgets outlive this part of the window: a box losing the
    // focus while they are torn down must not call back into a dead MainWindow.
    txtDate->disconnect(this);
    // Disconnecting with this as receiver cuts every connection from the box to the window,
    // including the lambda that saves the limit, since that lambda has this as its context.
    MaskEdBox1->disconnect(this);
}

void MainWindow::buildControls()
{
    // Controls made on central take their twip positions from its top-left corner; those made in
    // buildOptionsBox take theirs from the frame.
    auto *central = new QWidget(this);
    setCentralWidget(central);

    Label1 = new QLabel(QStringLiteral("Query"), central);
    PlaceInTwips(Label1, 120, 240, 975, 255);

    Combo2 = new QComboBox(central);
    Combo2->setEditable(true);
    PlaceInTwips(Combo2, 840, 240, 3015, 315);

    Command3 = new QPushButton(QStringLiteral("Run Query"), central);
    PlaceInTwips(Command3, 240, 1200, 1095, 375);
    connect(Command3, &QPushButton::clicked, this, &MainWindow::Command3_Click);

    buildOptionsBox(central);

    // The date box lies over the frame, right of "Activation Date".
    txtDate = new FormattedLineEdit(central);
    txtDate->setDisplayFormat(FormattedLineEdit::Format::DayMonthYear);
    // The position is on central, not the frame: 6120 twips lies inside Frame1 (4080 to 7695
    // across) and past the end of Label2 (4080 + 240 + 1215 = 5535), and 360 down matches Label2's
    // row.
    PlaceInTwips(txtDate, 6120, 360, 1335, 255);
    // Frame1 is a sibling covering that spot, so the box is lifted on top of it to be seen and to
    // take the clicks.
    txtDate->raise();
    connect(txtDate, &FormattedLineEdit::focusLost, this, &MainWindow::txtDate_lostfocus);

    MSFLEXGrid1 = new ListGrid(central);
    // The grid starts at 1920 twips, just under Frame1, which ends at 1815; the size given here is
    // replaced by Form_Resize.
    PlaceInTwips(MSFLEXGrid1, 0, 1920, 5655, 2895);
    MSFLEXGrid1->setToolTip(kGridTip);
    connect(MSFLEXGrid1, &ListGrid::cellDoubleClicked, this, &MainWindow::MSFLEXGrid1_dblClick);
    connect(MSFLEXGrid1, &ListGrid::mouseReleased, this, &MainWindow::MSFLEXGrid1_MouseUp);

    StatusBar1 = new QStatusBar(this);
    setStatusBar(StatusBar1);
    StatusBar1->setSizeGripEnabled(true);
    const char *panelTexts[3] = {"Associations:", "Regions:", "Summits:"};
    // Each panel is at least 2000 twips wide and keeps its bare caption until ShowTableCounts adds
    // the counts.
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(QString::fromLatin1(panelTexts[i]), StatusBar1);
        StatusPanel[i]->setMinimumWidth(TwipsToPixelsX(2000));
        StatusBar1->addWidget(StatusPanel[i]);
    }
    StatusBar1->setFixedHeight(TwipsToPixelsY(375));

    ProgressBar1 = new ProgressDisplay(this, StatusBar1);
    PlaceInTwips(ProgressBar1, 0, 5160, 6735, 255);
}

// The "Global Options" frame and the controls in it.
void MainWindow::buildOptionsBox(QWidget *central)
{
    Frame1 = new QGroupBox(QStringLiteral("Global Options"), central);
    PlaceInTwips(Frame1, 4080, 0, 3615, 1815);

    Label2 = new QLabel(QStringLiteral("Activation Date"), Frame1);
    PlaceInTwips(Label2, 240, 360, 1215, 255);

    chkOOB = new QCheckBox(QStringLiteral("Include 'out of bounds' summits"), Frame1);
    PlaceInTwips(chkOOB, 240, 240, 2775, 195);
    chkOOB->setToolTip(QStringLiteral("Some summits are private property with no rights of way "
                                      "and are flagged as 'out of bounds'"));
    // Hidden, and Form_Load checks it whatever is stored, so the user cannot leave out-of-bounds
    // summits out.
    chkOOB->setVisible(false);

    chkWorked = new QCheckBox(QStringLiteral("Include activated summits"), Frame1);
    PlaceInTwips(chkWorked, 240, 720, 2175, 255);
    chkWorked->setToolTip(QStringLiteral("Include summits arlready activated this calendar year"));
    // clicked is sent only for the user's clicks, not for setChecked, so Form_Load restoring these
    // boxes writes nothing back to Settings.
    connect(chkWorked, &QCheckBox::clicked, this,
            [this] { Settings::SaveInt(QStringLiteral("Worked"), chkWorked->isChecked() ? 1 : 0); });

    chkBonus = new QCheckBox(QStringLiteral("Include seasonal bonus"), Frame1);
    PlaceInTwips(chkBonus, 240, 1080, 2175, 195);
    // Checked here, and Form_Load then sets it from the stored "Bonus", which counts as 1 when
    // none is stored.
    chkBonus->setChecked(true);
    connect(chkBonus, &QCheckBox::clicked, this,
            [this] { Settings::SaveInt(QStringLiteral("Bonus"), chkBonus->isChecked() ? 1 : 0); });

    // The check box, MaskEdBox1 and Label3 share the row 1440 twips down and read as one line:
    // limit to, distance, unit.
    chkDist = new QCheckBox(QStringLiteral("Limit to"), Frame1);
    PlaceInTwips(chkDist, 240, 1440, 855, 195);
    connect(chkDist, &QCheckBox::clicked, this,
            [this] { Settings::SaveInt(QStringLiteral("Distf"), chkDist->isChecked() ? 1 : 0); });

    MaskEdBox1 = new FormattedLineEdit(Frame1);
    MaskEdBox1->setDisplayFormat(FormattedLineEdit::Format::Thousands);
    PlaceInTwips(MaskEdBox1, 1080, 1440, 735, 255);
    // The limit is stored as the typed text, not as a number, each time the box loses the focus;
    // Form_Load reads it back, with "100" when none is stored.
    connect(MaskEdBox1, &FormattedLineEdit::focusLost, this,
            [this] { Settings::SaveText(QStringLiteral("Distl"), MaskEdBox1->typedText()); });

    // Label3 gets its text, the unit of the limit, from Form_Load and setUnits.
    Label3 = new QLabel(Frame1);
    PlaceInTwips(Label3, 1920, 1440, 855, 255);

    // The check boxes are only 195 to 255 twips high: their boxes are drawn
    // to fit that height, so neither box nor caption is cut.
    Frame1->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }"
                                         "QCheckBox { spacing: %2px; }")
                              .arg(TwipsToPixelsY(165))
                              .arg(TwipsToPixelsX(75)));
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuImport = mnuFile->addAction(QStringLiteral("Import"), this, &MainWindow::mnuImport_Click);
    mnuImport->setEnabled(false);
    mnuFile->addAction(QStringLiteral("Import Summit &List..."), this, [this] {
        ImportSummitListInto(*this);
    })->setObjectName(QStringLiteral("importSummitListAction"));
    mnuExport = mnuFile->addAction(QStringLiteral("&Export..."), this, &MainWindow::mnuExport_Click);
    mnuFile->addSeparator();
    mnuPrint = mnuFile->addAction(QStringLiteral("&Print..."), this, &MainWindow::mnuPrint_Click);
    mnuPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuPrintSetup =
        mnuFile->addAction(QStringLiteral("Printer &Setup..."), this, &MainWindow::mnuPrintSetup_Click);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"), this, &MainWindow::mnuExit_Click);

    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuCopy = mnuEdit->addAction(QStringLiteral("&Copy"), this, &MainWindow::mnuCopy_Click);
    mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));

    mnuTools = bar->addMenu(QStringLiteral("&Tools"));
    mnuSetQTH = mnuTools->addAction(QStringLiteral("&Set QTH"), this, &MainWindow::AskForQTH);

    mneBearing = mnuTools->addMenu(QStringLiteral("&Bearing"));
    mnuDegrees = mneBearing->addAction(QStringLiteral("&Degrees"));
    mnu8pt = mneBearing->addAction(QStringLiteral("&8 point compass"));
    mnu16pt = mneBearing->addAction(QStringLiteral("&16 point compass"));
    // The three bearing entries are kept exclusive by chooseBearing rather than by an action
    // group: triggering one, even the one already checked (which Qt first unchecks), ends with it
    // checked, the other two unchecked and all three saved.
    for (QAction *entry : {mnuDegrees, mnu8pt, mnu16pt}) {
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, entry] { chooseBearing(entry); });
    }
    mnuDegrees->setChecked(true);

    mnuInite = mnuTools->addMenu(QStringLiteral("&Units"));
    mnukilo = mnuInite->addAction(QStringLiteral("&Kilometers"));
    mnuMiles = mnuInite->addAction(QStringLiteral("&Miles"));
    mnukilo->setCheckable(true);
    mnuMiles->setCheckable(true);
    // setUnits sets both check marks itself, so picking the entry that is already checked leaves
    // it checked.
    connect(mnukilo, &QAction::triggered, this, [this] { setUnits(false); });
    connect(mnuMiles, &QAction::triggered, this, [this] { setUnits(true); });

    mnuLocal = mnuTools->addAction(QStringLiteral("&Neighbours"), this, &MainWindow::mnuLocal_Click);
    mnuLocal->setEnabled(false);
    mnuMap = mnuTools->addAction(QStringLiteral("M&ap"), this, &MainWindow::mnuMap_Click);
    mnuMap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuTools->addSeparator();

    mnuMaint = mnuTools->addMenu(QStringLiteral("&Maintenance"));
    mnuAct = mnuMaint->addAction(QStringLiteral("A&ctivations"), this, &MainWindow::mnuAct_Click);
    mnuAssoc = mnuMaint->addAction(QStringLiteral("&Associations"), this, &MainWindow::mnuAssoc_Click);
    mnuRegion = mnuMaint->addAction(QStringLiteral("&Regions"), this, &MainWindow::mnuRegion_Click);
    mnuSummit = mnuMaint->addAction(QStringLiteral("&Summits"), this, &MainWindow::mnuSummit_Click);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setSeparatorsCollapsible(false);
    mnuContents = mnuHelp->addAction(QStringLiteral("&Contents"), this, &MainWindow::mnuContents_Click);
    mnuContents->setShortcut(QKeySequence::HelpContents);
    mnuHelp->addSeparator();
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About"), this, &MainWindow::mnuAbout_Click);
}

// Returns false, with the message shown, only when the database cannot be opened; the menus, grid
// and options are then left as built.
bool MainWindow::Form_Load()
{
    // 1. Open the database; without it there is nothing to plan with.
    // The hourglass shows while the open waits for another program's lock.
    try {
        const WaitCursor hourglass;  // gone before the catch shows its message
        OpenSummitDatabase();
    } catch (const DbError &e) {
        ShowMessage(e.message());
        return false;
    }
    setWindowTitle(WindowTitleFor(strDatabase));

    // 2.-4. Menus, query list and grid.
    mnuPrint->setEnabled(false);
    mnuExport->setEnabled(false);
    mnuMap->setEnabled(false);
    Combo2->clear();
    Combo2->addItem(kQueryName);
    Combo2->setCurrentIndex(0);
    MSFLEXGrid1->clearCells();

    // 5. The home location, asked for before the window shows when
    //    none is stored.
    //    A stored text that is no home in any form (edited by hand, or
    //    damaged) is shown in the dialog to be put right; Cancel keeps it,
    //    and Run Query then measures as it always did (see QueryHomePlace).
    strQTH = Settings::GetText(QStringLiteral("QTH"), QString());
    if (strQTH.isEmpty() || !ParseHome(strQTH).ok)
        AskForQTH();

    // 6.-10. Options, limit, bearing mode and units as stored.
    chkBonus->setChecked(Settings::GetInt(QStringLiteral("Bonus"), 1) != 0);
    chkWorked->setChecked(Settings::GetInt(QStringLiteral("Worked"), 0) != 0);
    chkOOB->setChecked(true);  // out-of-bounds summits are always included
    chkDist->setChecked(Settings::GetInt(QStringLiteral("Distf"), 0) != 0);
    MaskEdBox1->setTypedText(Settings::GetText(QStringLiteral("Distl"), QStringLiteral("100")));
    mnuDegrees->setChecked(Settings::GetBool(QStringLiteral("BD"), true));
    mnu8pt->setChecked(Settings::GetBool(QStringLiteral("B8"), false));
    mnu16pt->setChecked(Settings::GetBool(QStringLiteral("B16"), false));
    // bMiles decides the limit's unit label here and the caption of the distance column below.
    bMiles = Settings::GetBool(QStringLiteral("Distance"), false);
    mnuMiles->setChecked(bMiles);
    mnukilo->setChecked(!bMiles);
    Label3->setText(bMiles ? QStringLiteral("miles.") : QStringLiteral("km."));

    // 11. Table counts.
    ShowTableCounts();

    // 12. Today is the activation date until the user types another.
    dtActivation = QDateTime::currentDateTime();
    txtDate->setTypedText(FormatDmy(dtActivation.date()));

    // 13. The grid's title row.
    MSFLEXGrid1->setColumnCount(6);
    MSFLEXGrid1->setRowCount(1);
    const QString titles[6] = {QStringLiteral("Position"),
                               QStringLiteral("Reference"),
                               QStringLiteral("Name"),
                               DistanceCaption(bMiles),
                               QStringLiteral("Points"),
                               QStringLiteral("Points/Distance")};
    for (int c = 0; c < 6; ++c)
        MSFLEXGrid1->setCell(0, c, titles[c]);
    return true;
}

void MainWindow::OpenSummitDatabase()
{
    // Because the open goes into a local first, a DbError thrown by OpenDatabase leaves dbSummits,
    // and any connection it holds, as it was.
    auto db = Database::OpenDatabase(strDatabase);
    dbSummits = std::move(db);  // releases the previous connection, if any
}

void MainWindow::ShowTableCounts()
{
    // Without a database the panels keep their bare captions; a DbError from the reading shows its
    // message before any panel changes.
    if (!dbSummits)
        return;
    try {
        const TableCounts counts = ReadTableCounts(*dbSummits);
        StatusPanel[0]->setText(QStringLiteral("Associations: %1").arg(counts.associations));
        StatusPanel[1]->setText(QStringLiteral("Regions: %1").arg(counts.regions));
        StatusPanel[2]->setText(QStringLiteral("Summits: %1").arg(counts.summits));
    } catch (const DbError &e) {
        ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, this);
    }
}

void MainWindow::AskForQTH()
{
    // The dialog is made on first use and kept, parented to the window; each call fills it with
    // the current strQTH, so a stored text that does not parse is shown to be corrected.
    if (!m_qth)
        m_qth = new HomeDialog(this);
    m_qth->setHome(strQTH);
    m_qth->exec();
    QApplication::processEvents();
    const QString answer = m_qth->home();
    // An empty answer keeps strQTH and the stored "QTH" as they were.
    if (!answer.isEmpty()) {
        strQTH = answer;
        Settings::SaveText(QStringLiteral("QTH"), strQTH);
    }
}

void MainWindow::chooseBearing(QAction *chosen)
{
    // Example: choosing 8 point checks mnu8pt and unchecks the other two, so BD, B8 and B16 are
    // saved as false, true and false.
    for (QAction *entry : {mnuDegrees, mnu8pt, mnu16pt})
        entry->setChecked(entry == chosen);
    SaveBearingMode();
}

void MainWindow::SaveBearingMode()
{
    Settings::SaveBool(QStringLiteral("BD"), mnuDegrees->isChecked());
    Settings::SaveBool(QStringLiteral("B8"), mnu8pt->isChecked());
    Settings::SaveBool(QStringLiteral("B16"), mnu16pt->isChecked());
}

BearingMode MainWindow::bearingMode() const
{
    // Built from the menu checks on every call, so it matches what the menu shows.
    BearingMode mode;
    mode.degrees = mnuDegrees->isChecked();
    mode.point8 = mnu8pt->isChecked();
    mode.point16 = mnu16pt->isChecked();
    return mode;
}

void MainWindow::setUnits(bool miles)
{
    bMiles = miles;
    mnukilo->setChecked(!miles);
    mnuMiles->setChecked(miles);
    Settings::SaveBool(QStringLiteral("Distance"), miles);
    Label3->setText(miles ? QStringLiteral("miles.") : QStringLiteral("Km"));
}

void MainWindow::Form_Resize()
{
    // Example: an outer width of 7770 twips gives a grid 7620 wide, and an outer height of 5925
    // gives one 2925 high; below 165 wide or 3015 high the grid stays 15 twips in that direction.
    // The column widths are recomputed from the new grid width each time.
    const double outerWidth = OuterWidthTwips(this);
    const double outerHeight = OuterHeightTwips(this);
    // A window too small for the grid keeps the grid at a minimal size.
    const double gridWidth = std::max(outerWidth - 150, 15.0);
    MSFLEXGrid1->setSizeTwips(gridWidth, std::max(outerHeight - 3000, 15.0));
    const std::vector<int> widths =
        ComputeColumnWidths(gridWidth, kResultColumns, MSFLEXGrid1->columnCount());
    for (int i = 0; i < int(widths.size()); ++i)
        MSFLEXGrid1->setColumnWidthTwips(i, widths[i]);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

bool MainWindow::event(QEvent *event)
{
    const bool result = QMainWindow::event(event);
    // Form_Resize works from the outer size, frame included, which can change while the client
    // size stays the same; WindowFrameChanged compares against m_frameSize, and a change refits
    // the grid.
    if (WindowFrameChanged(*this, *event, m_frameSize))
        Form_Resize();
    return result;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The outer size less the client size is the frame's own share, taken after the base
    // showEvent; event compares against it afterwards.
    m_frameSize = frameGeometry().size() - size();
    Form_Resize();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Close is called before the pointer is dropped; with no database open, the window still
    // closes.
    if (dbSummits)
        dbSummits->Close();
    dbSummits.reset();
    event->accept();
}

void MainWindow::mnuExit_Click()
{
    // Ends the program at once, without closing windows one by one.
    dbSummits.reset();
    QApplication::exit(0);
}

void MainWindow::MSFLEXGrid1_MouseUp(Qt::MouseButton button)
{
    // Drops any cursor set on the window itself; intMouseButton keeps the released button for code
    // that reads it later.
    unsetCursor();
    intMouseButton = button;
}

} // namespace velk
