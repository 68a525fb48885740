// SPDX-License-Identifier: GPL-3.0-or-later
// The velkdb command-line tool, run as a separate process.
#include "core/store/database.h"
#include "support/fixture_db.h"
#include "support/temp_workdir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One run of the tool: its exit code and what it wrote to standard output and standard error, each
// decoded from the local 8-bit encoding.
struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// Standard output goes to `outputFile` when one is named.
ToolRun velkdb(const QStringList &args, const QString &outputFile = {})
{
    QProcess p;
    // Once standard output goes to a file, readAllStandardOutput has nothing to return, so `out`
    // is empty for such runs and only `err` can be checked.
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    // The path to the built tool comes from VELK_BINARY_DIR at compile time, and the arguments
    // reach the tool as they are, with no shell in between.
    p.start(QStringLiteral(VELK_BINARY_DIR "/src/velkdb"), args);
    // Waits at most 30 seconds; a hang or a crash fails the test, but the exit code and output
    // read so far are still returned.
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(Velkdb, CreateWritesAnEmptyDatabaseAndNeverOverwrites)
{
    // The relative name new.mdb is resolved against the current directory, both by the tool, which
    // inherits it, and by OpenDatabase here.
    velk::test::TempWorkDir dir;
    ToolRun r = velkdb({QStringLiteral("create"), QStringLiteral("new.mdb")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    auto db = velk::Database::OpenDatabase(QStringLiteral("new.mdb"));
    EXPECT_TRUE(velk::test::Query(*db, QStringLiteral("SELECT * FROM SUMMITS")).rows.empty());
    // Closes the database before its bytes are read, so what is compared below is the file as it
    // stands on disk.
    db.reset();

    // The bytes of the first create are kept, so the second create is shown to leave the file
    // untouched, not only to exit with 1.
    const QByteArray before = [] {
        QFile f(QStringLiteral("new.mdb"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    r = velkdb({QStringLiteral("create"), QStringLiteral("new.mdb")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("'new.mdb' already exists; not overwritten")))
        << r.err.toStdString();
    QFile f(QStringLiteral("new.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(Velkdb, WrongCommandLinesShowTheUsage)
{
    velk::test::TempWorkDir dir;
    // No command, create without a file, create with two files, and an unknown command: each must
    // exit with 2 and print the usage on standard error.
    const QStringList wrong[] = {
        {},
        {QStringLiteral("create")},
        {QStringLiteral("create"), QStringLiteral("a.mdb"), QStringLiteral("b.mdb")},
        {QStringLiteral("frobnicate")},
    };
    for (const QStringList &args : wrong) {
        const ToolRun r = velkdb(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("create FILE"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("import [--names FILE]"))) << r.err.toStdString();
    }
    // The two-file create must not have made even its first file.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("a.mdb")));
}

} // namespace

namespace {

TEST(Velkdb, HelpAndVersionGoToStandardOutput)
{
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(VELK_VERSION_MAJOR)
                                .arg(VELK_VERSION_MINOR)
                                .arg(VELK_VERSION_PATCH);
    ToolRun r = velkdb({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    // The version line is exactly the tool's name, the three version numbers joined by dots, and a
    // newline.
    EXPECT_EQ(r.out, "velkdb " + version + "\n");

    for (const char *option : {"--help", "-h", "help"}) {
        r = velkdb({QString::fromLatin1(option)});
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_EQ(r.err, "") << option;
        // Every command and option, the exit codes, and an example of each command.
        for (const char *part : {"create FILE", "import [--names FILE] [--skip-existing]",
                                 "--version", "--help", "Exit status:", "  2  the command line",
                                 "    velkdb create velk.mdb", "    velkdb import",
                                 "--names names.csv --skip-existing"})
            EXPECT_TRUE(r.out.contains(QString::fromLatin1(part))) << option << ": " << part;
    }

    // An argument after --version makes a wrong command line: exit code 2, and nothing on standard
    // output.
    r = velkdb({QStringLiteral("--version"), QStringLiteral("extra")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
}

// Output that cannot be written (here to a full disk) fails the command.
// (rank_test.cpp has the lists of every format.)
TEST(Velkdb, OutputThatCannotBeWrittenFailsTheCommand)
{
    velk::test::TempWorkDir dir;
    const QStringList commands[] = {
        {QStringLiteral("--version")},
        {QStringLiteral("--help")},
        {QStringLiteral("create"), QStringLiteral("new.mdb")},
    };
    for (const QStringList &args : commands) {
        // /dev/full opens, but every write to it fails with "No space left on device", so even a
        // command that prints little must notice the failed write and exit with 1.
        const ToolRun r = velkdb(args, QStringLiteral("/dev/full"));
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.err, "velkdb: cannot write the output: No space left on device\n")
            << args.join(' ').toStdString();
    }
}

} // namespace
