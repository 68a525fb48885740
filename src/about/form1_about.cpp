// The Help menu: the user guide in the browser, and the about box, modal,
// owned by the main window.
#include "about/frmabout.h"
#include "about/userguide.h"
#include "planner/form1.h"

namespace velk {

void Form1::mnuContents_Click() { OpenUserGuide(ThisProgramsUserGuide(), this); }

void Form1::mnuAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

} // namespace velk
