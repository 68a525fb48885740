// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/importlogcommand.h"

#include "cli/fileimportcommand.h"

namespace velk {

int RunImportLogCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                        bool showProgress, const ActivationLogImportOptions &options,
                        const QString &databaseFile)
{
    // The import step handed to RunFileImportCommand: runs the activation log import with the
    // caller's options and turns its result into a FileImportReport, with at most
    // kMaxLeftOutListed left-out lines.
    const auto import = [&options](Database &db, const QString &file, Progress &progress) {
        const ActivationLogImportResult result = ImportActivationLog(db, file, progress, options);
        return FileImportReport{result.completed, result.message,
                                ActivationLogLeftOut(result, file, kMaxLeftOutListed),
                                ActivationLogImportSummary(result, file)};
    };
    // The exit status is RunFileImportCommand's, passed through unchanged.
    return RunFileImportCommand(QStringLiteral("import-log"), QStringLiteral("the activation log's file name"), args, out,
                                err, showProgress, databaseFile, import);
}

} // namespace velk
