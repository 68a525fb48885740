// Tools > Maintenance: the data-entry forms over the tables, each shown
// modal with the main window as owner, on the main window's database.
#include "maintenance/datacontrol.h"
#include "maintenance/tableform.h"
#include "planner/mainwindow.h"

namespace velk {

void MainWindow::editActivations()
{
    const DataControl::DefaultDatabaseScope database(m_databaseFile);
    ActivationsForm form(this);
    form.exec();
}

void MainWindow::editAssociations()
{
    const DataControl::DefaultDatabaseScope database(m_databaseFile);
    AssociationsForm form(this);
    form.exec();
}

void MainWindow::editRegions()
{
    const DataControl::DefaultDatabaseScope database(m_databaseFile);
    RegionsForm form(this);
    form.exec();
}

void MainWindow::editSummits()
{
    const DataControl::DefaultDatabaseScope database(m_databaseFile);
    SummitsForm form(this);
    form.exec();
}

} // namespace velk
