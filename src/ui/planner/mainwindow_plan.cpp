// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Plan a Day... of the main window.
#include "ui/plan/planwindow.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/messagebox.h"

namespace velk {

void MainWindow::planDay()
{
    if (!HomeIsSet(m_home)) {
        ShowMessage(kSetHomeFirst, MessageButtons::Ok, kAppTitle, this);
        return;
    }
    m_planWindow = OpenPlanWindow(this, m_planWindow);
}

} // namespace velk
