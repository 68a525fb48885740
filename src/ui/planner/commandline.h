// The planner's command line: --database FILE, --help and --version, with
// the exit codes the program ends with.
#pragma once

#include <QString>
#include <QStringList>

namespace velk {

enum PlannerExitCode {
    kExitDone = 0,        // the window was closed, or --help or --version answered
    kExitNoDatabase = 1,  // no database could be opened (or none was created)
    kExitUsage = 2,       // the command line was wrong
};

struct PlannerCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Wrong };
    Action action = Action::Run;
    QString databaseFile;  // from --database; empty: the usual choice
    // What to print: the help or version for standard output, the mistake
    // with a hint for standard error.
    QString text;
};

// Reads the arguments as QCoreApplication::arguments() gives them (the
// program's name first, the toolkit's own options already taken out).
// A QCoreApplication must exist: the help names the program from it.
PlannerCommandLine ParsePlannerCommandLine(const QStringList &arguments);

// Whether the raw command line holds --help or --version (or their short
// forms), which are answered without a window system.
bool AsksForHelpOrVersion(int argc, const char *const *argv);

} // namespace velk
