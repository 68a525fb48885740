// Tools > Maintenance: the data-entry forms over the tables, each shown
// modal with the main window as owner, on the main window's database.
#include "maintenance/datacontrol.h"
#include "maintenance/maintform.h"
#include "planner/form1.h"

namespace velk {

void Form1::mnuAct_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    frmACTIVATIONS form(this);
    form.exec();
}

void Form1::mnuAssoc_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    frmASSOCIATIONS form(this);
    form.exec();
}

void Form1::mnuRegion_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    frmASSOCIATIONS1 form(this);
    form.exec();
}

void Form1::mnuSummit_Click()
{
    const DataControl::DefaultDatabaseScope database(strDatabase);
    frmSUMMITS form(this);
    form.exec();
}

} // namespace velk
