// SPDX-License-Identifier: GPL-3.0-or-later
// Printing and copying the results grid.
#include "ui/output/copy.h"
#include "ui/output/listfileexport.h"
#include "ui/output/print.h"
#include "ui/planner/mainwindow.h"

#include <QComboBox>

namespace velk {

// The listing is headed by the query's name.
void MainWindow::printList()
{
    LongOperation running(m_longOperations);
    if (!running.held())
        return;
    PrintGridListing(this, m_resultsGrid, m_queryChoice->currentText(), kResultPrintColumns);
}

void MainWindow::printSetup() { ShowPrintSetup(this); }

void MainWindow::copyList()
{
    LongOperation running(m_longOperations);
    if (running.held())
        CopyGridSelection(m_resultsGrid, *m_progress);
}

// The last Run Query's list, the file named after the query.
void MainWindow::exportList()
{
    LongOperation running(m_longOperations);
    if (running.held() && m_exportAction->isEnabled())
        AskAndExportGridList(this, *m_resultsGrid, m_queryHeader, m_database.get(),
                             m_queryHeader.title);
}

} // namespace velk
