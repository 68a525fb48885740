// SPDX-License-Identifier: GPL-3.0-or-later
// The database a command of the database tool works on: the file given
// with --database FILE (before the command's name or after it), else the
// planner's own choice (core/store/databasefile.h): velk.mdb in the working
// folder when there is one, else the per-user database.
#pragma once

#include "core/store/database.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace velk {

// Takes "--database FILE" and "--database=FILE" out of `args` into `file`.
// Returns "" when that went well, else what is wrong ("--database needs a
// file name", "--database is given twice").
QString TakeDatabaseOption(QStringList &args, QString &file);

// The file a command works on, `given` (from --database) or the planner's choice.
QString CommandDatabaseFile(const QString &given);

// Opens CommandDatabaseFile(given). Throws DbError as Database::OpenDatabase
// does; a missing file is named with the way to give another.
std::unique_ptr<Database> OpenCommandDatabase(const QString &given);

} // namespace velk
