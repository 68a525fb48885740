// SPDX-License-Identifier: GPL-3.0-or-later
// A list window's map: the map content of its list, the link that keeps
// map and grid in step, and the map a window opens of its grid (ListMap).
// Selecting rows in the grid rings their dots; clicking a dot selects its
// row; double-clicking a dot hands its reference to the window (which lists
// its neighbours).
//
// The link knows the summits by reference, not by grid row, so that the
// user may sort the grid while the map is open.
#pragma once

#include "core/export/listexport.h"
#include "core/geo/home.h"
#include "ui/map/mapcontent.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velk {

class Database;
class KnownPositions;
struct KnownPositionsKnown;
class ListGrid;
class MapWindow;

// Every summit of a list grid (below its titles), with its position from
// `db` (when given). False, the message shown over `parent`, when the
// database fails.
bool GridSummitsWithPositions(QWidget *parent, const ListGrid &grid, const ListHeader &header,
                              Database *db, std::vector<ListedSummit> &rows);

// What a list's map shows beside its rows.
struct ListMapFrame {
    QString title;  // after "Map - " in the caption
    HomeLocation home;
    double limitKm = 0;  // the limit circle around home; 0 for none
    bool miles = false;
    // A neighbours list: the summit it is measured from.
    QString chosenReference;
    std::optional<LatLon> chosenPosition;
};

// The map content of listed summits (with their positions, see
// AddPositions): one dot per summit with a position, coloured by its points
// per distance (the list's own column, or points / distance in a list
// without one), its row the summit's index in `rows`. Summits without a
// position are left off.
MapContent ListMapContent(const std::vector<ListedSummit> &rows, const ListMapFrame &frame);

class ListMapLink : public QObject {
    Q_OBJECT
public:
    // Links `map` (which owns the link) to `grid`, whose column
    // `referenceColumn` holds the references; `rows` are the summits the
    // map's dots were made from.
    ListMapLink(MapWindow *map, ListGrid *grid, int referenceColumn,
                const std::vector<ListedSummit> &rows);

    // A new list on the same map and grid.
    void setRows(const std::vector<ListedSummit> &rows);

    // Called with a summit's reference when its dot is double-clicked.
    std::function<void(const QString &reference)> activated;

    // The grid's selection onto the map now (also done on every change).
    void showGridSelection();

private:
    void dotClicked(int row);
    void dotActivated(int row);
    // The map's row of the summit in a grid row; -1 for none.
    int mapRowOf(int gridRow, const QString &reference);

    QPointer<MapWindow> m_map;
    QPointer<ListGrid> m_grid;
    int m_referenceColumn;
    std::vector<QString> m_references;    // by map row
    QHash<QString, int> m_rowOfReference;  // and back, made when first needed
    bool m_selecting = false;             // a dot click is selecting its row
};

// The map of a list window's grid, the one piece both list windows open and
// refresh their maps with: opened by Tools > Map, brought to the front when
// open already, and given each new list the window makes.
class ListMap : public QObject {
public:
    // `window` owns the map (and this); `grid` holds the list, the
    // references in its column `referenceColumn`.
    ListMap(QWidget *window, ListGrid *grid, int referenceColumn);

    // What the map shows beside the rows, asked for whenever the map is
    // drawn afresh, under the hourglass (it may read the database).
    std::function<ListMapFrame()> frame;
    // Handed a summit's reference when its dot is double-clicked.
    std::function<void(const QString &reference)> activated;

    // Where the list's summits lie, as the computation that made it found
    // them: the map then reads no positions from the database. nullptr:
    // it does.
    void setPositions(std::shared_ptr<KnownPositions> positions);

    // An open map brought to the front; false when none is open.
    bool raise();
    // Opens the map of the grid's list (columns as `header` says), each
    // summit at its position from `db` when given. A failure of the
    // database is said in a message and opens nothing.
    void open(const ListHeader &header, Database *db);
    // An open map shows the grid's list afresh; nothing when none is open.
    void refresh(const ListHeader &header, Database *db);
    MapWindow *mapWindow() const;

private:
    bool gridRows(const ListHeader &header, Database *db, std::vector<ListedSummit> &rows);
    MapContent content(const std::vector<ListedSummit> &rows);

    QWidget *m_window;
    ListGrid *m_grid;
    std::shared_ptr<KnownPositions> m_positions;
    // Of the rows gridRows read last: each one's place in m_positions.
    std::vector<const KnownPositionsKnown *> m_gridPlaces;
    int m_referenceColumn;
    QPointer<MapWindow> m_map;
    QPointer<ListMapLink> m_link;
};

} // namespace velk
