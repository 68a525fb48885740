// Printing and copying the neighbours list.
#include "neighbours/frmneighbours.h"

namespace velk {

void frmNeighbours::mnuPrint_Click() {}
void frmNeighbours::mnuPrintSetup_Click() {}
void frmNeighbours::mnuCopy_Click() {}

} // namespace velk
