// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/fileimportcommand.h"

#include "cli/databaseoption.h"
#include "cli/terminalprogress.h"
#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QFileInfo>
#include <QTextStream>

namespace velk {

int RunFileImportCommand(const QString &command, const QString &needs, const QStringList &args,
                         QTextStream &out, QTextStream &err, bool showProgress,
                         const QString &databaseFile, const FileImport &import)
{
    // Exactly one non-empty argument is accepted; none or two or more give the "needs" message and
    // status 2.
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "velkdb: " << command << " needs " << needs << Qt::endl;
        return 2;
    }
    const QString &file = args.first();
    // Any argument starting with '-' is taken as an option, so a file whose name starts with '-'
    // has to be given with a path, such as "./-x".
    if (file.startsWith(QLatin1Char('-'))) {
        err << "velkdb: " << command << ": unknown option " << Quoted(file) << Qt::endl;
        return 2;
    }
    std::unique_ptr<Database> db;
    try {
        db = OpenCommandDatabase(databaseFile);
    } catch (const DbError &e) {
        err << "velkdb: " << e.message() << "\nNothing was imported." << Qt::endl;
        return 1;
    }

    // The progress line shows only the file's name; for example "/tmp/list.csv" is shown as
    // "list.csv".
    TerminalProgress progress(err, showProgress, QFileInfo(file).fileName());
    const FileImportReport report = import(*db, file, progress);
    // The database is closed before anything is reported, whether or not the import completed.
    db->Close();
    if (!report.completed) {
        err << "velkdb: " << report.message << Qt::endl;
        return 1;
    }
    for (const QString &line : report.leftOut)
        err << line << '\n';
    // Standard error is flushed so that the lines left out appear before the summary when both
    // streams go to one terminal.
    err.flush();
    out << report.summary << Qt::endl;
    return 0;
}

} // namespace velk
