// SPDX-License-Identifier: GPL-3.0-or-later
// velkdb: command-line work on summit database files.
//
//   velkdb create FILE             writes a new, empty database
//   velkdb import [--names FILE] [--skip-existing]
//                                  imports a summit list
//   velkdb import-list FILE        refreshes the database from the public summit list
//   velkdb import-log FILE         records the activations of an activator's log
//   velkdb rank [OPTIONS]          prints Run Query's ranking or a summit's
//                                  neighbours
//   velkdb plan [OPTIONS]          prints the best rounds of a day from home
//   velkdb --help | --version
//
// Every command works on the database --database FILE names, else on the
// planner's: velk.mdb in the working folder, else the per-user database.
//
// Exit status: 0 done, 1 the command failed, 2 the command line was wrong.
#include "cli/databaseoption.h"
#include "cli/importcommand.h"
#include "cli/importlistcommand.h"
#include "cli/importlogcommand.h"
#include "cli/plancommand.h"
#include "cli/rankcommand.h"
#include "cli/standardoutput.h"
#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

namespace {

enum ExitCode { Done = 0, Failed = 1, UsageError = 2 };

struct Io {
    velk::StandardOutput output;
    QTextStream &out = output.text();
    QTextStream err{stderr};
    QString database;  // given with --database; empty: the planner's choice
};

struct Command {
    const char *name;
    const char *arguments;  // as shown in the usage text
    const char *summary;
    // Runs the command with the arguments after its name. Returns an exit
    // code; UsageError makes the caller print the usage text.
    int (*run)(const QStringList &args, Io &io);
};

// The file is named as the argument or with --database, not both.
int runCreate(const QStringList &args, Io &io)
{
    if (args.size() > 1 || args.isEmpty() == io.database.isEmpty()
        || (!args.isEmpty() && args.first().startsWith(QLatin1Char('-'))))
        return UsageError;
    const QString file = args.isEmpty() ? io.database : args.first();
    try {
        velk::Database::CreateDatabase(file);
    } catch (const velk::DbError &e) {
        io.err << "velkdb: " << e.message() << Qt::endl;
        return Failed;
    }
    io.out << "Created " << velk::QuotedPath(file) << Qt::endl;
    return Done;
}

int runImport(const QStringList &args, Io &io)
{
    velk::ImportCommandIo terminal = velk::ProcessImportIo(io.out, io.err);
    return velk::RunImportCommand(args, terminal, io.database);
}

int runImportList(const QStringList &args, Io &io)
{
    return velk::RunImportListCommand(args, io.out, io.err, isatty(STDERR_FILENO) != 0, {},
                                      io.database);
}

int runImportLog(const QStringList &args, Io &io)
{
    return velk::RunImportLogCommand(args, io.out, io.err, isatty(STDERR_FILENO) != 0, {},
                                     io.database);
}

int runRank(const QStringList &args, Io &io)
{
    return velk::RunRankCommand(args, io.output.device(), io.err, io.database);
}

int runPlan(const QStringList &args, Io &io)
{
    return velk::RunPlanCommand(args, io.output.device(), io.err, io.database);
}

const Command commands[] = {
    {"create", "FILE", "write a new, empty summit database to FILE (never overwrites)", runCreate},
    {"import", "[--names FILE] [--skip-existing]",
     "import VELKDATA.TXT of the working folder into the database;\n"
     "      --skip-existing leaves out lines whose reference is in the database already",
     runImport},
    {"import-list", "FILE",
     "refresh the database from the public summit list FILE: summits added or\n"
     "      updated in place, retired ones removed, your activations kept",
     runImportList},
    {"import-log", "FILE",
     "record the activations of your activator log FILE (V2 lines, as the scheme's\n"
     "      database gives them): one for each summit and day, none twice",
     runImportLog},
    {"rank",
     "[--home QTH] [--date dd-mmm-yyyy] [--bonus|--no-bonus] [--include-activated]\n"
     "       [--never-activated] [--unactivated] [--limit N] [--miles]\n"
     "       [--bearing degrees|8|16] [--near REF]\n"
     "       [--format text|csv|tsv|gpx|kml] [--top N]",
     "print Run Query's ranking of the database, best first, or\n"
     "      with --near REF the summits around REF, nearest first; options not given\n"
     "      come from the planner's stored settings, the date is today; the count of\n"
     "      summits not listed goes to standard error",
     runRank},
    {"plan",
     "[--summits N] [--round D] [--home QTH] [--date dd-mmm-yyyy]\n"
     "       [--bonus|--no-bonus] [--include-activated] [--never-activated]\n"
     "       [--unactivated] [--miles] [--time-limit SECONDS]\n"
     "       [--top N] [--format text|csv|tsv|gpx|kml]",
     "print the best rounds of N summits (1 to 6, default 3) from home and back,\n"
     "      at most D long (default 100, in km or with --miles in miles), best points\n"
     "      per distance first (50 unless --top says); gpx and kml write each round\n"
     "      as a route; the summits and the home are rank's, without its limit; when\n"
     "      the search stops at its time limit (10 s unless given), \"best found, not\n"
     "      proven\" goes to standard error",
     runPlan},
};

// Indented by four, so that no example reads as a command's line above.
const char kUsageEnd[] =
    "\nOptions:\n"
    "  --database FILE\n"
    "      work on the summit database FILE; without it every command works on\n"
    "      velk.mdb in the working folder when there is one, else on the planner's\n"
    "      per-user database (~/.local/share/VELK_Planner/velk.mdb)\n"
    "  --help, -h, help\n"
    "      print this text and exit\n"
    "  --version\n"
    "      print the version and exit\n"
    "\nExit status:\n"
    "  0  the command did its work\n"
    "  1  the command failed; standard error says why\n"
    "  2  the command line was wrong; the usage goes to standard error\n"
    "\nExamples:\n"
    "    velkdb create velk.mdb\n"
    "    velkdb import\n"
    "    velkdb import --names names.csv --skip-existing\n"
    "    velkdb import-list summitslist.csv\n"
    "    velkdb import-log --database ~/summits/velk.mdb mylog.csv\n"
    "    velkdb rank --home IO81ed --limit 30 --top 10\n"
    "    velkdb rank --near G/SP-004 --format gpx > around.gpx\n"
    "    velkdb plan --summits 4 --round 80 --top 5\n"
    "    velkdb --version\n";

void printUsage(QTextStream &to)
{
    to << "Usage: velkdb COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const Command &c : commands)
        to << "  " << c.name << ' ' << c.arguments << "\n      " << c.summary << '\n';
    to << kUsageEnd;
    to.flush();
}

// Runs the command the arguments name.
int run(QStringList args, Io &io)
{
    if (args.isEmpty()) {
        printUsage(io.err);
        return UsageError;
    }
    if (const QString wrong = velk::TakeDatabaseOption(args, io.database); !wrong.isEmpty()) {
        io.err << "velkdb: " << wrong << '\n';
        printUsage(io.err);
        return UsageError;
    }
    if (args.isEmpty()) {
        printUsage(io.err);
        return UsageError;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")
        || name == QLatin1String("help")) {
        printUsage(io.out);
        return Done;
    }
    if (name == QLatin1String("--version")) {
        if (!args.isEmpty()) {
            printUsage(io.err);
            return UsageError;
        }
        io.out << "velkdb " << QCoreApplication::applicationVersion() << Qt::endl;
        return Done;
    }
    for (const Command &c : commands) {
        if (name == QLatin1String(c.name)) {
            const int rc = c.run(args, io);
            if (rc == UsageError)
                printUsage(io.err);
            return rc;
        }
    }
    io.err << "velkdb: unknown command " << velk::Quoted(name) << "\n";
    printUsage(io.err);
    return UsageError;
}

// The output is checked as it is flushed and closed: a command whose output
// did not all go out has failed, whatever it did besides. A command that
// failed already has said why.
int finish(int exitCode, Io &io)
{
    const QString reason = io.output.close();
    if (reason.isEmpty() || exitCode != Done)
        return exitCode;
    io.err << "velkdb: " << velk::OutputFailedText(reason) << Qt::endl;
    return Failed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkdb"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(QString::number(VELK_VERSION_MAJOR),
                                                     QString::number(VELK_VERSION_MINOR),
                                                     QString::number(VELK_VERSION_PATCH)));
    Io io;
    return finish(run(QCoreApplication::arguments().mid(1), io), io);
}
