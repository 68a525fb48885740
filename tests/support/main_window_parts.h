// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls and menu entries, found by the object names
// the window gives them (its private members' names without m_). Null when
// there is none of that name and type: the "not listed" panel exists only
// after the first Run Query.
#pragma once

#include "ui/planner/mainwindow.h"
#include "ui/widgets/formattedlineedit.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/progressdisplay.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace velk::test {

// Looks up one control of the main window by its object name and type; each accessor below is a
// one-line wrapper over it, so a test never reaches the window's private members and a renamed
// control shows up as a null pointer rather than a build error.
template <class Part>
Part *FindPart(const MainWindow &window, const char *name)
{
    // findChild searches the window's whole object tree, not only its direct children, and returns
    // the first object whose name matches exactly, case included, and that casts to Part; a
    // control of the right name but another type also gives null.
    return window.findChild<Part *>(QString::fromLatin1(name));
}

// The status bar's count of associations (0), regions (1) or summits (2).
inline QLabel *CountLabel(const MainWindow &window, int index)
{
    // The array's order fixes the meaning of index, so index must be 0, 1 or 2; any other value
    // reads outside the three names.
    const char *names[3] = {"associationCount", "regionCount", "summitCount"};
    return FindPart<QLabel>(window, names[index]);
}

// The accessors return raw pointers owned by the window, so a pointer is valid only while that
// window lives.
inline QLabel *QueryLabel(const MainWindow &window)
{
    return FindPart<QLabel>(window, "queryLabel");
}
inline QComboBox *QueryChoice(const MainWindow &window)
{
    return FindPart<QComboBox>(window, "queryChoice");
}
inline QPushButton *RunQueryButton(const MainWindow &window)
{
    return FindPart<QPushButton>(window, "runQueryButton");
}
inline QGroupBox *OptionsBox(const MainWindow &window)
{
    return FindPart<QGroupBox>(window, "optionsBox");
}
inline QLabel *ActivationDateLabel(const MainWindow &window)
{
    return FindPart<QLabel>(window, "activationDateLabel");
}
// The three option boxes are looked up as QCheckBox, so a test can read or set their checked state
// through the pointer directly.
inline QCheckBox *IncludeOutOfBounds(const MainWindow &window)
{
    return FindPart<QCheckBox>(window, "includeOutOfBounds");
}
inline QCheckBox *IncludeActivated(const MainWindow &window)
{
    return FindPart<QCheckBox>(window, "includeActivated");
}
inline QCheckBox *SeasonalBonus(const MainWindow &window)
{
    return FindPart<QCheckBox>(window, "seasonalBonus");
}
inline QCheckBox *LimitCheck(const MainWindow &window)
{
    return FindPart<QCheckBox>(window, "limitCheck");
}
// The distance limit and the activation date box are looked up as FormattedLineEdit, so a control
// made as a plain line edit of the same name is not found.
inline FormattedLineEdit *DistanceLimit(const MainWindow &window)
{
    return FindPart<FormattedLineEdit>(window, "distanceLimit");
}
// The unit label sits beside the distance limit.
inline QLabel *UnitLabel(const MainWindow &window) { return FindPart<QLabel>(window, "unitLabel"); }
inline FormattedLineEdit *ActivationDateEdit(const MainWindow &window)
{
    return FindPart<FormattedLineEdit>(window, "activationDateEdit");
}
inline ListGrid *ResultsGrid(const MainWindow &window)
{
    return FindPart<ListGrid>(window, "resultsGrid");
}
// The object name searched for is "progress", not the accessor's name.
inline ProgressDisplay *ProgressBar(const MainWindow &window)
{
    return FindPart<ProgressDisplay>(window, "progress");
}
inline QLabel *NotListedLabel(const MainWindow &window)
{
    return FindPart<QLabel>(window, "notListedLabel");
}
// Menus are found the same way as controls, so each must carry its object name and sit in the
// window's object tree; a menu with another parent is not found.
inline QMenu *FileMenu(const MainWindow &window) { return FindPart<QMenu>(window, "fileMenu"); }
inline QMenu *EditMenu(const MainWindow &window) { return FindPart<QMenu>(window, "editMenu"); }
inline QMenu *ToolsMenu(const MainWindow &window) { return FindPart<QMenu>(window, "toolsMenu"); }
inline QMenu *HelpMenu(const MainWindow &window) { return FindPart<QMenu>(window, "helpMenu"); }
inline QMenu *BearingMenu(const MainWindow &window)
{
    return FindPart<QMenu>(window, "bearingMenu");
}
inline QMenu *UnitsMenu(const MainWindow &window) { return FindPart<QMenu>(window, "unitsMenu"); }
inline QMenu *MaintenanceMenu(const MainWindow &window)
{
    return FindPart<QMenu>(window, "maintenanceMenu");
}
// Actions are found only if they are parented, directly or through a menu, to the window; an
// action owned by another object gives null even when it shows in a menu.
inline QAction *ImportAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "importAction");
}
inline QAction *ExportAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "exportAction");
}
inline QAction *PrintAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "printAction");
}
inline QAction *PrintSetupAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "printSetupAction");
}
inline QAction *ExitAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "exitAction");
}
inline QAction *CopyAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "copyAction");
}
inline QAction *SetHomeAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "setHomeAction");
}
inline QAction *DegreesAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "degreesAction");
}
// The degree, 8-point and 16-point entries are separate actions, so a test reads each one's
// checked state to see which bearing style is in force.
inline QAction *Compass8Action(const MainWindow &window)
{
    return FindPart<QAction>(window, "compass8Action");
}
inline QAction *Compass16Action(const MainWindow &window)
{
    return FindPart<QAction>(window, "compass16Action");
}
inline QAction *KilometresAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "kilometresAction");
}
inline QAction *MilesAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "milesAction");
}
// The neighbours, plan-day and map entries are reached as actions; a test triggers one through the
// pointer rather than clicking the menu.
inline QAction *NeighboursAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "neighboursAction");
}
inline QAction *PlanDayAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "planDayAction");
}
inline QAction *MapAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "mapAction");
}
inline QAction *ActivationsAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "activationsAction");
}
inline QAction *AssociationsAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "associationsAction");
}
inline QAction *RegionsAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "regionsAction");
}
inline QAction *SummitsAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "summitsAction");
}
// The help entries close the list, and a null from any accessor here means the window has no
// object of that name and type.
inline QAction *UserGuideAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "userGuideAction");
}
inline QAction *AboutAction(const MainWindow &window)
{
    return FindPart<QAction>(window, "aboutAction");
}

} // namespace velk::test
