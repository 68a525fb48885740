// SPDX-License-Identifier: GPL-3.0-or-later
// The database tool's `rank` command: Run Query's ranking (or, with
// --near REF, the neighbours window's list) of the summit database
// (databaseoption.h), printed for a terminal or a script.
//
//   rank [--home QTH] [--date dd-mmm-yyyy] [--bonus|--no-bonus]
//        [--include-activated] [--never-activated] [--unactivated] [--limit N]
//        [--miles] [--bearing degrees|8|16]
//        [--near REF] [--format text|csv|tsv|gpx|kml] [--top N]
//
// What the options leave unsaid comes from the planner's stored settings
// (home, seasonal bonus, activated summits, distance limit, units, bearing);
// the activation date is today. The rows, their order and their texts are
// the list window's; the count of summits not listed goes to standard error.
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;
class QTextStream;

namespace velk {

// Runs the command with the arguments after "rank", writing the list to
// `out` and messages to `err`. Returns 0 when the list was written, 1 when
// it could not be made or written, 2 for a wrong command line (after saying
// what is wrong with it). `databaseFile`: the file given with --database;
// empty: the usual choice (databaseoption.h).
int RunRankCommand(const QStringList &args, QIODevice &out, QTextStream &err,
                   const QString &databaseFile = QString());

} // namespace velk
