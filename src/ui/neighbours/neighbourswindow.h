// SPDX-License-Identifier: GPL-3.0-or-later
// The neighbours window: one chosen summit (association, region, reference
// and name, grid reference or position, points) and, in its grid, the
// summits around it with altitude, points, distance and bearing, nearest
// first.
//
// The main window fills it (MainWindow::listNeighbours, through showSummit,
// neighboursGrid and setResult) and shows it modally with exec(). File > eXit
// (Ctrl+W) or Esc hides it and it keeps its labels and list; closing it from
// the title bar
// discards its contents, and the next use loads it again (load() runs anew).
// What it needs of the main window (the home, the units, the database, the
// long-operation flag) it reads through a NeighboursContext.
#pragma once

#include "core/export/listexport.h"
#include "core/geo/home.h"
#include "core/lists/neighbours.h"
#include "ui/map/listmaplink.h"

#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QString>

#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace velk {

class Database;
class ListGrid;
class ListFilterBox;
class LongOperationFlag;
class ProgressDisplay;
class MapWindow;

// What the neighbours window reads of the window that owns it.
class NeighboursContext {
public:
    // The window it belongs to: its parent, whose status bar makes way for
    // the bar of a copy's progress.
    virtual QMainWindow *ownerWindow() = 0;
    // The home the planner measures its lists from (the map marks it).
    virtual const HomeLocation &home() const = 0;
    // Distances in miles, else km.
    virtual bool miles() const = 0;
    // The open database; null when none is open.
    virtual Database *database() const = 0;
    // Shared by every list build, copy and print of both windows.
    virtual LongOperationFlag &longOperations() = 0;
    // The neighbours of `reference` in this window (its dot double-clicked
    // on the map).
    virtual void showNeighboursOf(const QString &reference) = 0;

protected:
    ~NeighboursContext() = default;
};

class NeighboursWindow : public QDialog {
    Q_OBJECT
public:
    explicit NeighboursWindow(NeighboursContext *context);
    ~NeighboursWindow() override;

    // Opens where and as large as it was last closed from the title bar,
    // with one title row of six column titles in its grid (the distance
    // title follows the context's units). Runs again after each such close.
    void load();
    // True from load() until the window is closed from its title bar.
    bool isLoaded() const { return m_loaded; }

    // --- the list, as the main window fills it ---
    // Before the computation: shows the chosen summit's association code,
    // region code and summit number, taken from its reference (AssociationPart,
    // RegionPart, SummitNumberPart).
    void showSummit(const QString &reference);
    // The codes showSummit last showed; the computation measures from them.
    const NeighbourCodes &chosenSummit() const { return m_chosenCodes; }
    // After the computation: the association and region names, the summit's
    // reference and name, its grid reference (or position) and points, and
    // the caption ("Local to ..."), which also titles the list. `miles`
    // gives the distance column of an exported list; the list is named
    // after the chosen summit.
    void setResult(const NeighboursResult &result, bool miles);
    // The grid the computation writes its rows into.
    ListGrid *neighboursGrid() const { return m_neighboursGrid; }
    // The list's columns and title, and the summit it is measured from, as
    // setResult last gave them.
    const ListHeader &listHeader() const { return m_listHeader; }
    const QString &chosenReference() const { return m_chosenReference; }

    // --- commands ---
    void hideKeepingList();   // File > eXit: hides the window; it stays loaded
    // Printing and copying the list (neighbourswindow_output.cpp); the
    // printed listing is headed by the window's caption.
    void printList();
    void printSetup();
    void copySelection();
    // Writes the list (or its selected rows) to a file.
    void exportList();
    // Opens the map of the list (neighbourswindow_map.cpp); refreshMap
    // shows a new list on a map that is open.
    void showMap();
    void refreshMap();
    MapWindow *mapWindow() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct LabelPlace;
    static const std::vector<LabelPlace> &labelPlaces();

    void createMenus();
    void loadList();
    void unload();
    void keepPlace();
    // What the map shows beside the list (neighbourswindow_map.cpp).
    ListMapFrame mapFrame() const;

    NeighboursContext *m_context;
    QWidget *m_client = nullptr;  // the area below the menu bar

    // --- controls ---
    QLabel *m_associationCaption = nullptr;  // "Association"
    QLabel *m_associationCode = nullptr;
    QLabel *m_associationName = nullptr;
    QLabel *m_regionCaption = nullptr;       // "Region"
    QLabel *m_regionCode = nullptr;
    QLabel *m_regionName = nullptr;
    QLabel *m_summitCaption = nullptr;       // "Summit"
    QLabel *m_summit = nullptr;  // summit number on entry; reference and name after the computation
    QLabel *m_gridReferenceCaption = nullptr;  // "NGR"
    QLabel *m_gridReference = nullptr;
    QLabel *m_pointsCaption = nullptr;       // "Points"
    QLabel *m_points = nullptr;              // points of the chosen summit
    ListGrid *m_neighboursGrid = nullptr;
    ListFilterBox *m_filterBox = nullptr;
    ProgressDisplay *m_progress = nullptr;   // hidden; used while copying

    // --- menus ---
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_fileMenu = nullptr, *m_editMenu = nullptr, *m_toolsMenu = nullptr;
    QAction *m_exportAction = nullptr, *m_printAction = nullptr, *m_printSetupAction = nullptr;
    QAction *m_exitAction = nullptr, *m_copyAction = nullptr, *m_mapAction = nullptr;

    NeighbourCodes m_chosenCodes;
    ListHeader m_listHeader;
    QString m_chosenReference;

    bool m_loaded = false;
    bool m_columnsRead = false;  // the columns' widths as kept in the settings
    QByteArray m_lastGeometry;  // place and size when last closed
    ListMap *m_listMap = nullptr;
};

} // namespace velk
