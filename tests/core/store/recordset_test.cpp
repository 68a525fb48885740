// SPDX-License-Identifier: GPL-3.0-or-later
// Record sets: walking the rows, and adding and deleting rows through a
// one-table set, as the activation flagging does.
#include "core/store/database.h"
#include "support/fixture_db.h"
#include "wales_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using velk::Database;
using velk::DbError;
using velk::Recordset;
using velk::test::Query;

using RecordsetTest = velk::test::WalesDatabaseTest;

// The reference is absent from the Wales fixture, so the set is empty and at Eof from the start.
// Every move or delete then throws rather than doing nothing.
TEST_F(RecordsetTest, EmptySetHasNoCurrentRowAndRefusesToMove)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS WHERE REFERENCE = ?"),
                                {QStringLiteral("XX/YY-001")});
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->Eof());
    EXPECT_THROW(rs->MoveFirst(), DbError);
    EXPECT_THROW(rs->MoveNext(), DbError);
    EXPECT_THROW(rs->Delete(), DbError);
}

TEST_F(RecordsetTest, MovesThroughTheRowsToEof)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY REFERENCE"));
    ASSERT_EQ(rs->RecordCount(), 3);
    rs->MoveFirst();
    int seen = 0;
    while (!rs->Eof()) {
        ++seen;
        rs->MoveNext();
    }
    EXPECT_EQ(seen, 3);
    // Past the last row the set stays at Eof, and a further move or a delete throws.
    EXPECT_THROW(rs->MoveNext(), DbError);
    EXPECT_THROW(rs->Delete(), DbError);
}

// The activation flagging: delete every row for the reference and date, then
// add one, through the same set.
TEST_F(RecordsetTest, FlaggingTwiceLeavesOneActivation)
{
    // The fixture has no activation for GW/SW-001, so round one deletes nothing. Round two finds
    // the row round one added and deletes it before adding again, so the end state has one row.
    for (int round = 0; round < 2; ++round) {
        auto rs = db->OpenRecordset(
            QStringLiteral("select * from activations where reference = ? and date_activated = ?"),
            {QStringLiteral("GW/SW-001"), QDate(2005, 1, 5)});
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            // Delete leaves no current row, so each MoveNext after it is what reaches the next
            // match or Eof.
            while (!rs->Eof()) {
                rs->Delete();
                rs->MoveNext();
            }
        }
        // RecordCount follows deletes and adds as they happen, not the count at open.
        EXPECT_EQ(rs->RecordCount(), 0);
        rs->AddNew();
        rs->SetField(QStringLiteral("reference"), QStringLiteral("GW/SW-001"));
        // The day-month-year text is converted on the way in, and the row reads back below as
        // 2005-01-05.
        rs->SetField(QStringLiteral("date_activated"), QStringLiteral("05-Jan-2005"));
        rs->Update();
        EXPECT_EQ(rs->RecordCount(), 1);
        rs->Close();
    }
    const velk::test::QueryRows check = Query(
        *db, QStringLiteral("SELECT * FROM ACTIVATIONS WHERE REFERENCE = ?"), {QStringLiteral("GW/SW-001")});
    ASSERT_EQ(check.rows.size(), 1u);
    EXPECT_EQ(check.value(0, QStringLiteral("DATE_ACTIVATED")), QStringLiteral("2005-01-05"));
    // Three in all: the two activations already in the fixture plus this one.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM ACTIVATIONS")), 3);
}

TEST_F(RecordsetTest, AddedRowIsStoredWithItsValuesConverted)
{
    // Bracketed names and mixed-case keywords are accepted. The count of 2 after one add shows the
    // fixture holds one association.
    auto rs = db->OpenRecordset(QStringLiteral("select * from [ASSOCIATIONS] Order by [ASSOCIATION]"));
    rs->MoveFirst();
    rs->AddNew();
    rs->SetField(QStringLiteral("ASSOCIATION"), QStringLiteral("G"));
    rs->SetField(QStringLiteral("name"), QStringLiteral("England"));
    // Field names match in any case, and the text "500" in an integer field is stored as the
    // integer 500.
    rs->SetField(QStringLiteral("BONUS_HEIGHT"), QStringLiteral("500"));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 2);

    const velk::test::QueryRows added = Query(
        *db, QStringLiteral("SELECT * FROM ASSOCIATIONS WHERE ASSOCIATION = 'G'"));
    ASSERT_EQ(added.rows.size(), 1u);
    EXPECT_EQ(added.value(0, QStringLiteral("name")), QStringLiteral("England"));
    EXPECT_EQ(added.value(0, QStringLiteral("bonus_height")), qint64(500));
}

TEST_F(RecordsetTest, DeleteLeavesNoCurrentRowUntilTheNextMove)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS ORDER BY REFERENCE"));
    // In reference order the rows are GW/NW-001, GW/NW-002, GW/SW-001, so two moves land on the
    // second.
    rs->MoveFirst();
    rs->MoveNext();
    rs->Delete();  // GW/NW-002
    EXPECT_EQ(rs->RecordCount(), 2);
    // A second delete with no current row throws instead of deleting another row.
    EXPECT_THROW(rs->Delete(), DbError);
    rs->MoveNext();  // to the row after the deleted one: GW/SW-001

    rs->Delete();  // the last row: the next move passes the end
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    // Only GW/NW-001 remains, the one row never deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT REFERENCE FROM SUMMITS WHERE REFERENCE = 'GW/NW-001'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM SUMMITS")), 1);
}

// A join, an aggregate and DISTINCT do not map rows to one stored table, so adding and deleting
// through them throw. Moving still works, and all three summits remain.
TEST_F(RecordsetTest, SetsOverSeveralTablesCannotBeChanged)
{
    const char *statements[] = {
        "SELECT REFERENCE,summits.NAME FROM SUMMITS, ASSOCIATIONS"
        " WHERE ASSOCIATIONS.ASSOCIATION = SUMMITS.ASSOCIATION",
        "SELECT count(*) AS n FROM SUMMITS",
        "SELECT DISTINCT ASSOCIATION FROM SUMMITS",
    };
    for (const char *sql : statements) {
        auto rs = db->OpenRecordset(QString::fromLatin1(sql));
        EXPECT_THROW(rs->AddNew(), DbError) << sql;
        rs->MoveFirst();
        EXPECT_THROW(rs->Delete(), DbError) << sql;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM SUMMITS")), 3);
}

TEST_F(RecordsetTest, UnknownFieldAndMissingAddNewAreRefused)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM ACTIVATIONS"));
    // Before AddNew there is no row to set or update; after it, a field not in the table is
    // refused.
    EXPECT_THROW(rs->SetField(QStringLiteral("REFERENCE"), QStringLiteral("GW/NW-001")), DbError);
    EXPECT_THROW(rs->Update(), DbError);  // nothing being added
    rs->AddNew();
    EXPECT_THROW(rs->SetField(QStringLiteral("WHO"), QStringLiteral("me")), DbError);
}

TEST_F(RecordsetTest, ValuesWithApostrophesAreBoundNotSpliced)
{
    const QString name = QStringLiteral("Pen y Fan's top'; DROP TABLE SUMMITS; --");
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS"));
    rs->AddNew();
    // The apostrophes in both values reach the table as written, and the count of four shows that
    // no statement in the name ran.
    rs->SetField(QStringLiteral("REFERENCE"), QStringLiteral("GW/SW-0'2"));
    rs->SetField(QStringLiteral("NAME"), name);
    rs->Update();
    const velk::test::QueryRows found = Query(
        *db, QStringLiteral("SELECT NAME FROM SUMMITS WHERE REFERENCE = ?"), {QStringLiteral("GW/SW-0'2")});
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.value(0, QStringLiteral("name")), name);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM SUMMITS")), 4);
}

TEST_F(RecordsetTest, ParameterCountMustMatch)
{
    // Three calls are each refused before anything runs, and all three summits remain. They are
    // one placeholder with no value, a value with no placeholder, and two statements in one call.
    EXPECT_THROW(db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS WHERE REFERENCE = ?")), DbError);
    EXPECT_THROW(db->Execute(QStringLiteral("DELETE FROM SUMMITS"), {1}), DbError);
    EXPECT_THROW(db->Execute(QStringLiteral("DELETE FROM SUMMITS; DELETE FROM REGIONS")), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM SUMMITS")), 3);
}

// A table changed by another connection is read afresh.
TEST_F(RecordsetTest, TableChangedElsewhereIsReadAfresh)
{
    // This set is discarded; it only serves to read SUMMITS before the other connection adds a
    // column.
    db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS"));
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2("velk.mdb", &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE SUMMITS ADD COLUMN HEIGHT_FT INTEGER", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS"));
    rs->AddNew();
    rs->SetField(QStringLiteral("REFERENCE"), QStringLiteral("GW/SW-002"));
    // The column added elsewhere is found by its lower-case name. "3560" lands as an integer, so
    // the new column's INTEGER type is known too.
    rs->SetField(QStringLiteral("height_ft"), QStringLiteral("3560"));
    rs->Update();
    EXPECT_EQ(Query(*db, QStringLiteral("SELECT HEIGHT_FT FROM SUMMITS WHERE REFERENCE = 'GW/SW-002'"))
                  .value(0, QStringLiteral("HEIGHT_FT")),
              qint64(3560));
}

TEST_F(RecordsetTest, SetOutlivingItsDatabaseFailsCleanly)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS"));
    // The set outlives the database it came from, and each later call must throw DbError.
    db.reset();
    EXPECT_THROW(rs->AddNew(), DbError);
    EXPECT_THROW(rs->MoveNext(), DbError);
}

TEST_F(RecordsetTest, RolledBackTransactionLeavesNoRows)
{
    db->BeginTransaction();
    EXPECT_TRUE(db->inTransaction());
    // Execute returns the number of rows changed: two fixture summits score 10 points.
    EXPECT_EQ(db->Execute(QStringLiteral("DELETE FROM SUMMITS WHERE POINTS = ?"), {10}), 2);
    db->Rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM SUMMITS")), 3);
}

} // namespace
