// Tools > Maintenance: the data-entry forms over the tables, each shown
// modal with the main window as owner, on the main window's database.
#include "maintenance/datacontrol.h"
#include "maintenance/tableform.h"
#include "planner/mainwindow.h"

namespace velk {

void MainWindow::mnuAct_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    ActivationsForm form(this);
    form.exec();
}

void MainWindow::mnuAssoc_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    AssociationsForm form(this);
    form.exec();
}

void MainWindow::mnuRegion_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    RegionsForm form(this);
    form.exec();
}

void MainWindow::mnuSummit_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    SummitsForm form(this);
    form.exec();
}

} // namespace velk
