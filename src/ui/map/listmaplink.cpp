// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/listmaplink.h"

#include "core/lists/ranking.h"
#include "core/store/dberror.h"
#include "ui/map/knownpositions.h"
#include "ui/map/mapwindow.h"
#include "ui/output/listfileexport.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/waitcursor.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velk {

namespace {

// Points per distance: the list's own text when it has the column, else
// points over distance (a summit at distance 0 the best there is).
double PointsPerDistance(const ListedSummit &row)
{
    // A non-empty column text always wins over the computed ratio, whatever CellNumber makes of
    // it.
    if (!row.pointsPerDistance.isEmpty())
        return CellNumber(row.pointsPerDistance);
    const double points = CellNumber(row.points);
    const double distance = CellNumber(row.distance);
    if (!std::isfinite(points) || !std::isfinite(distance))
        return std::numeric_limits<double>::quiet_NaN();
    // For example, 10 points at a distance of 4 give 2.5.
    if (distance > 0)
        return points / distance;
    // A distance of 0 or below counts as best: 5 points give infinity, and 0 points give 0.
    return points > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

} // namespace

bool GridSummitsWithPositions(QWidget *parent, const ListGrid &grid, const ListHeader &header,
                              Database *db, std::vector<ListedSummit> &rows)
{
    // The range starts at grid row 1, skipping the title row 0.
    rows = GridListRows(grid, header, GridRowRange{1, grid.rowCount() - 1});
    // Without a database the rows keep no positions, and this still counts as success.
    if (!db)
        return true;
    try {
        AddPositions(*db, rows);
    } catch (const DbError &e) {
        ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, parent);
        // The message is already shown here, so callers only stop.
        return false;
    }
    return true;
}

MapContent ListMapContent(const std::vector<ListedSummit> &rows, const ListMapFrame &frame)
{
    MapContent content;
    content.title = frame.title;
    content.home = frame.home;
    content.limitKm = frame.limitKm;
    content.miles = frame.miles;
    content.points.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListedSummit &row = rows[i];
        // A skipped row leaves a gap, but point.row stays the index in `rows`, so map rows match
        // m_references in ListMapLink.
        if (!row.wgs84)
            continue;
        MapPoint point;
        point.position = *row.wgs84;
        point.value = PointsPerDistance(row);
        point.row = int(i);
        point.reference = row.reference;
        point.name = row.name;
        point.points = row.points;
        point.distance = row.distance;
        point.bearing = row.bearing;
        content.points.push_back(std::move(point));
    }
    if (frame.chosenPosition) {
        content.hasChosen = true;
        content.chosenPosition = *frame.chosenPosition;
        content.chosenReference = frame.chosenReference;
    }
    return content;
}

ListMapLink::ListMapLink(MapWindow *map, ListGrid *grid, int referenceColumn,
                         const std::vector<ListedSummit> &rows)
    : QObject(map), m_map(map), m_grid(grid), m_referenceColumn(referenceColumn)
{
    // The link is parented to the map, so it is deleted with it.
    setRows(rows);
    connect(map, &MapWindow::dotClicked, this, &ListMapLink::dotClicked);
    connect(map, &MapWindow::dotActivated, this, &ListMapLink::dotActivated);
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListMapLink::showGridSelection);
    showGridSelection();
}

void ListMapLink::setRows(const std::vector<ListedSummit> &rows)
{
    m_references.clear();
    m_references.reserve(rows.size());
    // The reverse index is cleared here and rebuilt lazily by mapRowOf only when a sorted grid
    // needs it.
    m_rowOfReference.clear(); // made when first needed (mapRowOf)
    for (const ListedSummit &row : rows)
        m_references.push_back(row.reference);
}

int ListMapLink::mapRowOf(int gridRow, const QString &reference)
{
    // The grid as the list was made: its row r holds the map's row r - 1.
    const std::size_t unsorted = std::size_t(gridRow - 1);
    // This is the fast path for an unsorted grid. For example, grid row 5 holding m_references[4]
    // gives map row 4. The reference check catches a grid sorted since, and gridRow >= 1 keeps the
    // title row, which would wrap unsigned, out.
    if (gridRow >= 1 && unsorted < m_references.size() && m_references[unsorted] == reference)
        return int(unsorted);
    // Sorted since: by reference.
    if (m_rowOfReference.isEmpty()) {
        // QHash::insert overwrites an existing key, so for a reference listed twice the last map
        // row wins.
        m_rowOfReference.reserve(qsizetype(m_references.size()));
        for (std::size_t i = 0; i < m_references.size(); ++i)
            m_rowOfReference.insert(m_references[i], int(i));
    }
    return m_rowOfReference.value(reference, -1);
}

void ListMapLink::showGridSelection()
{
    if (!m_map || !m_grid)
        return;
    // The range runs from the current row to the selection end in either order, clamped to the
    // summit rows 1 to rowCount - 1.
    const int top = std::max(1, std::min(m_grid->currentRow(), m_grid->selectionEndRow()));
    const int bottom =
        std::min(m_grid->rowCount() - 1, std::max(m_grid->currentRow(), m_grid->selectionEndRow()));
    std::vector<int> rows;
    const ListGridModel &model = *m_grid->gridModel();
    for (int r = top; r <= bottom; ++r) {
        const int row = mapRowOf(r, model.cell(r, m_referenceColumn));
        if (row >= 0)
            rows.push_back(row);
    }
    // A click on a dot has just selected its row: the map need not move.
    if (m_selecting && rows.size() == 1) {
        // Only the scene's selection changes and the canvas repaints. The view stays where the
        // user clicked.
        m_map->scene().setSelectedRows(rows);
        m_map->canvas()->refresh();
        return;
    }
    m_map->setSelectedRows(rows);
}

void ListMapLink::dotClicked(int row)
{
    // The grid may be sorted, so rows are searched by reference, and the first match wins.
    if (!m_grid || row < 0 || row >= int(m_references.size()))
        return;
    const QString &reference = m_references[size_t(row)];
    const ListGridModel &model = *m_grid->gridModel();
    for (int r = 1; r < m_grid->rowCount(); ++r) {
        if (model.cell(r, m_referenceColumn) == reference) {
            // The flag brackets setCurrentRow so that any showGridSelection run meanwhile treats
            // the selection as made by this click and leaves the view alone.
            m_selecting = true;
            m_grid->setCurrentRow(r);
            m_grid->scrollTo(model.index(r, m_referenceColumn));
            m_selecting = false;
            return;
        }
    }
}

void ListMapLink::dotActivated(int row)
{
    // Without an activated handler a double-click does nothing.
    if (row < 0 || row >= int(m_references.size()) || !activated)
        return;
    // The handler may open a window with its own event loop, or replace
    // this list: it gets its own copy of the reference.
    const QString reference = m_references[size_t(row)];
    activated(reference);
}

ListMap::ListMap(QWidget *window, ListGrid *grid, int referenceColumn)
    : QObject(window), m_window(window), m_grid(grid), m_referenceColumn(referenceColumn)
{
}

MapWindow *ListMap::mapWindow() const { return m_map; }

void ListMap::setPositions(std::shared_ptr<KnownPositions> positions)
{
    m_positions = std::move(positions);
}

bool ListMap::gridRows(const ListHeader &header, Database *db, std::vector<ListedSummit> &rows)
{
    m_gridPlaces.clear();
    if (!m_positions)
        return GridSummitsWithPositions(m_window, *m_grid, header, db, rows);
    // finish returns at once after its first run, so every refresh may call it.
    m_positions->finish();
    // Only the texts a map shows, straight from the grid's UTF-8 cells.
    const ListGridModel &model = *m_grid->gridModel();
    // Only columns that both the header and the grid have are read.
    const int columns = std::min(int(header.columns.size()), m_grid->columnCount());
    std::vector<int> shown;
    int referenceColumn = -1;
    for (int c = 0; c < columns; ++c) {
        switch (header.columns[size_t(c)].field) {
        case ListField::Reference:
            referenceColumn = c;
            [[fallthrough]];
        case ListField::Name:
        case ListField::Points:
        case ListField::Distance:
        case ListField::PointsPerDistance:
        case ListField::Bearing:
            shown.push_back(c);
            break;
        default:
            break;
        }
    }
    const int last = m_grid->rowCount() - 1;
    // With no summit rows (rowCount 0 or 1) the list is empty rather than of negative size.
    rows.assign(size_t(std::max(0, last)), ListedSummit());
    // This vector runs parallel to `rows`, and nullptr means no known place.
    m_gridPlaces.assign(rows.size(), nullptr);
    for (int r = 1; r <= last; ++r) {
        ListedSummit &row = rows[size_t(r - 1)];
        for (int c : shown) {
            const std::string_view cell = model.cellUtf8(r, c);
            row.text(header.columns[size_t(c)].field) =
                QString::fromUtf8(cell.data(), qsizetype(cell.size()));
        }
        // Without a reference column no row gets a position, so the map shows no dots.
        if (referenceColumn < 0)
            continue;
        // The lookup uses the cell's UTF-8 bytes directly, with no QString built per row.
        if (const KnownPositions::Known *known = m_positions->find(model.cellUtf8(r, referenceColumn))) {
            row.wgs84 = known->position;
            m_gridPlaces[size_t(r - 1)] = known;
        }
    }
    return true;
}

// The map content of the rows, summits measured on the grid placed there.
MapContent ListMap::content(const std::vector<ListedSummit> &rows)
{
    // Without a frame callback the map gets a default frame.
    MapContent content = ListMapContent(rows, frame ? frame() : ListMapFrame{});
    // Matching sizes tie m_gridPlaces to these rows, and point.row indexes both. On the database
    // path gridRows cleared it.
    if (m_gridPlaces.size() == rows.size()) {
        for (MapPoint &point : content.points) {
            const KnownPositions::Known *known = m_gridPlaces[size_t(point.row)];
            if (known && known->onGrid) {
                point.onGrid = true;
                point.grid = known->grid;
            }
        }
    }
    // The pointers are dropped so that a later call never pairs them with other rows.
    m_gridPlaces.clear();
    return content;
}

bool ListMap::raise()
{
    if (!m_map)
        return false;
    m_map->raise();
    m_map->activateWindow();
    return true;
}

void ListMap::open(const ListHeader &header, Database *db)
{
    std::vector<ListedSummit> rows;
    MapContent content;
    {
        // The wait cursor covers only reading and building; it is gone before the map window
        // shows.
        const WaitCursor hourglass;
        if (!gridRows(header, db, rows))
            return;
        content = this->content(rows);
    }
    // Owned by the window, so that it takes input while a modal window is.
    m_map = ShowMap(std::move(content), m_window);
    // The link gets the same rows the dots were made from, so its map rows match theirs.
    m_link = new ListMapLink(m_map, m_grid, m_referenceColumn, rows);
    // The handler is copied now, so a later change to ListMap::activated misses this link.
    m_link->activated = activated;
}

void ListMap::refresh(const ListHeader &header, Database *db)
{
    // Both are QPointers, null once the map window is gone.
    if (!m_map || !m_link)
        return;
    std::vector<ListedSummit> rows;
    const WaitCursor hourglass;
    if (!gridRows(header, db, rows))
        return;
    m_map->setContent(content(rows));
    // The link's references are swapped after the new content is set, and the grid's selection is
    // then ringed against the new dots.
    m_link->setRows(rows);
    m_link->showGridSelection();
}

} // namespace velk
