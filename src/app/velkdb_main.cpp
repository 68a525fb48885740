// velkdb: command-line work on summit database files.
//
//   velkdb create FILE             writes a new, empty database
//   velkdb import [--names FILE] [--skip-existing]
//                                  imports a summit list
//   velkdb import-list FILE        refreshes velk.mdb from the public summit list
//
// Exit status: 0 done, 1 the command failed, 2 the command line was wrong.
#include "import/importcommand.h"
#include "import/listcommand.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

namespace {

enum ExitCode { Done = 0, Failed = 1, UsageError = 2 };

struct Io {
    QTextStream out{stdout};
    QTextStream err{stderr};
};

struct Command {
    const char *name;
    const char *arguments;  // as shown in the usage text
    const char *summary;
    // Runs the command with the arguments after its name. Returns an exit
    // code; UsageError makes the caller print the usage text.
    int (*run)(const QStringList &args, Io &io);
};

int runCreate(const QStringList &args, Io &io)
{
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return UsageError;
    try {
        velk::Database::CreateDatabase(args.first());
    } catch (const velk::DbError &e) {
        io.err << "velkdb: " << e.message() << Qt::endl;
        return Failed;
    }
    io.out << "Created '" << args.first() << "'" << Qt::endl;
    return Done;
}

int runImport(const QStringList &args, Io &io)
{
    velk::ImportCommandIo terminal = velk::ProcessImportIo(io.out, io.err);
    return velk::RunImportCommand(args, terminal);
}

int runImportList(const QStringList &args, Io &io)
{
    return velk::RunImportListCommand(args, io.out, io.err, isatty(STDERR_FILENO) != 0);
}

const Command commands[] = {
    {"create", "FILE", "write a new, empty summit database to FILE (never overwrites)", runCreate},
    {"import", "[--names FILE] [--skip-existing]",
     "import VELKDATA.TXT into velk.mdb, both in the working folder;\n"
     "      --skip-existing leaves out lines whose reference is in the database already",
     runImport},
    {"import-list", "FILE",
     "refresh velk.mdb in the working folder from the public summit list FILE: summits\n"
     "      added or updated in place, retired ones removed, your activations kept",
     runImportList},
};

void printUsage(QTextStream &to)
{
    to << "Usage: velkdb COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const Command &c : commands)
        to << "  " << c.name << ' ' << c.arguments << "\n      " << c.summary << '\n';
    to.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkdb"));
    Io io;

    QStringList args = QCoreApplication::arguments().mid(1);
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
    for (const Command &c : commands) {
        if (name == QLatin1String(c.name)) {
            const int rc = c.run(args, io);
            if (rc == UsageError)
                printUsage(io.err);
            return rc;
        }
    }
    io.err << "velkdb: unknown command '" << name << "'\n";
    printUsage(io.err);
    return UsageError;
}
