// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/importlistcommand.h"

#include "cli/databaseoption.h"
#include "cli/terminalprogress.h"
#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QFileInfo>
#include <QTextStream>

namespace velk {

int RunImportListCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                         bool showProgress, const SummitListImportOptions &options,
                         const QString &databaseFile)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "velkdb: import-list needs the summit list's file name" << Qt::endl;
        return 2;
    }
    const QString &list = args.first();
    if (list.startsWith(QLatin1Char('-'))) {
        err << "velkdb: import-list: unknown option " << Quoted(list) << Qt::endl;
        return 2;
    }
    std::unique_ptr<Database> db;
    try {
        db = OpenCommandDatabase(databaseFile);
    } catch (const DbError &e) {
        err << "velkdb: " << e.message() << "\nNothing was imported." << Qt::endl;
        return 1;
    }

    TerminalProgress progress(err, showProgress, QFileInfo(list).fileName());
    const SummitListImportResult result = ImportSummitList(*db, list, progress, options);
    db->Close();
    if (!result.completed) {
        err << "velkdb: " << result.message << Qt::endl;
        return 1;
    }
    for (const QString &line : LeftOutDescriptions(result, list, kMaxLeftOutListed))
        err << line << '\n';
    err.flush();
    out << SummitListImportSummary(result, list) << Qt::endl;
    return 0;
}

} // namespace velk
