// The neighbours window: one chosen summit (association, region, reference
// and name, grid reference, points) and, in its grid, the summits around it
// with altitude, points, distance and bearing, nearest first.
//
// The main window fills it (MainWindow::listNeighbours) and shows it modally with
// exec(). File > eXit hides it and it keeps its labels and list; closing it
// from the title bar discards its contents, and the next use loads it again
// (Form_Load runs anew). The window reads the main window's state (units)
// through its owner.
#pragma once

#include <QByteArray>
#include "map/listmaplink.h"
#include "output/listexport.h"

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QWidget;

namespace velk {

class ListGrid;
class MainWindow;
class ProgressDisplay;
class MapWindow;

class NeighboursWindow : public QDialog {
    Q_OBJECT
public:
    explicit NeighboursWindow(MainWindow *owner);
    ~NeighboursWindow() override;

    MainWindow *owner() const { return m_owner; }

    // The print title of the list: the window caption ("Local to ...").
    QString Caption() const { return windowTitle(); }

    // --- controls (places and sizes in twips, see the constructor) ---
    QLabel *Label1 = nullptr;   // "Association"
    QLabel *Label2 = nullptr;   // association code
    QLabel *Label3 = nullptr;   // association name
    QLabel *Label4 = nullptr;   // "Region"
    QLabel *Label5 = nullptr;   // region code
    QLabel *Label6 = nullptr;   // region name
    QLabel *Label7 = nullptr;   // "Summit"
    QLabel *Label8 = nullptr;   // summit number on entry; reference and name after the computation
    QLabel *Label9 = nullptr;   // "NGR"
    QLabel *Label10 = nullptr;  // grid reference
    QLabel *Label11 = nullptr;  // "Points"
    QLabel *Label12 = nullptr;  // points of the chosen summit
    ListGrid *MSFlexGrid1 = nullptr;
    ProgressDisplay *ProgressBar1 = nullptr;  // hidden; used while copying

    // --- menus ---
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuTools = nullptr;
    QAction *mnuExport = nullptr, *mnuPrint = nullptr, *mnuPrintSetup = nullptr, *mnuExit = nullptr;
    QAction *mnuCopy = nullptr;
    QAction *mnuMap = nullptr;

    // The list's columns and title, and the summit it is measured from, as
    // the main window last filled it.
    ListHeader listHeader;
    QString chosenReference;

    // Button of the last mouse release over the grid; none until the first.
    Qt::MouseButton intMouseButton = Qt::NoButton;

    // True from Form_Load until the window is closed from its title bar.
    bool isLoaded() const { return m_loaded; }

    // --- handlers ---
    // One title row with the six column titles; the distance title follows
    // the owner's units.
    void Form_Load();
    // Grid size and column widths from the window's outer size.
    void Form_Resize();
    void MSFLEXGrid1_MouseUp(Qt::MouseButton button);
    void MSFLEXGrid1_dblClick();   // sorts by a column title
    void mnuExit_Click();          // hides the window; it stays loaded
    // Printing and copying the list (neighbourswindow_output.cpp).
    void mnuPrint_Click();
    void mnuPrintSetup_Click();
    void mnuCopy_Click();
    // Writes the list (or its selected rows) to a file.
    void mnuExport_Click();
    // Opens the map of the list (neighbourswindow_map.cpp); refreshMap
    // shows a new list on a map that is open.
    void mnuMap_Click();
    void refreshMap();
    MapWindow *mapWindow() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadList();
    void unload();

    MainWindow *m_owner;
    QWidget *m_client = nullptr;  // the area below the menu bar
    bool m_loaded = false;
    QSize m_frameSize;        // what the outer size adds to the inner one
    QByteArray m_lastGeometry;  // place and size when last closed from the title bar
    QPointer<MapWindow> m_map;
    QPointer<ListMapLink> m_mapLink;
};

} // namespace velk
