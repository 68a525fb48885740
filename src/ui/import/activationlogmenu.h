// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import Activation Log... in the planner: the activator's log,
// chosen in a file dialog, recorded in ACTIVATIONS of the open database
// (see activationlogimport.h) with the window's progress bar, and a summary
// at the end. These functions know nothing of the window.
#pragma once

#include "core/import/activationlogimport.h"

#include <QString>

#include <functional>

class QWidget;

namespace velk {

class Database;

struct ImportedActivationLog {
    QString fileName;  // empty: the user cancelled the file dialog, nothing was done
    ActivationLogImportResult result;
};

// Imports `fileName` into `db`, or the file the user chooses when it is
// empty, under the wait cursor, with its progress on `progress`.
ImportedActivationLog ChooseAndImportActivationLog(QWidget &owner, Database &db,
                                                   Progress &progress,
                                                   const QString &fileName = QString());

// What the import did, in a message over `owner`: the failure that left the
// database as it was, or the summary and the first lines left out.
void ShowActivationLogSummary(QWidget &owner, const ImportedActivationLog &import);

// How the file is chosen: gives the file name, or empty when the user
// cancels. The default is the desktop's file dialog over `parent`. Tests
// install their own (an empty handler restores the default); gives back the
// one installed before.
using ActivationLogChooser = std::function<QString(QWidget *parent)>;
ActivationLogChooser SetActivationLogChooser(ActivationLogChooser chooser);

} // namespace velk
