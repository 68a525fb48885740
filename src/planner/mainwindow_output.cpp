// Printing and copying the results grid.
#include "output/copy.h"
#include "output/listfileexport.h"
#include "output/print.h"
#include "planner/mainwindow.h"

#include <QComboBox>

namespace velk {

// The listing is headed by the query's name.
void MainWindow::mnuPrint_Click()
{
    LongOperation running(*this);
    if (!running.held())
        return;
    PrintGridListing(this, MSFLEXGrid1, Combo2->currentText(), kResultPrintColumns);
}

void MainWindow::mnuPrintSetup_Click() { ShowPrintSetup(this); }

void MainWindow::mnuCopy_Click()
{
    LongOperation running(*this);
    if (running.held())
        CopyGridSelection(MSFLEXGrid1, *ProgressBar1);
}

// The last Run Query's list, the file named after the query.
void MainWindow::mnuExport_Click()
{
    LongOperation running(*this);
    if (running.held() && mnuExport->isEnabled())
        AskAndExportGridList(this, *MSFLEXGrid1, m_queryHeader, dbSummits.get(),
                             m_queryHeader.title);
}

} // namespace velk
