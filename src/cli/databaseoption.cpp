// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/databaseoption.h"

#include "core/store/databasefile.h"
#include "core/text/quoting.h"

#include <QDir>
#include <QFileInfo>

namespace velk {

// Both "--database FILE" and "--database=FILE" are taken out wherever they stand in `args`, so the
// option may come before or after the command's name; for example ["--database", "a.mdb", "rank"]
// leaves ["rank"] with `file` set to "a.mdb".
QString TakeDatabaseOption(QStringList &args, QString &file)
{
    const QString option = QStringLiteral("--database");
    bool given = false;
    // `i` only moves on past an argument that is kept, because removing the option shifts the next
    // argument into slot `i`.
    for (int i = 0; i < args.size();) {
        QString value;
        if (args[i] == option) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return QStringLiteral("--database needs a file name");
            value = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(option + QLatin1Char('='))) {
            value = args[i].mid(option.size() + 1);
            args.remove(i);
            if (value.isEmpty())
                return QStringLiteral("--database needs a file name");
        } else {
            ++i;
            continue;
        }
        // A second occurrence, in either form, is refused even when it names the same file.
        if (given)
            return QStringLiteral("--database is given twice");
        given = true;
        file = value;
    }
    return {};
}

QString CommandDatabaseFile(const QString &given)
{
    return ChooseDatabaseFile(given).file;
}

std::unique_ptr<Database> OpenCommandDatabase(const QString &given)
{
    const DatabaseChoice choice = ChooseDatabaseFile(given);
    // Only the per-user fallback is checked for existence here; a file given with --database, or
    // velk.mdb found in the working folder, goes straight to OpenDatabase, which reports its own
    // failures.
    if (choice.perUser && !QFileInfo::exists(choice.file))
        throw DbError(QStringLiteral("Cannot find %1, the planner's database, nor %2 in %3;"
                                     " give one with --database FILE")
                          .arg(QuotedPath(QDir::toNativeSeparators(choice.file)),
                               Quoted(kDatabaseFileName),
                               ShownPath(QDir::toNativeSeparators(QDir::currentPath()))));
    return Database::OpenDatabase(choice.file);
}

} // namespace velk
