// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Maintenance: the data-entry forms over the tables, each shown
// modal with the main window as owner, on the main window's database.
#include "core/measure/geodesicwarmup.h"
#include "ui/maintenance/associationsform.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/regionsform.h"
#include "ui/maintenance/tableform.h"
#include "ui/planner/bonusperiodnotice.h"
#include "ui/planner/mainwindow.h"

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
    m_bonusNotice->refresh(m_database.get());
}

void MainWindow::editAssociationsWithoutPeriod()
{
    m_warmup.reset();
    {
        const DataControl::DefaultDatabaseScope database(m_databaseFile);
        AssociationsForm form(this);
        form.showOnlyWithoutPeriod(true);
        form.exec();
    }
    m_bonusNotice->refresh(m_database.get());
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
