// The Help menu: the user guide in the browser, and the about box, modal,
// owned by the main window.
#include "about/aboutdialog.h"
#include "about/userguide.h"
#include "planner/mainwindow.h"

namespace velk {

void MainWindow::mnuContents_Click() { OpenUserGuide(ThisProgramsUserGuide(), this); }

void MainWindow::mnuAbout_Click()
{
    AboutDialog about(this);
    about.exec();
}

} // namespace velk
