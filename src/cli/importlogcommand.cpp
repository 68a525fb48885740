// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/importlogcommand.h"

#include "cli/databaseoption.h"
#include "cli/terminalprogress.h"
#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QFileInfo>
#include <QTextStream>

namespace velk {

int RunImportLogCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                        bool showProgress, const ActivationLogImportOptions &options,
                        const QString &databaseFile)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "velkdb: import-log needs the activation log's file name" << Qt::endl;
        return 2;
    }
    const QString &log = args.first();
    if (log.startsWith(QLatin1Char('-'))) {
        err << "velkdb: import-log: unknown option " << Quoted(log) << Qt::endl;
        return 2;
    }
    std::unique_ptr<Database> db;
    try {
        db = OpenCommandDatabase(databaseFile);
    } catch (const DbError &e) {
        err << "velkdb: " << e.message() << "\nNothing was imported." << Qt::endl;
        return 1;
    }

    TerminalProgress progress(err, showProgress, QFileInfo(log).fileName());
    const ActivationLogImportResult result = ImportActivationLog(*db, log, progress, options);
    db->Close();
    if (!result.completed) {
        err << "velkdb: " << result.message << Qt::endl;
        return 1;
    }
    for (const QString &line : ActivationLogLeftOut(result, log, kMaxLeftOutListed))
        err << line << '\n';
    err.flush();
    out << ActivationLogImportSummary(result, log) << Qt::endl;
    return 0;
}

} // namespace velk
