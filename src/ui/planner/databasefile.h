// SPDX-License-Identifier: GPL-3.0-or-later
// Which summit database the planner works on, and what the first start
// without one does (firststartdialog.h asks): make an empty per-user
// database and then import a summit list into it.
#pragma once

#include "core/store/database.h"

#include <QString>

class QWidget;

namespace velk {

// The per-user database: velk.mdb in the application's data folder, which is
// ~/.local/share/VELK_Planner on Linux (following XDG_DATA_HOME) once the
// application is named "VELK_Planner" with no organisation.
QString UserDatabaseFile();

struct DatabaseChoice {
    QString file;
    bool perUser = false;  // the per-user database, which may not exist yet
};

// The file named on the command line when there is one; otherwise velk.mdb
// in the working directory when anything of that name is there (opening it
// then says what is wrong with it); otherwise the per-user database.
DatabaseChoice ChooseDatabaseFile(const QString &commandLineFile);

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
