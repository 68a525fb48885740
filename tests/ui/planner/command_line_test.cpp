// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's command line, run as a separate process without a display:
// --help and --version answered on standard output, mistakes on standard
// error with exit status 2, and never a window for any of them; and the
// toolkit's own options left to it.
#include "ui/planner/commandline.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct PlannerRun {
    int exitCode;
    QString out;
    QString err;
};

// Runs the planner as from a terminal without a display: no X11 or Wayland
// display and no platform chosen, so that any attempt to open the window
// system ends the program with an abort.
PlannerRun Planner(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(VELK_BINARY_DIR "/src/velk-planner"), args);
    EXPECT_TRUE(p.waitForFinished(30000)) << args.join(' ').toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

const QString kVersion =
    QStringLiteral("%1.%2.%3").arg(VELK_VERSION_MAJOR).arg(VELK_VERSION_MINOR).arg(VELK_VERSION_PATCH);

TEST(PlannerCommandLine, VersionAndHelpGoToStandardOutput)
{
    for (const char *option : {"--version", "-v"}) {
        const PlannerRun r = Planner({QString::fromLatin1(option)});
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_EQ(r.out, "velk-planner " + kVersion + "\n") << option;
        EXPECT_EQ(r.err, "") << option;
    }
    for (const char *option : {"--help", "-h"}) {
        const PlannerRun r = Planner({QString::fromLatin1(option)});
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_EQ(r.err, "") << option;
        for (const char *part : {"Usage: ", "--database <FILE>", "--version", "--help",
                                 "~/.local/share/VELK_Planner/velk.mdb", "Exit status:",
                                 "  2  the command line was wrong", "Examples:",
                                 "velk-planner --database "})
            EXPECT_TRUE(r.out.contains(QString::fromLatin1(part))) << option << ": " << part;
    }
}

TEST(PlannerCommandLine, MistakesEndWithStatusTwoAndAHint)
{
    struct Case {
        QStringList args;
        const char *said;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "Unknown option 'frobnicate'."},
        {{"wales.mdb"}, "Unexpected argument 'wales.mdb'."},
        {{"--database"}, "Missing value after '--database'."},
        {{"--database="}, "The file name after '--database' is empty."},
        {{"--bogus"}, "Unknown option 'bogus'."},
        // The toolkit's own options are no mistake; those around them are.
        {{"-platform", "xcb", "--bogus"}, "Unknown option 'bogus'."},
        {{"-stylesheet=big.qss", "--reverse", "wales.mdb"}, "Unexpected argument 'wales.mdb'."},
        {{"--style", "Fusion", "--database"}, "Missing value after '--database'."},
    };
    for (const Case &c : cases) {
        const PlannerRun r = Planner(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 2) << what;
        EXPECT_EQ(r.out, "") << what;
        // The toolkit may warn before (about its runtime folder, say).
        const QString expected =
            QStringLiteral("velk-planner: %1\nTry 'velk-planner --help' for more information.\n")
                .arg(QString::fromLatin1(c.said));
        EXPECT_TRUE(r.err.endsWith(expected)) << what << ": " << r.err.toStdString();
    }
}

TEST(PlannerCommandLine, TheToolkitsOptionsAreLeftToIt)
{
    struct Case {
        QStringList args;
        QStringList left;
    };
    const Case cases[] = {
        {{"velk-planner", "-platform", "offscreen", "--database", "a.mdb"},
         {"velk-planner", "--database", "a.mdb"}},
        {{"velk-planner", "--stylesheet", "big.qss", "-reverse", "-style=Fusion"}, {"velk-planner"}},
        {{"velk-planner", "-display", ":1", "-nograb", "-qmljsdebugger=port:1"}, {"velk-planner"}},
        // A value that looks like an option is still the value.
        {{"velk-planner", "-title", "--help"}, {"velk-planner"}},
        // Not the toolkit's: kept, to be refused or read by the planner.
        {{"velk-planner", "-platformx", "--database=-reverse", "-", "--"},
         {"velk-planner", "-platformx", "--database=-reverse", "-", "--"}},
        // The program's own name is never taken, whatever it is.
        {{"-reverse", "-reverse"}, {"-reverse"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(velk::WithoutToolkitOptions(c.args), c.left) << c.args.join(' ').toStdString();
}

} // namespace
