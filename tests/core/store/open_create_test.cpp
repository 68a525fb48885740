// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and creating database files: what is refused, with which message,
// and that a refused file is left exactly as it was.
#include "core/store/database.h"
#include "core/store/schema.h"
#include "support/fixture_db.h"
#include "support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

using velk::Database;
using velk::DbError;
using velk::test::TempWorkDir;

// Uses EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
// void.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

void writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds a SQLite file by hand, outside the engine layer under test.
void rawSqlite(const QString &file, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    // sqlite3_open creates the file when it is absent, so this writes a new database. Each
    // statement runs on its own, and a failure prints SQLite's message together with the
    // statement.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    for (const QString &sql : statements) {
        char *err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "") << " in " << sql.toStdString();
    }
    sqlite3_close(db);
}

// Returns the CREATE TABLE statements for every schema table except the one named, matched with
// exact case; a caller may append its own version of the left-out table.
QStringList tablesExcept(const char *left) {
    QStringList sql;
    for (const auto &t : velk::schema::Tables())
        if (QLatin1String(t.name) != QLatin1String(left))
            sql << velk::schema::CreateTableSql(t);
    return sql;
}

// Reduces an open to one comparable string: the DbError text, or "(opened)" when nothing was
// thrown. An opened database is discarded at once.
std::string openError(const QString &file)
{
    try {
        Database::OpenDatabase(file);
    } catch (const DbError &e) {
        return e.what();
    }
    return "(opened)";
}

TEST(OpenDatabase, MissingFileIsReportedAndNotCreated)
{
    TempWorkDir dir;
    EXPECT_EQ(openError(QStringLiteral("velk.mdb")), "Cannot find 'velk.mdb'");
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("velk.mdb"))));
    // The directory must stay empty: opening a missing file may create neither that file nor any
    // side file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

// what names the case in test output through PrintTo, make writes the bad file, and expected is a
// substring the message must contain.
struct BadFile {
    const char *what;
    std::function<void(const QString &)> make;
    const char *expected;  // part of the message, after the file name
};

void PrintTo(const BadFile &c, std::ostream *os) { *os << c.what; }

class OpenBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(OpenBadFile, IsRefusedNamingTheFileAndLeftUntouched)
{
    TempWorkDir dir;
    const QString file = QStringLiteral("x.mdb");
    GetParam().make(file);
    // The contents and the directory listing are taken before the open and compared after it, so a
    // refused open may neither change the file nor leave a new file beside it.
    const QByteArray before = readAll(file);
    const QStringList entriesBefore = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    const std::string message = openError(file);
    // rfind at position 0 is a starts-with test: the message must begin with the quoted name and a
    // space.
    EXPECT_EQ(message.rfind("'x.mdb' ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;

    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entriesBefore);
}

// A zero-byte file opens under SQLite as an empty database, so its refusal comes from the table
// check, which reports SUMMITS as the missing table.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenBadFile,
    ::testing::Values(
        BadFile{"text file",
                [](const QString &f) {
                    // For plain text, SQLite's own "file is not a database" error is passed on
                    // inside the message.
                    writeAll(f, QByteArray("ref,Name,alt_m\nGW/NW-001,Snowdon,1085\n").repeated(50));
                },
                "is not a summit database: file is not a database"},
        BadFile{"zero-byte file", [](const QString &f) { writeAll(f, QByteArray()); },
                "is not a summit database: it has no table SUMMITS"},
        BadFile{"SQLite file without REGIONS",
                [](const QString &f) { rawSqlite(f, tablesExcept("REGIONS")); },
                "is not a summit database: it has no table REGIONS"},
        BadFile{"SQLite file whose ACTIVATIONS lacks DATE_ACTIVATED",
                [](const QString &f) {
                    // Every other table is complete and ACTIVATIONS exists with a different field
                    // set, so only the field check can refuse this file.
                    rawSqlite(f, tablesExcept("ACTIVATIONS")
                                     << QStringLiteral("CREATE TABLE ACTIVATIONS (REFERENCE TEXT, WHEN_DONE TEXT)"));
                },
                "table ACTIVATIONS has no field DATE_ACTIVATED"}));

TEST(OpenDatabase, DirectoryIsRefused)
{
    TempWorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("velk.mdb")));
    EXPECT_EQ(openError(QStringLiteral("velk.mdb")),
              "'velk.mdb' is a folder, not a summit database file");
}

TEST(OpenDatabase, TableAndFieldNamesMatchWithoutRegardToCase)
{
    TempWorkDir dir;
    QStringList sql;
    // Each whole statement is lower-cased, so every table and field name in the file is lower
    // case, while the messages above name them in upper case.
    for (const auto &t : velk::schema::Tables())
        sql << velk::schema::CreateTableSql(t).toLower();
    rawSqlite(QStringLiteral("lower.mdb"), sql);
    EXPECT_EQ(openError(QStringLiteral("lower.mdb")), "(opened)");
}

TEST(CreateDatabase, WritesTheFourTablesWithTheirFieldsInOrder)
{
    TempWorkDir dir;
    Database::CreateDatabase(QStringLiteral("velk.mdb"));
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    // SELECT * yields the columns in the order CREATE TABLE declared them, so each list checks the
    // order as well as the names.
    const std::pair<const char *, QStringList> expected[] = {
        {"SUMMITS",
         {"REFERENCE", "NAME", "ALT", "LOCATION", "POINTS", "OUT_OF_BOUNDS", "ACTIVATIONS",
          "ACTIVATED_BY", "ACTIVATED_WHEN", "ASSOCIATION", "LATITUDE", "LONGITUDE", "BONUS_POINTS",
          "VALID_FROM"}},
        {"ASSOCIATIONS", {"ASSOCIATION", "NAME", "BONUS_START", "BONUS_END", "BONUS_HEIGHT"}},
        {"REGIONS", {"ASSOCIATION", "REGION", "NAME"}},
        {"ACTIVATIONS", {"REFERENCE", "DATE_ACTIVATED"}},
    };
    for (const auto &[table, fields] : expected) {
        const velk::test::QueryRows rows =
            velk::test::Query(*db, QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        EXPECT_EQ(rows.fields, fields) << table;
        EXPECT_EQ(rows.rows.size(), 0u) << table;
    }
    // The freshly opened connection starts outside any transaction.
    EXPECT_FALSE(db->inTransaction());
}

TEST(CreateDatabase, RefusesAnExistingFile)
{
    TempWorkDir dir;
    const QString file = QStringLiteral("velk.mdb");
    writeAll(file, "keep me");
    try {
        Database::CreateDatabase(file);
        // Reached only when CreateDatabase returns instead of throwing.
        FAIL() << "an existing file was overwritten";
    } catch (const DbError &e) {
        EXPECT_STREQ(e.what(), "'velk.mdb' already exists; not overwritten");
    }
    EXPECT_EQ(readAll(file), QByteArray("keep me"));
}

} // namespace
