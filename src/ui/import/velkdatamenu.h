// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import in the planner: the older summit list (kVelkdataFileName in
// the working directory) read into the open database, each new association
// and region named in the region dialog over the window, the progress bar
// in place of the status bar. The window opens the database afresh and
// shows its counts afterwards; these functions know nothing of it.
#pragma once

#include "core/import/velkdataimport.h"

class QWidget;

namespace velk {

class Database;

// Reads kVelkdataFileName into `db`. The region dialog is a child of `owner`,
// loaded on first use and reused; a failure that stops the import is said
// in a message over `owner`, with the rows read before it saved. An outcome
// of VelkdataOutcome::EndProgram follows a reference without "/" or "-": its
// message has been shown and the planner is to end.
VelkdataImportResult ImportVelkdataFile(QWidget &owner, Database &db, Progress &progress);

// After the window's refresh: a completed import whose list was read as
// Windows-1252, or whose references were there already, is summed up in a
// message over `owner`; an ordinary one shows only its counts in the status
// bar, and a failure has been said already.
void ShowVelkdataNotes(QWidget &owner, const VelkdataImportResult &result,
                       const QString &databaseFile);

} // namespace velk
