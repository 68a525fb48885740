// The summit list import: every data line of a comma-separated summit list
// (VELKDATA.TXT) becomes a SUMMITS row; associations and regions met for the
// first time are added on the way, each named once by the user.
//
// The engine knows nothing of windows or terminals. Whoever drives it (the
// planner's File > Import, the database tool's `import` command) supplies an
// ImportInteraction that asks for names, shows the progress and reports
// failures.
#pragma once

#include "core/text/textsource.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace velk {

class Database;

// Thrown by an ImportInteraction that cannot supply a name; the import stops
// with this message (after saving what was saved so far).
class ImportStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit ImportStopped(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

class ImportInteraction {
public:
    virtual ~ImportInteraction() = default;

    // The name of an association met for the first time. May throw ImportStopped.
    virtual QString AskAssociationName(const QString &associationCode) = 0;
    // The name of a region met for the first time, with its association for context.
    // May throw ImportStopped.
    virtual QString AskRegionName(const QString &associationCode,
                                  const QString &associationName,
                                  const QString &regionCode) = 0;

    // Progress: the number of data lines, then the count of lines begun on
    // every 16th line, then the end (also after a failure that stops the import).
    virtual void BeginProgress(int maximum) = 0;
    virtual void SetProgress(int value) = 0;
    virtual void EndProgress() = 0;

    // Whether asking for this name may wait for a person (a dialog, a
    // terminal prompt). The import then saves its rows first, so that nothing
    // waits unsaved and no write lock is held while the user thinks. A name
    // the interaction already knows (a names file) needs no such save.
    virtual bool WaitsForUser(const QString &associationCode, const QString &regionCode,
                              bool forRegion) const
    {
        (void)associationCode;
        (void)regionCode;
        (void)forRegion;
        return true;
    }

    // A reference without "/" or "-": the message is shown, and the import's
    // caller then ends the program. No EndProgress comes before it.
    virtual void ReportReferenceFailure(const QString &message) = 0;
    // Any other failure: the import has stopped, the program goes on.
    virtual void ReportFailure(const QString &message) = 0;
};

enum class ImportOutcome {
    Completed,   // every line imported
    Stopped,     // a failure stopped the import; ReportFailure has been called
    EndProgram,  // a reference failure; the caller must end the program now
};

// The counts are of rows actually committed to the database: after a
// failure, rows of a batch that the database did not keep are not counted.
struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Stopped;
    int summitsAdded = 0;
    int associationsAdded = 0;
    int regionsAdded = 0;
    int lastSavedLine = 0;        // line of the file of the last summit saved; 0 when none
    int dataLines = 0;            // lines of the file after the header
    int existingReferences = 0;   // of those, lines whose reference was in SUMMITS before
    int linesSkipped = 0;         // lines left out (ImportOptions::skipExisting)
    TextEncoding encoding = TextEncoding::Utf8;
    QString message;  // the failure reported, if any
};

struct ImportOptions {
    // Rows are written in transactions, each committed after this many rows
    // or two seconds, whichever comes first, and before a question that
    // waits for the user.
    int batchRows = 50000;
    // Leave out the lines whose reference was in SUMMITS before the import
    // began (to finish an import that stopped half-way); otherwise every
    // line is added, and the summary says how many were there already.
    bool skipExisting = false;
};

// The import file's name, in the working directory.
inline const QString kImportFileName = QStringLiteral("VELKDATA.TXT");

// The columns every summit list must name, in the order of the SUMMITS row.
const QStringList &ImportColumns();

// Runs the import of `fileName` into `db`. Before anything is written the
// whole file is read once: a file that is not readable text, a line whose
// fields do not match the header, or a control character in a stored text
// stops the import with nothing written; so does a read-only or damaged
// database. Whatever way the import ends, every row saved before the end is
// committed, and the result counts only those. Never throws.
ImportResult RunImport(Database &db, const QString &fileName, ImportInteraction &ui,
                       const ImportOptions &options);
ImportResult RunImport(Database &db, const QString &fileName, ImportInteraction &ui,
                       int batchRows = 50000);

// What a completed import did, for the user: "Imported 3 summits from
// VELKDATA.TXT into velk.mdb (1 new association, 1 new region)." followed by
// a sentence for a file read as Windows-1252 and one for the references that
// were in the database already (added again, or left out).
QString ImportSummary(const ImportResult &result, const QString &fileName,
                      const QString &databaseName);
// Whether the summary tells more than the counts the status bar shows.
bool SummaryHasNotes(const ImportResult &result);
// What is saved after an import that did not complete: "Saved before the
// stop: 150,000 summits (the last from line 150,001 of VELKDATA.TXT)." or
// "Nothing was imported."
QString SavedSoFar(const ImportResult &result, const QString &fileName);

} // namespace velk
