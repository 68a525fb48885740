// SPDX-License-Identifier: GPL-3.0-or-later
// The database tool's `plan` command: the best rounds of a day from home
// (Tools > Plan a Day... of the planner), from the summit database
// (databaseoption.h), printed for a terminal or a script.
//
//   plan [--summits N] [--round D] [--home QTH] [--date dd-mmm-yyyy]
//        [--bonus|--no-bonus] [--include-activated] [--never-activated]
//        [--unactivated] [--miles]
//        [--time-limit SECONDS] [--top N] [--format text|csv|tsv|gpx|kml]
//
// N summits a round (1 to 6, 3 unless given), rounds of at most D in the
// unit (100 unless given); the summits and the home as `rank` takes them,
// its distance limit left aside. Text, CSV and TSV list the rounds as the
// window does; GPX and KML write each listed round as a route. When the
// search stopped early, "best found, not proven" goes to standard error
// with the count of summits not listed.
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;
class QTextStream;

namespace velk {

// Runs the command with the arguments after "plan", writing the rounds to
// `out` and messages to `err`. Returns 0 when the list was written, 1 when
// it could not be made or written, 2 for a wrong command line (after
// saying what is wrong with it). `databaseFile`: the file given with
// --database; empty: the usual choice (databaseoption.h).
int RunPlanCommand(const QStringList &args, QIODevice &out, QTextStream &err,
                   const QString &databaseFile = QString());

} // namespace velk
