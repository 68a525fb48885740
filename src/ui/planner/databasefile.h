// SPDX-License-Identifier: GPL-3.0-or-later
// The first start of the planner without a database (which database it
// works on is the rule of core/store/databasefile.h): the offer to make an
// empty per-user database and then to import a summit list into it.
#pragma once

#include "core/store/database.h"
#include "core/store/databasefile.h"

#include <QString>

class QWidget;

namespace velk {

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
