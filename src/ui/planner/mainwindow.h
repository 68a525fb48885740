// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's main window: query controls at the top, the results grid in
// the middle, the table counts in the status bar. It owns the state every
// other window reads: the home (parsed once, from the settings or the QTH
// dialog), the activation date, the units, the query options and the open
// database.
#pragma once

#include "core/export/listexport.h"
#include "core/geo/geo.h"
#include "core/geo/home.h"
#include "core/store/database.h"
#include "ui/map/listmaplink.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/plan/plancontext.h"
#include "ui/widgets/longoperation.h"

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;

namespace velk {

class BonusPeriodNotice;
class ListGrid;
class ListFilterBox;
class FormattedLineEdit;
class ProgressDisplay;
class HomeDialog;
class MapWindow;
class MainWindow;
class PlanWindow;
class GeodesicWarmup;
struct QueryOptions;

// How the planner ends after File > Import's message on a reference without
// "/" or "-", with the rows read before already saved. The default closes
// the database, hides the main window and leaves the event loop with
// `exitCode`. SetImportProgramEnd installs a handler in place of the default
// (an empty one restores it) and gives back the one installed before; tests
// use it to see the program end.
using ImportProgramEnd = std::function<void(MainWindow &window, int exitCode)>;
ImportProgramEnd SetImportProgramEnd(ImportProgramEnd handler);

// The exit status the planner ends with after that message.
constexpr int kImportReferenceExitCode = 1;

class MainWindow : public QMainWindow, public NeighboursContext, public PlanContext {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The database start() opens: kDatabaseFileName in the working
    // directory unless the caller sets another first.
    void setDatabaseFile(const QString &file) { m_databaseFile = file; }

    // Start-up, in order: open the database file and name it in the title
    // bar, prepare the controls, read the settings (asking for the QTH when
    // none is stored), show the counts, set today's activation date and the
    // grid's title row. Returns false when the database cannot be opened;
    // the message has been shown then and the window must not be shown.
    bool start();

    // What the other windows read: the home location, the distance unit, the
    // open database (null when none is open) and the activation date. The
    // home is the one stored or last chosen in the QTH dialog; a stored text
    // that is no home (see HomeFromSetting) is held as no home at all (see
    // HomeIsSet): nothing is measured from it until the user puts it right.
    const HomeLocation &home() const override { return m_home; }
    bool miles() const override { return m_miles; }
    Database *database() const override { return m_database.get(); }
    QDate activationDate() const { return m_activationDate.date(); }
    // The geodesics from the home being worked out for the next Run Query;
    // null when none is (see warmUpHome).
    GeodesicWarmup *homeWarmup() const { return m_warmup.get(); }
    // The date the next activation is recorded on, in the date box as well.
    void setActivationDate(const QDate &date);

    NeighboursWindow *neighboursWindow();  // loaded on first use
    MapWindow *mapWindow() const;          // the open map of the list, if any
    PlanWindow *planWindow() const { return m_planWindow; }  // once opened

    // What the plan window reads (mainwindow_plan.cpp).
    void planOptions(QueryOptions &options) const override;
    BearingMode bearingMode() const override;

    // A list build, copy or print holds a LongOperation on this flag for its
    // whole run, here or in the neighbours window.
    LongOperationFlag &longOperations() override { return m_longOperations; }
    bool longOperationRunning() const { return m_longOperations.running(); }

    // --- what the button and the menus do ---
    void runQuery();  // Run Query (mainwindow_query.cpp)
    // Fills the neighbours window for the summit named by its labels. False
    // when there is nothing to show: the summit's row is gone (said in a
    // message), the database failed, or another list is being built.
    bool listNeighbours();
    // The neighbours window for the summit `reference`, filled and shown;
    // when it is open already, it shows that summit's neighbours instead.
    void showNeighboursOf(const QString &reference) override;
    void showNeighbours();  // Tools > Neighbours, Enter: the current row's neighbours
    // File > Import (mainwindow_import.cpp).
    void importSummits();
    // File > Import Summit List...; `fileName` empty: the user chooses the
    // file.
    void importSummitList(const QString &fileName = QString());
    // File > Import Activation Log...; `fileName` empty: the user chooses
    // the file.
    void importActivationLog(const QString &fileName = QString());
    // Writes the last Run Query's list (or its selected rows) to a file
    // (mainwindow_output.cpp).
    void exportList();
    void printList();
    void printSetup();
    void copyList();
    // Opens the map of the last Run Query's list, or brings it to the front
    // (mainwindow_map.cpp).
    void showMap();
    void askForHome();  // Tools > Set QTH
    void planDay();     // Tools > Plan a Day...
    // Tools > Maintenance (mainwindow_maintenance.cpp).
    void editActivations();
    void editAssociations();
    // The Associations form with only those without a bonus period.
    void editAssociationsWithoutPeriod();
    void editRegions();
    void editSummits();
    void showUserGuide();  // Help > Contents (mainwindow_about.cpp)
    void showAbout();
    void exitProgram();

    // The summit of the results grid's current row: its neighbours, its
    // activation recorded (after the user agrees). Nothing on the titles.
    void neighboursOfCurrentRow();
    void recordCurrentRow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMainWindow *ownerWindow() override { return this; }

    void buildControls();
    void buildOptionsBox(QWidget *central);
    void buildActivationFilters(QGridLayout *options, int row);
    void buildLimitRow(QGridLayout *options, int row);
    void buildResultsGrid(QWidget *central);
    void buildStatusBar();
    void buildMenus();
    void buildFileMenu(QMenuBar *bar);
    void buildToolsMenu(QMenuBar *bar);
    void nameMenuEntries();
    void readSettings();
    // The stored home, and the QTH dialog when it is no home.
    void readHome();
    void setGridTitles();

    void openDatabase();  // throws DbError
    // Starts working out the geodesics from the home (GeodesicWarmup) on
    // the open database, in place of any earlier warm-up.
    void warmUpHome();
    // Shows the counts; returns the number of summits, 0 when unread.
    int showTableCounts();
    // Room in the results grid for a list of `summits` rows, made in idle
    // time, so that the first list fills memory already mapped.
    void prepareResultsGrid(int summits);
    // The open database, or false after saying which file is missing.
    bool databaseOpenOrSaid();
    // After an import: the database opened afresh (`reopen`), the counts
    // shown again.
    void refreshAfterImport(bool reopen);
    void endAfterImport(int exitCode);

    void chooseBearing(QAction *chosen);
    void saveBearingMode();
    void setUnits(bool miles);

    // The options as the controls stand; false, after a message, when they
    // cannot be read.
    bool readQueryOptions(QueryOptions &options);
    // The count of summits a run could not measure, in its own status bar
    // panel.
    void showNotListed(int count);
    // The place, size and list columns kept in the settings between runs.
    void keepPlace();
    void restorePlace();
    // The menu of a row of the results grid: Neighbours, Record
    // Activation, Show on Map, Copy.
    void showRowMenu(const QPoint &globalPos);
    void rememberMouseButton(Qt::MouseButton button);
    void onGridDoubleClicked();
    // Checks the typed date when the focus moves from the date box to
    // another control of this window (by Tab, a click, a shortcut or the
    // program), not when the window itself is left (another window, the
    // menu bar, a close).
    void commitActivationDate(Qt::FocusReason reason = Qt::OtherFocusReason);
    // The open map shows the new list of a Run Query.
    void refreshMap();
    // Records the summit `reference` (named `name`) as activated on the
    // activation date, after the user agrees.
    void recordActivation(const QString &reference, const QString &name);

    // --- state ---
    QString m_databaseFile = kDatabaseFileName;
    HomeLocation m_home;
    std::unique_ptr<Database> m_database;
    // Geodesics from m_home on m_database worked out ahead of the first Run
    // Query; dropped when either changes, before the window's own writes,
    // and by the run that takes it.
    std::unique_ptr<GeodesicWarmup> m_warmup;
    QDateTime m_activationDate;
    bool m_miles = false;
    Qt::MouseButton m_lastGridButton = Qt::NoButton;  // last released over the grid
    LongOperationFlag m_longOperations;
    // The last Run Query's columns and units, and what its map shows beside
    // the rows: as they were when the list was made.
    ListHeader m_queryHeader;
    ListMapFrame m_queryFrame;

    // --- controls, each named (setObjectName) as its member without m_ ---
    QLabel *m_queryLabel = nullptr;
    QComboBox *m_queryChoice = nullptr;
    QPushButton *m_runQueryButton = nullptr;
    QGroupBox *m_optionsBox = nullptr;
    QLabel *m_activationDateLabel = nullptr;
    QCheckBox *m_includeOutOfBounds = nullptr;
    QCheckBox *m_includeActivated = nullptr;
    QCheckBox *m_seasonalBonus = nullptr;
    QCheckBox *m_neverActivated = nullptr;
    QCheckBox *m_unactivated = nullptr;
    BonusPeriodNotice *m_bonusNotice = nullptr;
    QCheckBox *m_limitCheck = nullptr;
    FormattedLineEdit *m_distanceLimit = nullptr;
    QLabel *m_unitLabel = nullptr;
    FormattedLineEdit *m_activationDateEdit = nullptr;
    ListGrid *m_resultsGrid = nullptr;
    ListFilterBox *m_filterBox = nullptr;
    ProgressDisplay *m_progress = nullptr;  // in place of the status bar, for long list builds
    QStatusBar *m_statusBar = nullptr;
    // Associations, regions, summits: named associationCount, regionCount,
    // summitCount.
    QLabel *m_countLabels[3] = {nullptr, nullptr, nullptr};
    // Summits the last Run Query could not measure; added to the status bar
    // by the first run and hidden while the count is 0.
    QLabel *m_notListedLabel = nullptr;

    // --- menus ---
    QMenu *m_fileMenu = nullptr, *m_editMenu = nullptr, *m_toolsMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QMenu *m_bearingMenu = nullptr, *m_unitsMenu = nullptr, *m_maintenanceMenu = nullptr;
    QAction *m_importAction = nullptr, *m_exportAction = nullptr, *m_printAction = nullptr;
    QAction *m_printSetupAction = nullptr, *m_exitAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_setHomeAction = nullptr, *m_degreesAction = nullptr, *m_compass8Action = nullptr;
    QAction *m_compass16Action = nullptr, *m_kilometresAction = nullptr, *m_milesAction = nullptr;
    QAction *m_neighboursAction = nullptr, *m_mapAction = nullptr, *m_planDayAction = nullptr;
    QAction *m_activationsAction = nullptr, *m_associationsAction = nullptr;
    QAction *m_regionsAction = nullptr, *m_summitsAction = nullptr;
    QAction *m_userGuideAction = nullptr, *m_aboutAction = nullptr;

    // --- other windows ---
    HomeDialog *m_homeDialog = nullptr;
    NeighboursWindow *m_neighbours = nullptr;
    ListMap *m_listMap = nullptr;
    PlanWindow *m_planWindow = nullptr;
};

} // namespace velk
