// SPDX-License-Identifier: GPL-3.0-or-later
// The database tool's `import` command: imports VELKDATA.TXT of the working
// directory into the summit database (databaseoption.h), with the same
// import as the planner's.
//
// New associations and regions are named from a names file (--names FILE) or
// asked on the terminal. The names file is comma-separated text, one name a
// line: "CODE,NAME" names an association, "CODE/REGION,NAME" a region; a name
// holding a comma stands in double quotes; lines starting with "#" are
// comments. A name the file lacks is asked on the terminal; with no terminal
// the import stops with a message saying which name is missing.
//
// --skip-existing leaves out the lines whose reference is in the database
// already, so that an import that stopped half-way can be finished.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

namespace velk {

// Names of associations and regions, read from a names file.
struct ImportNames {
    QHash<QString, QString> associations;  // code -> name
    QHash<QString, QString> regions;       // "CODE/REGION" -> name

    // Throws TextSourceError, naming the file and line, for a file that
    // cannot be read or a line that is not CODE,NAME.
    static ImportNames Load(const QString &fileName);
};

struct ImportCommandIo {
    QTextStream &out;  // the summary of a finished import
    QTextStream &err;  // prompts, progress and every message
    // Asks the user on the terminal: the prompt has been written to `err`;
    // gives the line typed, or nothing at the end of input. Empty when there
    // is no terminal to ask.
    std::function<std::optional<QString>()> readAnswer;
    bool showProgress = false;  // progress lines on `err`
};

// Standard input and error as the process has them: answers are read from
// standard input when it is a terminal, progress is shown when standard
// error is one.
ImportCommandIo ProcessImportIo(QTextStream &out, QTextStream &err);

// Runs `import [--names FILE] [--skip-existing]` in the working directory.
// Returns 0 when every line was imported, 1 when the import failed or
// stopped, 2 for a wrong command line (after saying what is wrong with it).
// `databaseFile`: the file given with --database; empty: the usual choice.
int RunImportCommand(const QStringList &args, ImportCommandIo &io,
                     const QString &databaseFile = QString());

} // namespace velk
