// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/commandline.h"

#include "core/text/quoting.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>

namespace velk {

namespace {

// Shown at the top of --help, above the options.
const char kDescription[] =
    "Ranks hill summits by points per mile of travel from home.\n"
    "\n"
    "Without --database it works on velk.mdb in the working directory or, when\n"
    "there is none, on the per-user database ~/.local/share/VELK_Planner/velk.mdb,\n"
    "which the first start's dialog creates.";

// Appended after the options in --help; the codes match PlannerExitCode.
const char kAfterOptions[] =
    "\n"
    "Exit status:\n"
    "  0  the window was closed, or --help or --version answered\n"
    "  1  no summit database could be opened, or none was created\n"
    "  2  the command line was wrong\n"
    "\n"
    "Examples:\n"
    "  velk-planner\n"
    "  velk-planner --database ~/summits/wales.mdb\n";

} // namespace

PlannerCommandLine ParsePlannerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    // These are plain options read with parse(), not process(), so the parser never prints or
    // exits by itself; the text is handed back in result.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Work on the summit database FILE."),
                                      QStringLiteral("FILE"));
    parser.addOptions({help, version, database});

    PlannerCommandLine result;
    // A failed parse is not acted on yet: help and version are checked first.
    const bool parsed = parser.parse(arguments);
    // Asked for help or the version, the answer comes whatever else is wrong.
    if (parser.isSet(help)) {
        result.action = PlannerCommandLine::Action::ShowHelp;
        result.text = parser.helpText() + QString::fromLatin1(kAfterOptions);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = PlannerCommandLine::Action::ShowVersion;
        result.text = QStringLiteral("velk-planner %1\n").arg(QCoreApplication::applicationVersion());
        return result;
    }
    QString mistake;
    // Only the first mistake is reported, in this order: a parse error, then a stray argument (for
    // example foo in "velk-planner foo"), then an empty --database value.
    if (!parsed)
        mistake = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        mistake = QStringLiteral("Unexpected argument %1.").arg(Quoted(parser.positionalArguments().first()));
    else if (parser.isSet(database) && parser.value(database).isEmpty())
        mistake = QStringLiteral("The file name after '--database' is empty.");
    if (!mistake.isEmpty()) {
        result.action = PlannerCommandLine::Action::Wrong;
        result.text = QStringLiteral("velk-planner: %1\nTry 'velk-planner --help' for more information.\n")
                          .arg(mistake);
        return result;
    }
    // This is empty when --database was not given, leaving the caller to choose the file.
    result.databaseFile = parser.value(database);
    return result;
}

QStringList WithoutToolkitOptions(const QStringList &arguments)
{
    // Qt 6's own options, with and without a value that follows. (Some it
    // takes only on X11, such as -geometry or -title; left out anywhere,
    // they are still refused when the window system is open.)
    static const QStringList withValue = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "style",
        "stylesheet", "display", "name", "visual"};
    static const QStringList alone = {"reverse", "testability", "qdevel", "qdebug",
                                      "widgetcount", "nograb", "dograb", "sync"};
    static const QStringList joined = {"style=", "stylesheet=", "qmljsdebugger="};

    QStringList left;
    // Index 0 is the program's name; it is never read as an option and is always kept.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString name;
        // One or two dashes are stripped, so "-platform" and "--platform" both give "platform";
        // "-" or "--" alone gives an empty name and is kept.
        if (i > 0 && argument.startsWith(QLatin1Char('-')))
            name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (!name.isEmpty() && withValue.contains(name)) {
            // The next argument is dropped as the value: ["prog", "-platform", "offscreen",
            // "--database", "x"] becomes ["prog", "--database", "x"]. At the end of the list the
            // loop simply stops.
            ++i;  // and its value
            continue;
        }
        // This matches the option=value forms, such as "-style=fusion" giving the name
        // "style=fusion", which starts with "style=".
        const auto startsName = [&name](const QString &prefix) { return name.startsWith(prefix); };
        if (!name.isEmpty()
            && (alone.contains(name) || std::any_of(joined.begin(), joined.end(), startsName)))
            continue;
        left << argument;
    }
    return left;
}

} // namespace velk
