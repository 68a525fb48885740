// Help > About: the about box, modal, owned by the main window.
#include "about/frmabout.h"
#include "planner/form1.h"

namespace velk {

void Form1::mnuAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

} // namespace velk
