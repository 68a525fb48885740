// The summit list import: every data line of a comma-separated summit list
// (VELKDATA.TXT) becomes a SUMMITS row; associations and regions met for the
// first time are added on the way, each named once by the user.
//
// The engine knows nothing of windows or terminals. Whoever drives it (the
// planner's File > Import, the database tool's `import` command) supplies an
// ImportInteraction that asks for names, shows the progress and reports
// failures.
#pragma once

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

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Stopped;
    int summitsAdded = 0;
    int associationsAdded = 0;
    int regionsAdded = 0;
    QString message;  // the failure reported, if any
};

// The import file's name, in the working directory.
inline const QString kImportFileName = QStringLiteral("VELKDATA.TXT");

// The columns every summit list must name, in the order of the SUMMITS row.
const QStringList &ImportColumns();

// Runs the import of `fileName` into `db`. Whatever way it ends, every row
// saved before the end is committed. Rows are written in transactions, each
// committed after `batchRows` rows or two seconds, whichever comes first,
// and before a question that waits for the user. Never throws.
ImportResult RunImport(Database &db, const QString &fileName, ImportInteraction &ui,
                       int batchRows = 50000);

} // namespace velk
