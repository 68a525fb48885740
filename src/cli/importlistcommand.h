// SPDX-License-Identifier: GPL-3.0-or-later
// The database tool's `import-list FILE` command: refreshes the summit
// database (databaseoption.h) from the public summit list FILE (see
// summitlistimport.h).
//
// The summary goes to standard output; the lines left out and every failure
// to standard error, each as "FILE, line N: reason". Lines left out do not
// change the exit status: the rest of the list was imported.
#pragma once

#include "core/import/summitlistimport.h"

#include <QStringList>

class QTextStream;

namespace velk {

// Runs `import-list FILE`. Returns 0 when the list was imported, 1 when the
// import failed (the database is as it was), 2 for a wrong command line
// (after saying what is wrong with it). `showProgress`: progress lines on `err`.
// `databaseFile`: the file given with --database; empty: the usual choice.
int RunImportListCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                         bool showProgress, const SummitListImportOptions &options = {},
                         const QString &databaseFile = QString());

} // namespace velk
