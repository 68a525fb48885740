// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/importlistcommand.h"

#include "cli/fileimportcommand.h"

namespace velk {

int RunImportListCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                         bool showProgress, const SummitListImportOptions &options,
                         const QString &databaseFile)
{
    // The options are captured by reference, which holds because RunFileImportCommand calls the
    // lambda before this function returns; the result is turned into a report, with the left-out
    // lines listed up to kMaxLeftOutListed.
    const auto import = [&options](Database &db, const QString &file, Progress &progress) {
        const SummitListImportResult result = ImportSummitList(db, file, progress, options);
        return FileImportReport{result.completed, result.message,
                                LeftOutDescriptions(result, file, kMaxLeftOutListed),
                                SummitListImportSummary(result, file)};
    };
    // The second text completes "velkdb: import-list needs the summit list's file name" when the
    // file is missing.
    return RunFileImportCommand(QStringLiteral("import-list"), QStringLiteral("the summit list's file name"), args, out,
                                err, showProgress, databaseFile, import);
}

} // namespace velk
