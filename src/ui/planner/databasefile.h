// SPDX-License-Identifier: GPL-3.0-or-later
// Which summit database the planner works on, and the first start without
// one: the offer to make an empty per-user database and then to import a
// summit list into it.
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

// Asks whether to create an empty database at `file` (which does not exist)
// and creates it, with its folder, after a Yes. True when the file is there
// now. After a No, or a failure (said in a message), nothing is left behind.
bool OfferNewDatabase(const QString &file, QWidget *parent = nullptr);

// The object name of the main window's action that imports a summit list.
inline const QString kImportSummitListAction = QStringLiteral("importSummitListAction");

// After a new, empty database: asks whether to import a summit list now and,
// after a Yes, triggers the window's import action. Asks nothing when the
// window has no such action or it is disabled.
void OfferSummitListImport(QWidget *window);

} // namespace velk
