// Printing and copying the results grid.
#include "output/copy.h"
#include "output/print.h"
#include "planner/form1.h"

#include <QComboBox>

namespace velk {

// The listing is headed by the query's name.
void Form1::mnuPrint_Click()
{
    LongOperation running(*this);
    if (!running.held())
        return;
    PrintGridListing(this, MSFLEXGrid1, Combo2->currentText(), kResultPrintColumns);
}

void Form1::mnuPrintSetup_Click() { ShowPrintSetup(this); }

void Form1::mnuCopy_Click()
{
    LongOperation running(*this);
    if (running.held())
        CopyGridSelection(MSFLEXGrid1, *ProgressBar1);
}

} // namespace velk
