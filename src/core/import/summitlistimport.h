// SPDX-License-Identifier: GPL-3.0-or-later
// The public summit list: one comma-separated file of every summit of every
// association, retired ones included, refreshed every few weeks. Importing
// it refreshes SUMMITS, ASSOCIATIONS and REGIONS in one transaction:
//
// - the header is found by its column names among the first lines (a title
//   line may stand before it; the file may begin with a byte-order mark);
// - a summit already in SUMMITS (reference compared without regard to
//   letter case) is updated in place, keeping its stored reference, its
//   OUT_OF_BOUNDS flag and its rowid; several lines of one reference make
//   one summit, the last line's values winning;
// - a summit whose ValidTo lies before today is not imported, and removed
//   from SUMMITS when it is there, unless a line in force names it too;
// - associations and regions are added when missing and their names
//   refreshed; their bonus rules and the ACTIVATIONS table are never touched;
// - a line that cannot be read (wrong number of fields, a bad number, date
//   or coordinate, a reference without association and region) is left out
//   and reported with its line and reason; the rest is imported;
// - any other failure (a file that is no readable text, no header, a value
//   the database refuses, a full disk) takes everything back: the database
//   is exactly as before.
//
// Text is read with the summit list reader of textsource.h: encodings,
// byte-order marks, quoting and the cap on a line's length are its.
// (velkdataimport.h imports the older list.)
#pragma once

#include "core/import/leftout.h"
#include "core/store/progress.h"
#include "core/text/textsource.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace velk {

class Database;

// The columns the header must name (letter case ignored, any order; other
// columns are read and ignored).
const QStringList &SummitListColumns();

struct SummitListImportResult {
    bool completed = false;  // false: nothing was changed, `message` says why
    QString message;
    TextEncoding encoding = TextEncoding::Utf8;
    int dataLines = 0;       // lines after the header
    int added = 0;           // summits new to SUMMITS
    int updated = 0;         // summits of SUMMITS refreshed in place
    int removedRetired = 0;  // summits removed from SUMMITS as retired
    int retiredLines = 0;    // lines of retired summits (not imported)
    int mergedLines = 0;     // lines naming a summit an earlier line named
    int leftOut = 0;         // lines that could not be read
    int associationsAdded = 0;
    int regionsAdded = 0;
    // The first kNamedInSummary repeated references, in file order.
    QStringList mergedReferences;
    // Summits whose GridRef1 lies more than 1 km from their latitude and
    // longitude, and the first few of them.
    int farFromSquare = 0;
    QStringList farFromSquareReferences;
    // Associations with bonus summits but no bonus period, after the import.
    int associationsWithoutPeriod = 0;
    // The first kMaxLeftOutListed lines left out, in file order.
    std::vector<LeftOutLine> leftOutLines;
};

constexpr int kMaxLeftOutListed = 100;
// References a summary names of one kind before "...".
constexpr int kNamedInSummary = 5;

struct SummitListImportOptions {
    // The day a summit's ValidTo is compared with; invalid: today.
    QDate today;
};

// Imports the public list `fileName` into `db`. The progress goes over the
// lines after the header, and reaches their number when the import
// completes. Never throws.
SummitListImportResult ImportSummitList(Database &db, const QString &fileName, Progress &progress,
                                        const SummitListImportOptions &options = {});

// What a completed import did, for the user:
// "Summit list FILE: 12 summits added, 3 updated, 1 removed as retired,
// 2 lines left out." followed by lines for the retired lines skipped and
// the repeated references merged (the first few named), the summits whose
// grid square and position disagree, the new associations and regions, the
// associations whose bonus summits wait for a period, and a file read as
// Windows-1252.
QString SummitListImportSummary(const SummitListImportResult &result, const QString &fileName);

// "3 associations have bonus summits but no bonus period: ..." for the
// summary and the main window's notice.
QString WithoutPeriodText(int associations);
// The lines left out as "FILE, line N: reason", at most `limit` of them,
// then "... and N more lines left out" when there are more.
QStringList LeftOutDescriptions(const SummitListImportResult &result, const QString &fileName,
                                int limit);

} // namespace velk
