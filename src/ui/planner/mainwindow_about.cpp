// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu: the user guide in the browser, and the about box, modal,
// owned by the main window.
#include "ui/about/aboutdialog.h"
#include "ui/about/userguide.h"
#include "ui/planner/mainwindow.h"

namespace velk {

void MainWindow::showUserGuide() { OpenUserGuide(ThisProgramsUserGuide(), this); }

void MainWindow::showAbout()
{
    AboutDialog about(m_databaseFile, this);
    about.exec();
}

} // namespace velk
