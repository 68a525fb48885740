// The planner's command line, run as a separate process: --help and
// --version answered on standard output, mistakes on standard error with
// exit status 2, and never a window for any of them.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct PlannerRun {
    int exitCode;
    QString out;
    QString err;
};

PlannerRun Planner(const QStringList &args)
{
    QProcess p;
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

} // namespace
