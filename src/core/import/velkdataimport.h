// SPDX-License-Identifier: GPL-3.0-or-later
// The import of the older summit list, VELKDATA.TXT: every data line of the
// comma-separated file becomes a SUMMITS row; associations and regions met
// for the first time are added on the way, each named once by the user.
// (summitlistimport.h imports the public summit list.)
//
// The import knows nothing of windows or terminals. Whoever drives it (the
// planner's File > Import, the database tool's `import` command) supplies
// the NameQuestions that ask for names and the Progress that shows how far
// it is, and tells the user the result's message when it did not complete.
#pragma once

#include "core/store/progress.h"
#include "core/text/textsource.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace velk {

class Database;

// Thrown by NameQuestions that cannot supply a name; the import stops with
// this message (after saving what was saved so far).
class ImportStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit ImportStopped(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The names of associations and regions met for the first time.
class NameQuestions {
public:
    virtual ~NameQuestions() = default;

    // The name of an association met for the first time. May throw ImportStopped.
    virtual QString AskAssociationName(const QString &associationCode) = 0;
    // The name of a region met for the first time, with its association for context.
    // May throw ImportStopped.
    virtual QString AskRegionName(const QString &associationCode,
                                  const QString &associationName,
                                  const QString &regionCode) = 0;

    // Whether asking for this name may wait for a person (a dialog, a
    // terminal prompt). The import then saves its rows first, so that nothing
    // waits unsaved and no write lock is held while the user thinks. A name
    // the questions know already (a names file) needs no such save.
    virtual bool WaitsForUser(const QString &associationCode, const QString &regionCode,
                              bool forRegion) const
    {
        (void)associationCode;
        (void)regionCode;
        (void)forRegion;
        return true;
    }
};

enum class VelkdataOutcome {
    Completed,   // every line imported
    Stopped,     // a failure stopped the import; the message says what and what was saved
    EndProgram,  // a reference without "/" or "-": the caller shows the message and
                 // ends the program, with the progress not ended
};

// The counts are of rows actually committed to the database: after a
// failure, rows of a batch that the database did not keep are not counted.
struct VelkdataImportResult {
    VelkdataOutcome outcome = VelkdataOutcome::Stopped;
    int summitsAdded = 0;
    int associationsAdded = 0;
    int regionsAdded = 0;
    int lastSavedLine = 0;        // line of the file of the last summit saved; 0 when none
    int dataLines = 0;            // lines of the file after the header
    int existingReferences = 0;   // of those, lines whose reference was in SUMMITS before
    int linesSkipped = 0;         // lines left out (VelkdataImportOptions::skipExisting)
    TextEncoding encoding = TextEncoding::Utf8;
    QString message;  // what stopped the import, if anything
};

struct VelkdataImportOptions {
    // Rows are written in transactions, each committed after this many rows
    // or two seconds, whichever comes first, and before a question that
    // waits for the user.
    int batchRows = 50000;
    // Leave out the lines whose reference was in SUMMITS before the import
    // began (to finish an import that stopped half-way); otherwise every
    // line is added, and the summary says how many were there already.
    bool skipExisting = false;
};

// The older list's file name, in the working directory.
inline const QString kVelkdataFileName = QStringLiteral("VELKDATA.TXT");

// The columns the older list must name, in the order of the SUMMITS row.
const QStringList &VelkdataColumns();

// Imports `fileName` into `db`. Before anything is written the whole file
// is read once: a file that is not readable text, a line whose fields do
// not match the header, or a control character in a stored text stops the
// import with nothing written; so does a read-only or damaged database.
// Whatever way the import ends, every row saved before the end is
// committed, and the result counts only those. The progress goes over the
// data lines, and reaches their number when the import completes. Never
// throws.
VelkdataImportResult ImportVelkdata(Database &db, const QString &fileName, NameQuestions &names,
                                    Progress &progress,
                                    const VelkdataImportOptions &options = {});

// What a completed import did, for the user: "Imported 3 summits from
// VELKDATA.TXT into velk.mdb (1 new association, 1 new region)." followed by
// a sentence for a file read as Windows-1252 and one for the references that
// were in the database already (added again, or left out).
QString VelkdataImportSummary(const VelkdataImportResult &result, const QString &fileName,
                              const QString &databaseName);
// Whether the summary tells more than the counts the status bar shows.
bool SummaryHasNotes(const VelkdataImportResult &result);
// What is saved after an import that did not complete: "Saved before the
// stop: 150,000 summits (the last from line 150,001 of VELKDATA.TXT)." or
// "Nothing was imported."
QString SavedSoFar(const VelkdataImportResult &result, const QString &fileName);

} // namespace velk
