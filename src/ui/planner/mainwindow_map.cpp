// Tools > Map of the main window: the last Run Query's list on a map that
// stays in step with the results grid.
#include "core/lists/ranking.h"
#include "ui/map/listmaplink.h"
#include "ui/map/mapwindow.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/waitcursor.h"

namespace velk {

MapWindow *MainWindow::mapWindow() const { return m_map; }

void MainWindow::showMap()
{
    if (m_map) {
        m_map->raise();
        m_map->activateWindow();
        return;
    }
    LongOperation running(*this);
    if (!running.held() || !m_mapAction->isEnabled())
        return;
    std::vector<ListedSummit> rows;
    MapContent content;
    {
        const WaitCursor hourglass;
        if (!GridSummitsWithPositions(this, *m_resultsGrid, m_queryHeader, m_database.get(), rows))
            return;
        content = ListMapContent(rows, m_queryFrame);
    }
    m_map = ShowMap(std::move(content), this);
    m_mapLink = new ListMapLink(m_map, m_resultsGrid, 1, rows);
    m_mapLink->activated = [this](const QString &reference) { showNeighboursOf(reference); };
}

void MainWindow::refreshMap()
{
    if (!m_map || !m_mapLink)
        return;
    std::vector<ListedSummit> rows;
    const WaitCursor hourglass;
    if (!GridSummitsWithPositions(this, *m_resultsGrid, m_queryHeader, m_database.get(), rows))
        return;
    m_map->setContent(ListMapContent(rows, m_queryFrame));
    m_mapLink->setRows(rows);
    m_mapLink->showGridSelection();
}

} // namespace velk
