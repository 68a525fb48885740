// SPDX-License-Identifier: GPL-3.0-or-later
// Printing and copying the neighbours list.
#include "ui/neighbours/neighbourswindow.h"
#include "ui/output/copy.h"
#include "ui/output/listfileexport.h"
#include "ui/output/print.h"
#include "ui/widgets/longoperation.h"

namespace velk {

// The listing is headed by the window's caption ("Local to ...").
void NeighboursWindow::printList()
{
    if (!m_context)
        return;
    LongOperation running(m_context->longOperations());
    if (running.held())
        PrintGridListing(this, m_neighboursGrid, windowTitle(), kNeighbourPrintColumns);
}

void NeighboursWindow::printSetup() { ShowPrintSetup(this); }

// The window's own bar shows the progress.
void NeighboursWindow::copySelection()
{
    if (!m_context)
        return;
    LongOperation running(m_context->longOperations());
    if (running.held())
        CopyGridSelection(m_neighboursGrid, *m_progress);
}

// The file is named after the chosen summit.
void NeighboursWindow::exportList()
{
    if (!m_context)
        return;
    LongOperation running(m_context->longOperations());
    if (running.held())
        AskAndExportGridList(this, *m_neighboursGrid, m_listHeader, m_context->database(),
                             m_chosenReference);
}

} // namespace velk
