// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/mainwindow.h"

#include "core/lists/ranking.h"
#include "core/lists/settings.h"
#include "core/measure/geodesicwarmup.h"
#include "core/measure/summitmeasurer.h"
#include "core/store/counts.h"
#include "ui/planner/bonusperiodnotice.h"
#include "ui/planner/databasefile.h"
#include "ui/output/listdisplay.h"
#include "ui/planner/homedialog.h"
#include "ui/planner/summitfactstip.h"
#include "ui/widgets/formattedlineedit.h"
#include "ui/widgets/listfilterbox.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/progressdisplay.h"
#include "ui/widgets/waitcursor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velk {

namespace {

const QString kQueryName = RunQueryName();
const QString kGridTip = QStringLiteral(
    "Double-click on data to display local summits, or on header to sort, or on position "
    "number to flag summit as activated");

// Position, reference, name, distance, points, points per distance,
// association and region: each column's first width, in average characters.
const std::vector<int> kResultStartWidths{6, 12, 30, 12, 7, 12, 16, 20};

// The first size of the window: about two-thirds of the screen, at most
// 1200 x 800.
QSize FirstSize(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(1200, 800);
    return QSize(std::min(room.width() * 2 / 3, 1200), std::min(room.height() * 2 / 3, 800));
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("VELK Planner"));
    buildControls();
    buildMenus();
    resize(FirstSize(this).expandedTo(minimumSizeHint()));
}

MainWindow::~MainWindow()
{
    // The child widgets outlive this part of the window: a box losing the
    // focus while they are torn down must not call back into a dead MainWindow.
    m_activationDateEdit->disconnect(this);
    m_distanceLimit->disconnect(this);
    m_warmup.reset();
}

// The query and Run Query left, the options right, the filter box and the
// list below them, the counts in the status bar.
void MainWindow::buildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    auto *queryColumn = new QGridLayout;
    top->addLayout(queryColumn, 1);
    m_queryLabel = new QLabel(QStringLiteral("&Query"), central);
    m_queryLabel->setObjectName(QStringLiteral("queryLabel"));
    m_queryChoice = new QComboBox(central);
    m_queryChoice->setObjectName(QStringLiteral("queryChoice"));
    // As wide as its entry, never narrower: its text is not cut.
    m_queryChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_queryChoice->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_queryLabel->setBuddy(m_queryChoice);
    m_runQueryButton = new QPushButton(QStringLiteral("&Run Query"), central);
    m_runQueryButton->setObjectName(QStringLiteral("runQueryButton"));
    m_runQueryButton->setDefault(true);
    connect(m_runQueryButton, &QPushButton::clicked, this, &MainWindow::runQuery);
    queryColumn->addWidget(m_queryLabel, 0, 0);
    queryColumn->addWidget(m_queryChoice, 0, 1);
    queryColumn->addWidget(m_runQueryButton, 1, 0, 1, 2, Qt::AlignLeft);
    queryColumn->setColumnStretch(2, 1);

    buildOptionsBox(central);
    top->addWidget(m_optionsBox);

    // Under the query: the associations still waiting for a bonus period.
    m_bonusNotice = new BonusPeriodNotice(central);
    queryColumn->addWidget(m_bonusNotice, 2, 0, 1, 3);
    queryColumn->setRowStretch(3, 1);
    connect(m_bonusNotice, &BonusPeriodNotice::setPeriodsRequested, this,
            &MainWindow::editAssociationsWithoutPeriod);

    buildResultsGrid(central);
    layout->addWidget(m_filterBox);
    layout->addWidget(m_resultsGrid, 1);

    buildStatusBar();
    // Tab runs as the eye reads: the query, the options, the filter, the list.
    QWidget *const order[] = {m_queryChoice,      m_runQueryButton,    m_activationDateEdit,
                              m_includeActivated, m_seasonalBonus,     m_limitCheck,
                              m_distanceLimit,    m_neverActivated,    m_unactivated,
                              m_filterBox->edit(), m_resultsGrid};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The results grid, the filter box above it and the map of its list.
void MainWindow::buildResultsGrid(QWidget *central)
{
    m_resultsGrid = new ListGrid(central);
    m_resultsGrid->setObjectName(QStringLiteral("resultsGrid"));
    m_resultsGrid->setTitlesInHeader(true);
    m_resultsGrid->setStartWidths(kResultStartWidths);
    m_resultsGrid->setToolTip(kGridTip);
    ShowSummitFactsOnRows(m_resultsGrid, 1, [this] { return m_database.get(); });
    connect(m_resultsGrid, &ListGrid::cellDoubleClicked, this, &MainWindow::onGridDoubleClicked);
    connect(m_resultsGrid, &ListGrid::mouseReleased, this, &MainWindow::rememberMouseButton);
    connect(m_resultsGrid, &ListGrid::rowActivated, this, &MainWindow::showNeighbours);
    connect(m_resultsGrid, &ListGrid::rowMenuRequested, this, &MainWindow::showRowMenu);
    connect(m_resultsGrid, &ListGrid::currentRowChanged, this,
            [this](int row) {
                if (m_neighboursAction)
                    m_neighboursAction->setEnabled(row >= 1);
            });
    KeepAreaColumnsApart(*m_resultsGrid);
    m_filterBox = new ListFilterBox(m_resultsGrid, FilteredColumns(RunQueryListHeader(m_miles)),
                                    central);
    m_filterBox->setObjectName(QStringLiteral("filterBox"));

    m_listMap = new ListMap(this, m_resultsGrid, 1);
    m_listMap->frame = [this] { return m_queryFrame; };
    m_listMap->activated = [this](const QString &reference) { showNeighboursOf(reference); };
}

// The table counts, and the progress bar that stands in for them.
void MainWindow::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->setSizeGripEnabled(true);
    const char *panelTexts[3] = {"Associations:", "Regions:", "Summits:"};
    const char *panelNames[3] = {"associationCount", "regionCount", "summitCount"};
    const int panelWidth = fontMetrics().horizontalAdvance(QStringLiteral("Associations: 000000"));
    for (int i = 0; i < 3; ++i) {
        m_countLabels[i] = new QLabel(QString::fromLatin1(panelTexts[i]), m_statusBar);
        m_countLabels[i]->setObjectName(QString::fromLatin1(panelNames[i]));
        m_countLabels[i]->setMinimumWidth(panelWidth);
        m_statusBar->addWidget(m_countLabels[i]);
    }

    m_progress = new ProgressDisplay(this, m_statusBar);
    m_progress->setObjectName(QStringLiteral("progress"));
    // The bar stands in the status bar's strip, a little above its bottom.
    m_progress->resize(m_progress->width(), m_progress->sizeHint().height());
    m_statusBar->setMinimumHeight(m_progress->height() + 8);
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    buildFileMenu(bar);

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    m_copyAction = m_editMenu->addAction(QStringLiteral("&Copy"), this, &MainWindow::copyList);
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));

    buildToolsMenu(bar);

    m_helpMenu = bar->addMenu(QStringLiteral("&Help"));
    m_helpMenu->setSeparatorsCollapsible(false);
    m_userGuideAction =
        m_helpMenu->addAction(QStringLiteral("&Contents"), this, &MainWindow::showUserGuide);
    m_userGuideAction->setShortcut(QKeySequence::HelpContents);
    m_helpMenu->addSeparator();
    m_aboutAction = m_helpMenu->addAction(QStringLiteral("&About"), this, &MainWindow::showAbout);

    nameMenuEntries();
}

void MainWindow::buildFileMenu(QMenuBar *bar)
{
    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    m_importAction =
        m_fileMenu->addAction(QStringLiteral("Import"), this, &MainWindow::importSummits);
    m_importAction->setEnabled(false);
    m_fileMenu
        ->addAction(QStringLiteral("Import Summit &List..."), this, [this] { importSummitList(); })
        ->setObjectName(QStringLiteral("importSummitListAction"));
    m_fileMenu
        ->addAction(QStringLiteral("Import &Activation Log..."), this,
                    [this] { importActivationLog(); })
        ->setObjectName(QStringLiteral("importActivationLogAction"));
    m_exportAction =
        m_fileMenu->addAction(QStringLiteral("&Export..."), this, &MainWindow::exportList);
    m_fileMenu->addSeparator();
    m_printAction =
        m_fileMenu->addAction(QStringLiteral("&Print..."), this, &MainWindow::printList);
    m_printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_printSetupAction =
        m_fileMenu->addAction(QStringLiteral("Printer &Setup..."), this, &MainWindow::printSetup);
    m_fileMenu->addSeparator();
    m_exitAction = m_fileMenu->addAction(QStringLiteral("E&xit"), this, &MainWindow::exitProgram);
    m_exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MainWindow::buildToolsMenu(QMenuBar *bar)
{
    m_toolsMenu = bar->addMenu(QStringLiteral("&Tools"));
    m_setHomeAction =
        m_toolsMenu->addAction(QStringLiteral("&Set QTH"), this, &MainWindow::askForHome);

    m_bearingMenu = m_toolsMenu->addMenu(QStringLiteral("&Bearing"));
    m_degreesAction = m_bearingMenu->addAction(QStringLiteral("&Degrees"));
    m_compass8Action = m_bearingMenu->addAction(QStringLiteral("&8 point compass"));
    m_compass16Action = m_bearingMenu->addAction(QStringLiteral("&16 point compass"));
    for (QAction *entry : {m_degreesAction, m_compass8Action, m_compass16Action}) {
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, entry] { chooseBearing(entry); });
    }
    m_degreesAction->setChecked(true);

    m_unitsMenu = m_toolsMenu->addMenu(QStringLiteral("&Units"));
    m_kilometresAction = m_unitsMenu->addAction(QStringLiteral("&Kilometers"));
    m_milesAction = m_unitsMenu->addAction(QStringLiteral("&Miles"));
    m_kilometresAction->setCheckable(true);
    m_milesAction->setCheckable(true);
    connect(m_kilometresAction, &QAction::triggered, this, [this] { setUnits(false); });
    connect(m_milesAction, &QAction::triggered, this, [this] { setUnits(true); });

    m_neighboursAction =
        m_toolsMenu->addAction(QStringLiteral("&Neighbours"), this, &MainWindow::showNeighbours);
    m_neighboursAction->setEnabled(false);
    m_mapAction = m_toolsMenu->addAction(QStringLiteral("M&ap"), this, &MainWindow::showMap);
    m_mapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_planDayAction =
        m_toolsMenu->addAction(QStringLiteral("Plan a &Day..."), this, &MainWindow::planDay);
    m_toolsMenu->addSeparator();

    m_maintenanceMenu = m_toolsMenu->addMenu(QStringLiteral("&Maintenance"));
    m_activationsAction = m_maintenanceMenu->addAction(QStringLiteral("A&ctivations"), this,
                                                       &MainWindow::editActivations);
    m_associationsAction = m_maintenanceMenu->addAction(QStringLiteral("&Associations"), this,
                                                        &MainWindow::editAssociations);
    m_regionsAction =
        m_maintenanceMenu->addAction(QStringLiteral("&Regions"), this, &MainWindow::editRegions);
    m_summitsAction =
        m_maintenanceMenu->addAction(QStringLiteral("&Summits"), this, &MainWindow::editSummits);
}

// Each menu and entry named as its member without m_, for whatever looks for
// it.
void MainWindow::nameMenuEntries()
{
    const std::pair<QObject *, const char *> names[] = {
        {m_fileMenu, "fileMenu"},
        {m_editMenu, "editMenu"},
        {m_toolsMenu, "toolsMenu"},
        {m_helpMenu, "helpMenu"},
        {m_bearingMenu, "bearingMenu"},
        {m_unitsMenu, "unitsMenu"},
        {m_maintenanceMenu, "maintenanceMenu"},
        {m_importAction, "importAction"},
        {m_exportAction, "exportAction"},
        {m_printAction, "printAction"},
        {m_printSetupAction, "printSetupAction"},
        {m_exitAction, "exitAction"},
        {m_copyAction, "copyAction"},
        {m_setHomeAction, "setHomeAction"},
        {m_planDayAction, "planDayAction"},
        {m_degreesAction, "degreesAction"},
        {m_compass8Action, "compass8Action"},
        {m_compass16Action, "compass16Action"},
        {m_kilometresAction, "kilometresAction"},
        {m_milesAction, "milesAction"},
        {m_neighboursAction, "neighboursAction"},
        {m_mapAction, "mapAction"},
        {m_activationsAction, "activationsAction"},
        {m_associationsAction, "associationsAction"},
        {m_regionsAction, "regionsAction"},
        {m_summitsAction, "summitsAction"},
        {m_userGuideAction, "userGuideAction"},
        {m_aboutAction, "aboutAction"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QString::fromLatin1(name));
}

bool MainWindow::start()
{
    // 1. Open the database; without it there is nothing to plan with.
    // The hourglass shows while the open waits for another program's lock.
    try {
        const WaitCursor hourglass;  // gone before the catch shows its message
        openDatabase();
    } catch (const DbError &e) {
        ShowMessage(e.message());
        return false;
    }
    setWindowTitle(WindowTitleFor(m_databaseFile));

    // 2.-4. Menus, query list and grid.
    m_printAction->setEnabled(false);
    m_exportAction->setEnabled(false);
    m_mapAction->setEnabled(false);
    m_queryChoice->clear();
    m_queryChoice->addItem(kQueryName);
    m_queryChoice->setCurrentIndex(0);
    m_resultsGrid->clearCells();

    // 5. The home location, asked for before the window shows when
    //    none is stored.
    readHome();

    // 6.-10. Options, limit, bearing mode and units as stored.
    readSettings();

    // 11. Table counts, and room in the grid for a list of every summit.
    prepareResultsGrid(showTableCounts());
    m_bonusNotice->refresh(m_database.get());

    // 12. Today is the activation date until the user types another.
    m_activationDate = QDateTime::currentDateTime();
    m_activationDateEdit->setTypedText(FormatDmy(m_activationDate.date()));

    // 13. The grid's title row, and the window as the user left it.
    setGridTitles();
    restorePlace();
    return true;
}

// A stored text that is no home in any form (edited by hand, or damaged) is
// shown in the dialog to be put right; Cancel keeps it, and Run Query then
// asks for a home instead of measuring (see HomeIsSet). The geodesics from a home
// off the grid are worked out from here on, while the user looks at the
// window.
void MainWindow::readHome()
{
    // A settings file that is not read is told once, before anything is asked.
    if (const QString problem = Settings::FileProblem(); !problem.isEmpty())
        ShowMessage(problem, MessageButtons::Ok, kAppTitle, this);
    const HomeParse stored = HomeFromSetting(Settings::Get(setting::kHome));
    m_home = stored.home;
    if (!stored.ok)
        askForHome();
    else
        warmUpHome();
}

void MainWindow::readSettings()
{
    const PlannerSettings stored = ReadPlannerSettings();
    m_seasonalBonus->setChecked(stored.seasonalBonus);
    m_includeActivated->setChecked(stored.includeActivated);
    m_neverActivated->setChecked(stored.neverActivated);
    m_unactivated->setChecked(stored.unactivated);
    m_includeOutOfBounds->setChecked(true);  // out-of-bounds summits are always included
    m_limitCheck->setChecked(stored.limitOn);
    m_distanceLimit->setTypedText(stored.limitText);
    m_degreesAction->setChecked(stored.bearing.degrees);
    m_compass8Action->setChecked(stored.bearing.point8);
    m_compass16Action->setChecked(stored.bearing.point16);
    m_miles = stored.miles;
    m_milesAction->setChecked(m_miles);
    m_kilometresAction->setChecked(!m_miles);
    m_unitLabel->setText(m_miles ? QStringLiteral("miles.") : QStringLiteral("km."));
}

void MainWindow::setGridTitles()
{
    const ListHeader header = RunQueryListHeader(m_miles);
    m_resultsGrid->setTitleRow(GridTitles(header));
    ShowListColumns(*m_resultsGrid, header);
    m_filterBox->setColumns(FilteredColumns(header));
}

void MainWindow::setActivationDate(const QDate &date)
{
    m_activationDate = QDateTime(date, QTime(0, 0));
    m_activationDateEdit->setTypedText(FormatDmy(date));
}

void MainWindow::openDatabase()
{
    m_warmup.reset();
    auto db = Database::OpenDatabase(m_databaseFile);
    m_database = std::move(db);  // releases the previous connection, if any
}

int MainWindow::showTableCounts()
{
    if (!m_database)
        return 0;
    try {
        const TableCounts counts = ReadTableCounts(*m_database);
        m_countLabels[0]->setText(QStringLiteral("Associations: %1").arg(counts.associations));
        m_countLabels[1]->setText(QStringLiteral("Regions: %1").arg(counts.regions));
        m_countLabels[2]->setText(QStringLiteral("Summits: %1").arg(counts.summits));
        return counts.summits;
    } catch (const DbError &e) {
        ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, this);
    }
    return 0;
}

void MainWindow::askForHome()
{
    if (!m_homeDialog)
        m_homeDialog = new HomeDialog(this);
    m_homeDialog->setHome(m_home);
    m_homeDialog->exec();
    QApplication::processEvents();
    if (const std::optional<HomeLocation> &chosen = m_homeDialog->home()) {
        const bool changed = chosen->text != m_home.text;
        m_home = *chosen;
        Settings::Save(setting::kHome, m_home.text);
        if (changed)
            warmUpHome();
    }
}

void MainWindow::warmUpHome()
{
    m_warmup.reset();
    if (m_database)
        m_warmup = GeodesicWarmup::Start(*m_database, QueryHomePlace(m_home));
}

void MainWindow::chooseBearing(QAction *chosen)
{
    for (QAction *entry : {m_degreesAction, m_compass8Action, m_compass16Action})
        entry->setChecked(entry == chosen);
    saveBearingMode();
}

void MainWindow::saveBearingMode()
{
    Settings::Save(setting::kBearingDegrees, m_degreesAction->isChecked());
    Settings::Save(setting::kBearing8, m_compass8Action->isChecked());
    Settings::Save(setting::kBearing16, m_compass16Action->isChecked());
}

BearingMode MainWindow::bearingMode() const
{
    BearingMode mode;
    mode.degrees = m_degreesAction->isChecked();
    mode.point8 = m_compass8Action->isChecked();
    mode.point16 = m_compass16Action->isChecked();
    return mode;
}

void MainWindow::setUnits(bool miles)
{
    m_miles = miles;
    m_kilometresAction->setChecked(!miles);
    m_milesAction->setChecked(miles);
    Settings::Save(setting::kMiles, miles);
    m_unitLabel->setText(miles ? QStringLiteral("miles.") : QStringLiteral("Km"));
}

// The window's place and size and the list's columns, for the next run.
void MainWindow::keepPlace()
{
    Settings::Save(setting::kMainWindowPlace, QString::fromLatin1(saveGeometry().toBase64()));
    Settings::Save(setting::kMainWindowColumns, m_resultsGrid->columnWidthsText());
    Settings::Save(setting::kMainWindowHidden, m_resultsGrid->hiddenColumnsText());
}

void MainWindow::restorePlace()
{
    const QString place = Settings::Get(setting::kMainWindowPlace);
    if (place.isEmpty() || !restoreGeometry(QByteArray::fromBase64(place.toLatin1()))) {
        // The first start: centred on the screen.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    m_resultsGrid->setColumnWidthsText(Settings::Get(setting::kMainWindowColumns));
    m_resultsGrid->setHiddenColumnsText(Settings::Get(setting::kMainWindowHidden));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    keepPlace();
    m_warmup.reset();
    if (m_database)
        m_database->Close();
    m_database.reset();
    event->accept();
}

void MainWindow::exitProgram()
{
    // Ends the program at once, without closing windows one by one.
    keepPlace();
    m_warmup.reset();
    m_database.reset();
    QApplication::exit(0);
}

void MainWindow::rememberMouseButton(Qt::MouseButton button)
{
    unsetCursor();
    m_lastGridButton = button;
}

} // namespace velk
