// Printing and copying the neighbours list.
#include "neighbours/neighbourswindow.h"
#include "output/copy.h"
#include "output/listfileexport.h"
#include "output/print.h"
#include "planner/mainwindow.h"

namespace velk {

// The listing is headed by the window's caption ("Local to ...").
void NeighboursWindow::mnuPrint_Click()
{
    if (!m_owner)
        return;
    MainWindow::LongOperation running(*m_owner);
    if (running.held())
        PrintGridListing(this, MSFlexGrid1, Caption(), kNeighbourPrintColumns);
}

void NeighboursWindow::mnuPrintSetup_Click() { ShowPrintSetup(this); }

// The window's own bar shows the progress.
void NeighboursWindow::mnuCopy_Click()
{
    if (!m_owner)
        return;
    MainWindow::LongOperation running(*m_owner);
    if (running.held())
        CopyGridSelection(MSFlexGrid1, *ProgressBar1);
}

// The file is named after the chosen summit.
void NeighboursWindow::mnuExport_Click()
{
    if (!m_owner)
        return;
    MainWindow::LongOperation running(*m_owner);
    if (running.held())
        AskAndExportGridList(this, *MSFlexGrid1, listHeader, m_owner->database(),
                             chosenReference);
}

} // namespace velk
