// The Help menu: the user guide in the browser, and the about box, modal,
// owned by the main window.
#include "about/aboutdialog.h"
#include "about/userguide.h"
#include "planner/mainwindow.h"

namespace velk {

void MainWindow::showUserGuide() { OpenUserGuide(ThisProgramsUserGuide(), this); }

void MainWindow::showAbout()
{
    AboutDialog about(this);
    about.exec();
}

} // namespace velk
