// Tools > Maintenance: the data-entry forms over the tables, each shown
// modal with the main window as owner, on the main window's database.
#include "maintenance/datacontrol.h"
#include "maintenance/tableform.h"
#include "planner/mainwindow.h"

namespace velk {

namespace {

template <class Form>
void EditTable(MainWindow &owner, const QString &databaseFile)
{
    const DataControl::DefaultDatabaseScope database(databaseFile);
    Form form(&owner);
    form.exec();
}

} // namespace

void MainWindow::editActivations() { EditTable<ActivationsForm>(*this, m_databaseFile); }
void MainWindow::editAssociations() { EditTable<AssociationsForm>(*this, m_databaseFile); }
void MainWindow::editRegions() { EditTable<RegionsForm>(*this, m_databaseFile); }
void MainWindow::editSummits() { EditTable<SummitsForm>(*this, m_databaseFile); }

} // namespace velk
