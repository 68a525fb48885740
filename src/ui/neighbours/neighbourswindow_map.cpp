// Tools > Map of the neighbours window: its list on a map, the chosen
// summit marked, in step with its grid.
#include "core/store/dberror.h"
#include "core/store/summitpositions.h"
#include "ui/map/listmaplink.h"
#include "ui/map/mapwindow.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/waitcursor.h"

namespace velk {

namespace {

// The home, the units and the chosen summit of the window's list. Its
// distance limit is measured from the chosen summit, not from home, so the
// map draws no limit circle.
ListMapFrame NeighboursMapFrame(NeighboursWindow &window)
{
    ListMapFrame frame;
    frame.title = window.chosenReference();
    frame.miles = window.listHeader().miles;
    frame.chosenReference = window.chosenReference();
    MainWindow *owner = window.owner();
    if (owner)
        frame.home = ParseHome(owner->home()).home;
    if (owner && owner->database()) {
        try {
            frame.chosenPosition =
                SummitPositions(*owner->database(), {window.chosenReference()})[0];
        } catch (const DbError &) {
            // The list's own positions are read next and report the failure.
        }
    }
    return frame;
}

} // namespace

MapWindow *NeighboursWindow::mapWindow() const { return m_map; }

void NeighboursWindow::showMap()
{
    if (m_map) {
        m_map->raise();
        m_map->activateWindow();
        return;
    }
    if (!m_owner)
        return;
    MainWindow::LongOperation running(*m_owner);
    if (!running.held())
        return;
    std::vector<ListedSummit> rows;
    MapContent content;
    {
        const WaitCursor hourglass;
        if (!GridSummitsWithPositions(this, *m_neighboursGrid, m_listHeader,
                                      m_owner->database(), rows))
            return;
        content = ListMapContent(rows, NeighboursMapFrame(*this));
    }
    // Owned by this window, so that it takes input while this one is modal.
    m_map = ShowMap(std::move(content), this);
    m_mapLink = new ListMapLink(m_map, m_neighboursGrid, 0, rows);
    MainWindow *owner = m_owner;
    m_mapLink->activated = [owner](const QString &reference) {
        owner->showNeighboursOf(reference);
    };
}

void NeighboursWindow::refreshMap()
{
    if (!m_map || !m_mapLink || !m_owner)
        return;
    std::vector<ListedSummit> rows;
    const WaitCursor hourglass;
    if (!GridSummitsWithPositions(this, *m_neighboursGrid, m_listHeader, m_owner->database(),
                                  rows))
        return;
    m_map->setContent(ListMapContent(rows, NeighboursMapFrame(*this)));
    m_mapLink->setRows(rows);
    m_mapLink->showGridSelection();
}

} // namespace velk
