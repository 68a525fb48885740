// SPDX-License-Identifier: GPL-3.0-or-later
// The shape both file imports of the database tool share (`import-list FILE`
// and `import-log FILE`): one file name on the command line, the database
// opened (databaseoption.h), progress on standard error, the lines left out
// on standard error and the summary on standard output.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

namespace velk {

class Database;
class Progress;

// What one import of a file tells the terminal.
struct FileImportReport {
    bool completed = false;
    QString message;      // why it failed: nothing was changed then
    QStringList leftOut;  // "FILE, line N: reason", one a line
    QString summary;
};

using FileImport =
    std::function<FileImportReport(Database &db, const QString &file, Progress &progress)>;

// Runs `command FILE` through `import`. `needs` completes "velkdb: COMMAND
// needs ..." for a command line without a file. Returns 0 when the file was
// imported, 1 when the import failed, 2 for a wrong command line.
int RunFileImportCommand(const QString &command, const QString &needs, const QStringList &args,
                         QTextStream &out, QTextStream &err, bool showProgress,
                         const QString &databaseFile, const FileImport &import);

} // namespace velk
