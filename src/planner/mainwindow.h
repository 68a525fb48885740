// The planner's main window: query controls at the top, the results grid in
// the middle, the table counts in the status bar. It owns the state every
// other window reads: the home grid reference, the activation date, the
// units, the query options and the open database.
#pragma once

#include "geo/geo.h"
#include "map/listmaplink.h"
#include "output/listexport.h"
#include "store/database.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;

namespace velk {

class ListGrid;
class FormattedLineEdit;
class ProgressDisplay;
class HomeDialog;
class NeighboursWindow;
class MapWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up, in order: open the database strDatabase (velk.mdb in the
    // working directory unless the caller set another) and name it in the
    // title bar, prepare the controls, read the settings (asking for the
    // QTH when none is stored), show the counts, set today's activation
    // date and the grid's title row. Returns false
    // when the database cannot be opened; the message has been shown then
    // and the window must not be shown.
    bool Form_Load();

    // --- shared state ---
    QString strDatabase = QStringLiteral("velk.mdb");  // set another before Form_Load
    QString strQTH;
    std::unique_ptr<Database> dbSummits;
    QDateTime dtActivation;
    bool bMiles = false;
    Qt::MouseButton intMouseButton = Qt::NoButton;  // last released over the grid

    // --- controls ---
    QLabel *Label1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QPushButton *Command3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *chkOOB = nullptr;
    QCheckBox *chkWorked = nullptr;
    QCheckBox *chkBonus = nullptr;
    QCheckBox *chkDist = nullptr;
    FormattedLineEdit *MaskEdBox1 = nullptr;
    QLabel *Label3 = nullptr;
    FormattedLineEdit *txtDate = nullptr;
    ListGrid *MSFLEXGrid1 = nullptr;
    ProgressDisplay *ProgressBar1 = nullptr;  // in place of the status bar, for long list builds
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel[3] = {nullptr, nullptr, nullptr};
    // Summits the last Run Query could not measure; added to the status bar
    // by the first run and hidden while the count is 0.
    QLabel *StatusNotListed = nullptr;

    // --- menus ---
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuTools = nullptr, *mnuHelp = nullptr;
    QMenu *mneBearing = nullptr, *mnuInite = nullptr, *mnuMaint = nullptr;
    QAction *mnuImport = nullptr, *mnuExport = nullptr, *mnuPrint = nullptr, *mnuPrintSetup = nullptr, *mnuExit = nullptr;
    QAction *mnuCopy = nullptr;
    QAction *mnuMap = nullptr;
    QAction *mnuSetQTH = nullptr, *mnuDegrees = nullptr, *mnu8pt = nullptr, *mnu16pt = nullptr;
    QAction *mnukilo = nullptr, *mnuMiles = nullptr, *mnuLocal = nullptr;
    QAction *mnuAct = nullptr, *mnuAssoc = nullptr, *mnuRegion = nullptr, *mnuSummit = nullptr;
    QAction *mnuContents = nullptr, *mnuAbout = nullptr;

    HomeDialog *qthDialog() const { return m_qth; }
    NeighboursWindow *neighboursWindow();  // loaded on first use

    // --- shared procedures ---
    void OpenSummitDatabase();  // throws DbError
    void ShowTableCounts();
    void AskForQTH();
    void SaveBearingMode();
    BearingMode bearingMode() const;

    // A list build, copy or print holds this for its whole run. The run
    // yields to pending events once (to show its progress bar), and input
    // that arrives then or is queued meanwhile must not start a second run
    // inside the first: a guard taken while another is held is refused.
    class LongOperation {
    public:
        explicit LongOperation(MainWindow &form) : m_form(form), m_held(!form.m_longOperationRunning)
        {
            m_form.m_longOperationRunning = true;
        }
        ~LongOperation()
        {
            if (m_held)
                m_form.m_longOperationRunning = false;
        }
        LongOperation(const LongOperation &) = delete;
        LongOperation &operator=(const LongOperation &) = delete;
        bool held() const { return m_held; }

    private:
        MainWindow &m_form;
        bool m_held;
    };
    bool longOperationRunning() const { return m_longOperationRunning; }

    // --- handlers ---
    void Form_Resize();
    void Command3_Click();           // Run Query
    void MSFLEXGrid1_MouseUp(Qt::MouseButton button);
    void MSFLEXGrid1_dblClick();
    // Checks the typed date when the focus moves from the date box to
    // another control of this window (by Tab, a click, a shortcut or the
    // program), not when the window itself is left (another window, the
    // menu bar, a close).
    void txtDate_lostfocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    // Fills the neighbours window for the summit named by its labels. False
    // when there is nothing to show: the summit's row is gone (said in a
    // message), the database failed, or another list is being built.
    bool ListNeighbours();
    void mnuImport_Click();
    // Writes the last Run Query's list (or its selected rows) to a file
    // (mainwindow_output.cpp).
    void mnuExport_Click();
    // Opens the map of the last Run Query's list, or brings it to the front
    // (mainwindow_map.cpp).
    void mnuMap_Click();
    // The neighbours window for the summit `reference`, filled and shown;
    // when it is open already, it shows that summit's neighbours instead.
    void ShowNeighbours(const QString &reference);
    // The open map of the list, if any.
    MapWindow *mapWindow() const;
    void mnuPrint_Click();
    void mnuPrintSetup_Click();
    void mnuCopy_Click();
    void mnuLocal_Click();
    void mnuAct_Click();
    void mnuAssoc_Click();
    void mnuRegion_Click();
    void mnuSummit_Click();
    void mnuContents_Click();  // the user guide
    void mnuAbout_Click();
    void mnuExit_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildOptionsBox(QWidget *central);
    void buildMenus();
    void chooseBearing(QAction *chosen);
    void setUnits(bool miles);

    // The open map shows the new list of a Run Query.
    void refreshMap();

    HomeDialog *m_qth = nullptr;
    QPointer<MapWindow> m_map;
    QPointer<ListMapLink> m_mapLink;
    // The last Run Query's columns and units, and what its map shows beside
    // the rows: as they were when the list was made.
    ListHeader m_queryHeader;
    ListMapFrame m_queryFrame;
    NeighboursWindow *m_neighbours = nullptr;
    bool m_longOperationRunning = false;
    QSize m_frameSize;  // border, title bar: what the outer size adds to the inner one
};

} // namespace velk
