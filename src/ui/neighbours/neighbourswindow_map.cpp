// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Map of the neighbours window: its list on a map, the chosen
// summit marked, in step with its grid.
#include "core/store/dberror.h"
#include "core/store/summitpositions.h"
#include "ui/map/listmaplink.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/widgets/longoperation.h"

namespace velk {

// The home, the units and the chosen summit of the window's list. Its
// distance limit is measured from the chosen summit, not from home, so the
// map draws no limit circle.
ListMapFrame NeighboursWindow::mapFrame() const
{
    ListMapFrame frame;
    frame.title = m_chosenReference;
    frame.miles = m_listHeader.miles;
    frame.chosenReference = m_chosenReference;
    if (!m_context)
        return frame;
    frame.home = m_context->home();
    if (Database *db = m_context->database()) {
        try {
            frame.chosenPosition = SummitPositions(*db, {m_chosenReference})[0];
        } catch (const DbError &) {
            // The list's own positions are read next and report the failure.
        }
    }
    return frame;
}

MapWindow *NeighboursWindow::mapWindow() const { return m_listMap->mapWindow(); }

void NeighboursWindow::showMap()
{
    if (m_listMap->raise() || !m_context)
        return;
    LongOperation running(m_context->longOperations());
    if (running.held())
        m_listMap->open(m_listHeader, m_context->database());
}

void NeighboursWindow::refreshMap()
{
    if (m_context)
        m_listMap->refresh(m_listHeader, m_context->database());
}

} // namespace velk
