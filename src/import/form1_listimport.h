// File > Import Summit List... in the planner: the public summit list,
// chosen in a file dialog, refreshes the open database (see listimport.h),
// with the main window's progress bar and a summary at the end.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velk {

class MainWindow;

// The menu entry's handler. `fileName` empty: the user chooses the file.
void ImportSummitListInto(MainWindow &form, const QString &fileName = QString());

// How the file is chosen: gives the file name, or empty when the user
// cancels. The default is the desktop's file dialog over `parent`. Tests
// install their own (an empty handler restores the default); gives back the
// one installed before.
using SummitListChooser = std::function<QString(QWidget *parent)>;
SummitListChooser SetSummitListChooser(SummitListChooser chooser);

} // namespace velk
