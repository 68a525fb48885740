// SPDX-License-Identifier: GPL-3.0-or-later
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

// The arguments less the options that QGuiApplication, QApplication and
// the X11 platform take for themselves (-platform NAME, -style=NAME,
// -reverse, -display HOST:N, ...; with one dash or two), as those would
// remove them. The command line is read with this before the window system
// is opened, so that help, the version and mistakes are answered from a
// terminal without a display. It may leave in place fewer options than the
// toolkit later takes, never more.
QStringList WithoutToolkitOptions(const QStringList &arguments);

} // namespace velk
