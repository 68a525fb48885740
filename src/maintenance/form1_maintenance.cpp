// Tools > Maintenance: the data-entry forms over the tables, each shown
// modal with the main window as owner.
#include "maintenance/maintform.h"
#include "planner/form1.h"

namespace velk {

void Form1::mnuAct_Click()
{
    frmACTIVATIONS form(this);
    form.exec();
}

void Form1::mnuAssoc_Click()
{
    frmASSOCIATIONS form(this);
    form.exec();
}

void Form1::mnuRegion_Click()
{
    frmASSOCIATIONS1 form(this);
    form.exec();
}

void Form1::mnuSummit_Click()
{
    frmSUMMITS form(this);
    form.exec();
}

} // namespace velk
