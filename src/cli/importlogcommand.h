// SPDX-License-Identifier: GPL-3.0-or-later
// The database tool's `import-log FILE` command: records the activations of
// the activator's log FILE in the summit database (databaseoption.h); see
// activationlogimport.h.
//
// The summary goes to standard output; the lines left out for a bad date or
// damage and every failure to standard error, as "FILE, line N: reason".
// Lines left out do not change the exit status: the rest of the log was
// recorded.
#pragma once

#include "core/import/activationlogimport.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace velk {

// Runs `import-log FILE`. Returns 0 when the log was imported, 1 when the
// import failed (the database is as it was), 2 for a wrong command line
// (after saying what is wrong with it). `showProgress`: progress lines on
// `err`. `databaseFile`: the file given with --database; empty: the usual
// choice.
int RunImportLogCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                        bool showProgress, const ActivationLogImportOptions &options = {},
                        const QString &databaseFile = QString());

} // namespace velk
