// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import Summit List... in the planner: the public summit list,
// chosen in a file dialog, refreshes the open database (see summitlistimport.h)
// with the window's progress bar, and a summary at the end. The window opens
// the database afresh and shows its counts in between; these functions know
// nothing of it.
#pragma once

#include "core/import/summitlistimport.h"

#include <QString>

#include <functional>

class QWidget;

namespace velk {

class Database;

struct ImportedSummitList {
    QString fileName;  // empty: the user cancelled the file dialog, nothing was done
    SummitListImportResult result;
};

// Imports `fileName` into `db`, or the file the user chooses when it is
// empty, under the wait cursor, with its progress on `progress`.
ImportedSummitList ChooseAndImportSummitList(QWidget &owner, Database &db, Progress &progress,
                                             const QString &fileName = QString());

// What the import did, in a message over `owner`: the failure that left the
// database as it was, or the summary and the first lines left out.
void ShowSummitListSummary(QWidget &owner, const ImportedSummitList &import);

// How the file is chosen: gives the file name, or empty when the user
// cancels. The default is the desktop's file dialog over `parent`. Tests
// install their own (an empty handler restores the default); gives back the
// one installed before.
using SummitListChooser = std::function<QString(QWidget *parent)>;
SummitListChooser SetSummitListChooser(SummitListChooser chooser);

} // namespace velk
