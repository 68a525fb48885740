// SPDX-License-Identifier: GPL-3.0-or-later
// The first start of the planner without a database (which database it
// works on is the rule of core/store/databasefile.h; firststartdialog.h
// asks): make an empty per-user database and then import a summit list
// into it.
#pragma once

#include "core/store/database.h"
#include "core/store/databasefile.h"

#include <QString>

class QWidget;

namespace velk {

// The main window's caption with the open database, the home folder shown
// as "~": "VELK Planner - ~/summits/velk.mdb".
QString WindowTitleFor(const QString &databaseFile);

// Creates an empty database at `file` (which does not exist), with the
// folders above it that are missing. True when the file is there now; after
// a failure, why in *error, and nothing is left behind (the folders it made
// are taken away again).
bool CreateNewDatabase(const QString &file, QString *error = nullptr);

// The object name of the main window's action that imports a summit list.
inline const QString kImportSummitListAction = QStringLiteral("importSummitListAction");

// Triggers the window's import of a summit list, as the first start asks.
// False, and nothing done, when the window has no such action or it is
// disabled.
bool StartSummitListImport(QWidget *window);

} // namespace velk
