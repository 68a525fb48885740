// SPDX-License-Identifier: GPL-3.0-or-later
// Which summit database a program works on: the rule the planner and the
// database tool share, so that both open the same file.
#pragma once

#include <QString>

namespace velk {

// The per-user database: velk.mdb in the planner's data folder,
// ~/.local/share/VELK_Planner on Linux (following XDG_DATA_HOME), whatever
// the program asking is called.
QString UserDatabaseFile();

struct DatabaseChoice {
    QString file;
    bool perUser = false;  // the per-user database, which may not exist yet
};

// The file given (--database) when there is one; otherwise velk.mdb in the
// working directory when anything of that name is there (opening it then
// says what is wrong with it); otherwise the per-user database.
DatabaseChoice ChooseDatabaseFile(const QString &givenFile);

} // namespace velk
