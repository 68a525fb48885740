// SPDX-License-Identifier: GPL-3.0-or-later
// The activator's own log, as downloaded from the scheme's database or
// prepared for upload, recorded in ACTIVATIONS: one row for each summit and
// day, however many contacts the log holds for it.
//
// A log line is
//   V2,MyCallsign,MySummit,Date,Time,Band,Mode,OtherCallsign[,OtherSummit[,Notes]]
// with the date as dd/mm/yy or dd/mm/yyyy (a two-digit year is this
// century's unless that lies ahead, then the last's), the time as HHMM or
// HH:MM, fields quoted or not, references in any letter case. A first line
// whose first field is not "V2" is a header and is skipped.
//
// - A line without MySummit (a chaser's contact) is counted and left out.
// - A line for a summit not in SUMMITS is counted and left out; the first
//   few references are named.
// - A line whose date is no real day, or a day after today, is left out; so
//   is a damaged line (too few or too many fields, another first field, a
//   time that is no time). Both are counted and listed with their reason.
// - A summit and day already in ACTIVATIONS (reference compared without
//   regard to letter case) is not added twice. New rows carry the summit's
//   reference as SUMMITS stores it, as Run Query matches it.
//
// The file is read whole before anything is written; the rows are then
// added in one transaction, after the check before writing. Any failure (a
// file that is no readable text, a database that refuses the write) leaves
// the database as it was.
#pragma once

#include "core/import/summitlistimport.h"
#include "core/store/progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace velk {

class Database;

// The references of unknown summits a summary names.
constexpr int kMaxUnknownSummitsNamed = 5;

struct ActivationLogImportResult {
    bool completed = false;  // false: nothing was changed, `message` says why
    QString message;
    int dataLines = 0;            // lines after the header
    int added = 0;                // rows new to ACTIVATIONS
    int summitsAdded = 0;         // the summits of those rows
    int alreadyRecorded = 0;      // summits and days of the log ACTIVATIONS had
    int unknownSummitLines = 0;   // lines for summits not in the database
    int unknownSummits = 0;       // how many such summits
    QStringList unknownNamed;     // the first kMaxUnknownSummitsNamed of them, as the log names them
    int chaserLines = 0;          // lines without MySummit
    int badDateLines = 0;         // lines whose date is no day, or after today
    int damagedLines = 0;
    // The first kMaxLeftOutListed lines left out for a bad date or damage.
    std::vector<LeftOutLine> leftOutLines;
};

struct ActivationLogImportOptions {
    // The last day a log may name; invalid: today (the later of the local
    // and the UTC date, as logs are kept in UTC).
    QDate today;
};

// Imports the log `fileName` into `db`. The progress goes over the log's
// lines. Never throws.
ActivationLogImportResult ImportActivationLog(Database &db, const QString &fileName,
                                              Progress &progress,
                                              const ActivationLogImportOptions &options = {});

// What a completed import did, for the user:
// "Activation log FILE: 212 activations of 143 summits added, 37 already
// recorded, 3 lines for summits not in the database (GW/XX-001, …) left out,
// 12 chaser lines left out." with a clause for lines of bad dates and one
// for damaged lines when there are any.
QString ActivationLogImportSummary(const ActivationLogImportResult &result,
                                   const QString &fileName);

// The lines left out for a bad date or damage as "FILE, line N: reason", at
// most `limit` of them, then "... and N more left out" when there are more.
QStringList ActivationLogLeftOut(const ActivationLogImportResult &result, const QString &fileName,
                                 int limit);

} // namespace velk
