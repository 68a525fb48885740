// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Map of the main window: the last Run Query's list on a map that
// stays in step with the results grid.
#include "ui/map/listmaplink.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/messagebox.h"

#include <QAction>

namespace velk {

MapWindow *MainWindow::mapWindow() const { return m_listMap->mapWindow(); }

void MainWindow::showMap()
{
    if (m_listMap->raise())
        return;
    if (!HomeIsSet(m_home)) {
        ShowMessage(kSetHomeFirst, MessageButtons::Ok, kAppTitle, this);
        return;
    }
    LongOperation running(m_longOperations);
    if (running.held() && m_mapAction->isEnabled())
        m_listMap->open(m_queryHeader, m_database.get());
}

void MainWindow::refreshMap() { m_listMap->refresh(m_queryHeader, m_database.get()); }

} // namespace velk
