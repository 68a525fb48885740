// Tools > Maintenance: the data-entry forms over the tables, each shown
// modal with the main window as owner, on the main window's database.
#include "maintenance/datacontrol.h"
#include "maintenance/tableform.h"
#include "planner/mainwindow.h"
#include "store/geodesicwarmup.h"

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

// A form writes the file on a connection of its own: the warm-up, which
// reads it, is dropped first.
void MainWindow::editActivations()
{
    m_warmup.reset();
    EditTable<ActivationsForm>(*this, m_databaseFile);
}

void MainWindow::editAssociations()
{
    m_warmup.reset();
    EditTable<AssociationsForm>(*this, m_databaseFile);
}

void MainWindow::editRegions()
{
    m_warmup.reset();
    EditTable<RegionsForm>(*this, m_databaseFile);
}

void MainWindow::editSummits()
{
    m_warmup.reset();
    EditTable<SummitsForm>(*this, m_databaseFile);
}

} // namespace velk
