// Record sets: reading rows by the names the windows use, moving, and
// adding, changing and deleting rows through a one-table set.
#include "store/database.h"
#include "support/fixture_db.h"
#include "support/temp_workdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using velk::Database;
using velk::DbError;
using velk::Recordset;

// Builds velk.mdb with one association, three summits and two activations, then opens it through
// Database for each test.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::MakeDatabase(
            QStringLiteral("velk.mdb"),
            {QStringLiteral("INSERT INTO ASSOCIATIONS VALUES ('GW', 'Wales', '2000-12-01', '2000-02-28', 600)"),
             QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION)"
                            " VALUES ('GW/NW-001', 'Yr Wyddfa', 1085, 'SH609543', 10, 'GW')"),
             QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION)"
                            " VALUES ('GW/NW-002', 'Carnedd Llewelyn', 1064, 'SH683644', 10, 'GW')"),
             QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION)"
                            " VALUES ('GW/SW-001', 'Pen y Fan', 886, 'SO012215', 8, 'GW')"),
             QStringLiteral("INSERT INTO ACTIVATIONS VALUES ('GW/NW-001', '2004-03-05')"),
             QStringLiteral("INSERT INTO ACTIVATIONS VALUES ('GW/NW-002', '2003-07-01')")});
        // db is a unique_ptr, so one test can reset it while a record set still exists.
        db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    }

    // Counts the rows of a bare table name or a SELECT, with optional bound parameters.
    int count(const QString &sql, const QVariantList &params = {})
    {
        return db->OpenRecordset(sql, params)->RecordCount();
    }

    // dir is declared before db, so db is destroyed first and the connection closes before dir
    // goes.
    velk::test::TempWorkDir dir;
    std::unique_ptr<Database> db;
};

// A statement or bare table name, its bound parameters, the row count expected, and the value
// expected in the named field of the first row.
struct ReadCase {
    const char *sql;
    QVariantList params;
    int rows;
    const char *field;     // read from the first row
    QVariant firstValue;
};

// Lets gtest print a failing case as its SQL text alone.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.sql; }

class RecordsetRead : public RecordsetTest, public ::testing::WithParamInterface<ReadCase> {};

// Field names are given in a case that differs from the schema's, and must still be found.
TEST_P(RecordsetRead, FindsTablesAndFieldsWithoutRegardToCase)
{
    const ReadCase &c = GetParam();
    auto rs = db->OpenRecordset(QString::fromLatin1(c.sql), c.params);
    ASSERT_EQ(rs->RecordCount(), c.rows);
    rs->MoveFirst();
    EXPECT_EQ(rs->Field(QString::fromLatin1(c.field)), c.firstValue);
}

// A bare table name, in any case or in brackets, opens the whole table. Integer columns read back
// as qint64. Ordered by DATE_ACTIVATED, '2003-07-01' comes before '2004-03-05', so GW/NW-002 is
// first. Ordered by ALT, 886 puts Pen y Fan first.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsetRead,
    ::testing::Values(
        ReadCase{"SUMMITS", {}, 3, "reference", QStringLiteral("GW/NW-001")},
        ReadCase{"summitS", {}, 3, "Alt", qint64(1085)},
        ReadCase{"[ACTIVATIONS]", {}, 2, "date_ACTIVATED", QStringLiteral("2004-03-05")},
        ReadCase{"SELECT REFERENCE, date_activated from activations"
                 " WHERE ActivaTIONS.reference = ?",
                 {QStringLiteral("GW/NW-002")}, 1, "DATE_ACTIVATED", QStringLiteral("2003-07-01")},
        ReadCase{"select [REFERENCE],[DATE_ACTIVATED] from [ACTIVATIONS] Order by [DATE_ACTIVATED]",
                 {}, 2, "reference", QStringLiteral("GW/NW-002")},
        ReadCase{"SELECT REFERENCE,summits.NAME,LOCATION,POINTS,ALT,BONUS_START,BONUS_END,"
                 "BONUS_HEIGHT,out_of_bounds FROM SUMMITS, ASSOCIATIONS"
                 " WHERE ASSOCIATIONS.ASSOCIATION = SUMMITS.ASSOCIATION ORDER BY ALT",
                 {}, 3, "Name", QStringLiteral("Pen y Fan")},
        ReadCase{"SELECT reference,name,location, points, alt from summitS where reference = ?",
                 {QStringLiteral("GW/SW-001")}, 1, "LOCATION", QStringLiteral("SO012215")}));

// The set is read without MoveFirst because it opens on its first row. Unset columns read as null
// in every accessor: IsNull is true, Field is a null QVariant, Text is an empty QString and
// DateField is an invalid QDate. An unknown field name throws instead.
TEST_F(RecordsetTest, EmptyValuesAreNull)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS WHERE REFERENCE = ?"),
                                {QStringLiteral("GW/NW-001")});
    EXPECT_TRUE(rs->IsNull(QStringLiteral("out_of_bounds")));
    EXPECT_TRUE(rs->Field(QStringLiteral("ACTIVATED_WHEN")).isNull());
    EXPECT_EQ(rs->Text(QStringLiteral("ACTIVATED_BY")), QString());
    EXPECT_FALSE(rs->DateField(QStringLiteral("ACTIVATED_WHEN")).isValid());
    EXPECT_THROW(rs->Field(QStringLiteral("NO_SUCH_FIELD")), DbError);
}

// An empty set is at both Bof and Eof, with position -1. Every move, read and bookmark throws
// DbError.
TEST_F(RecordsetTest, EmptySetHasNoCurrentRowAndRefusesToMove)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS WHERE REFERENCE = ?"),
                                {QStringLiteral("XX/YY-001")});
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_THROW(rs->MoveFirst(), DbError);
    EXPECT_THROW(rs->MoveLast(), DbError);
    EXPECT_THROW(rs->MoveNext(), DbError);
    EXPECT_THROW(rs->Field(QStringLiteral("NAME")), DbError);
    EXPECT_THROW(rs->Bookmark(), DbError);
}

// Positions count from zero, so the last of three rows is 2. Past the end, the position is -1,
// reads and MoveNext throw, and MovePrevious returns to the last row.
TEST_F(RecordsetTest, MovesThroughTheRowsToEof)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY REFERENCE"));
    ASSERT_EQ(rs->RecordCount(), 3);
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->MoveFirst();
    QStringList seen;
    while (!rs->Eof()) {
        seen << rs->Text(QStringLiteral("reference"));
        rs->MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{"GW/NW-001", "GW/NW-002", "GW/SW-001"}));
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_THROW(rs->Field(QStringLiteral("reference")), DbError);
    EXPECT_THROW(rs->MoveNext(), DbError);
    rs->MovePrevious();
    EXPECT_EQ(rs->Text(QStringLiteral("reference")), QStringLiteral("GW/SW-001"));
}

// The activation flagging: delete every row for the reference and date, then
// add one, through the same set.
TEST_F(RecordsetTest, FlaggingTwiceLeavesOneActivation)
{
    // Round two finds the row that round one added, deletes it and adds it again, so the table
    // ends with one activation for that reference and date.
    for (int round = 0; round < 2; ++round) {
        auto rs = db->OpenRecordset(
            QStringLiteral("select * from activations where reference = ? and date_activated = ?"),
            {QStringLiteral("GW/SW-001"), QDate(2005, 1, 5)});
        // MoveFirst throws on an empty set, so it is only called when there are rows.
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            // After Delete there is no current row (see DeleteLeavesNoCurrentRowUntilTheNextMove),
            // so MoveNext steps to the row after the deleted one until Eof.
            while (!rs->Eof()) {
                rs->Delete();
                rs->MoveNext();
            }
        }
        EXPECT_EQ(rs->RecordCount(), 0);
        rs->AddNew();
        rs->SetField(QStringLiteral("reference"), QStringLiteral("GW/SW-001"));
        // The date is given as "05-Jan-2005" text but reads back as "2005-01-05", so round two's
        // query, bound with QDate(2005, 1, 5), matches the row that round one stored.
        rs->SetField(QStringLiteral("date_activated"), QStringLiteral("05-Jan-2005"));
        rs->Update();
        EXPECT_GT(rs->LastModified(), 0);
        rs->Close();
    }
    auto check = db->OpenRecordset(QStringLiteral("SELECT * FROM ACTIVATIONS WHERE REFERENCE = ?"),
                                   {QStringLiteral("GW/SW-001")});
    ASSERT_EQ(check->RecordCount(), 1);
    EXPECT_EQ(check->Text(QStringLiteral("DATE_ACTIVATED")), QStringLiteral("2005-01-05"));
    EXPECT_EQ(check->DateField(QStringLiteral("DATE_ACTIVATED")), QDate(2005, 1, 5));
    // Two rows from the fixture plus the one kept here make three.
    EXPECT_EQ(count(QStringLiteral("ACTIVATIONS")), 3);
}

TEST_F(RecordsetTest, AddedRowCanBeFoundByLastModified)
{
    auto rs = db->OpenRecordset(QStringLiteral("select * from [ASSOCIATIONS] Order by [ASSOCIATION]"));
    rs->MoveFirst();
    rs->AddNew();
    // The row being added has no position until Update saves it.
    EXPECT_EQ(rs->AbsolutePosition(), -1);  // a new, unsaved row
    rs->SetField(QStringLiteral("ASSOCIATION"), QStringLiteral("G"));
    rs->SetField(QStringLiteral("name"), QStringLiteral("England"));
    rs->SetField(QStringLiteral("BONUS_HEIGHT"), QStringLiteral("500"));
    EXPECT_EQ(rs->Field(QStringLiteral("NAME")), QStringLiteral("England"));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 2);
    // Update leaves the set on the row that was current before AddNew.
    EXPECT_EQ(rs->Text(QStringLiteral("ASSOCIATION")), QStringLiteral("GW"));  // still where it was

    // Bookmarking to LastModified reaches the new row at position 1. The added row sits after GW
    // even though "G" sorts first under the Order by. The "500" text reads back as qint64 500.
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Bookmark(), rs->LastModified());
    EXPECT_EQ(rs->Text(QStringLiteral("name")), QStringLiteral("England"));
    EXPECT_EQ(rs->Field(QStringLiteral("bonus_height")), qint64(500));
    // A bookmark that matches no row is refused.
    EXPECT_THROW(rs->SetBookmark(-42), DbError);
}

// The query has no ORDER BY, and the count check confirms that the second row reached is
// GW/NW-002. The double 1065.0 is stored and reads back as qint64 1065. LastModified equals the
// bookmark taken before Edit.
TEST_F(RecordsetTest, EditChangesTheCurrentRowOnly)
{
    auto rs = db->OpenRecordset(QStringLiteral(
        "select [REFERENCE],[NAME],[ALT],[OUT_OF_BOUNDS] from [SUMMITS]"));
    rs->MoveFirst();
    rs->MoveNext();
    const qint64 mark = rs->Bookmark();
    rs->Edit();
    rs->SetField(QStringLiteral("out_of_bounds"), QStringLiteral("Y"));
    rs->SetField(QStringLiteral("ALT"), 1065.0);
    rs->Update();
    EXPECT_EQ(rs->LastModified(), mark);
    EXPECT_EQ(rs->Field(QStringLiteral("ALT")), qint64(1065));
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM SUMMITS WHERE OUT_OF_BOUNDS = 'Y'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM SUMMITS WHERE REFERENCE = 'GW/NW-002' AND ALT = 1065")), 1);

    // CancelUpdate discards the pending SetField. A later Update throws because no edit or add is
    // pending.
    rs->Edit();
    rs->SetField(QStringLiteral("NAME"), QStringLiteral("changed"));
    rs->CancelUpdate();
    EXPECT_EQ(rs->Text(QStringLiteral("NAME")), QStringLiteral("Carnedd Llewelyn"));
    EXPECT_THROW(rs->Update(), DbError);  // nothing being added or edited
}

// Deleting the middle of three rows leaves two rows and no current row, and a second Delete
// throws. The next MoveNext lands on GW/SW-001.
TEST_F(RecordsetTest, DeleteLeavesNoCurrentRowUntilTheNextMove)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS ORDER BY REFERENCE"));
    rs->MoveFirst();
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_THROW(rs->Field(QStringLiteral("NAME")), DbError);
    EXPECT_THROW(rs->Delete(), DbError);
    rs->MoveNext();
    EXPECT_EQ(rs->Text(QStringLiteral("REFERENCE")), QStringLiteral("GW/SW-001"));

    // With GW/SW-001 gone too, MoveLast finds GW/NW-001, the only row left, and the table holds
    // one row.
    rs->Delete();  // the last row: the next move passes the end
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    rs->MoveLast();
    EXPECT_EQ(rs->Text(QStringLiteral("REFERENCE")), QStringLiteral("GW/NW-001"));
    EXPECT_EQ(count(QStringLiteral("SUMMITS")), 1);
}

// A join, an aggregate and a DISTINCT are not one-table sets, so AddNew and Delete throw on each
// of them. The table keeps its three rows.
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
    EXPECT_EQ(count(QStringLiteral("SUMMITS")), 3);
}

// SetField throws before AddNew or Edit, and throws for a field the table lacks even after AddNew.
TEST_F(RecordsetTest, UnknownFieldAndMissingAddNewAreRefused)
{
    auto rs = db->OpenRecordset(QStringLiteral("ACTIVATIONS"));
    EXPECT_THROW(rs->SetField(QStringLiteral("REFERENCE"), QStringLiteral("GW/NW-001")), DbError);
    rs->AddNew();
    EXPECT_THROW(rs->SetField(QStringLiteral("WHO"), QStringLiteral("me")), DbError);
}

// A reference and a name holding quotes and SQL text are stored exactly as given, and the table
// still exists with four rows, which shows the values were bound.
TEST_F(RecordsetTest, ValuesWithApostrophesAreBoundNotSpliced)
{
    const QString name = QStringLiteral("Pen y Fan's top'; DROP TABLE SUMMITS; --");
    auto rs = db->OpenRecordset(QStringLiteral("SUMMITS"));
    rs->AddNew();
    rs->SetField(QStringLiteral("REFERENCE"), QStringLiteral("GW/SW-0'2"));
    rs->SetField(QStringLiteral("NAME"), name);
    rs->Update();
    auto found = db->OpenRecordset(QStringLiteral("SELECT NAME FROM SUMMITS WHERE REFERENCE = ?"),
                                   {QStringLiteral("GW/SW-0'2")});
    ASSERT_EQ(found->RecordCount(), 1);
    EXPECT_EQ(found->Text(QStringLiteral("name")), name);
    EXPECT_EQ(count(QStringLiteral("SUMMITS")), 4);
}

// A text with a ? but no parameter, parameters for a text with no ?, and two statements in one
// text all throw. No row is deleted.
TEST_F(RecordsetTest, ParameterCountMustMatch)
{
    EXPECT_THROW(db->OpenRecordset(QStringLiteral("SELECT * FROM SUMMITS WHERE REFERENCE = ?")), DbError);
    EXPECT_THROW(db->Execute(QStringLiteral("DELETE FROM SUMMITS"), {1}), DbError);
    EXPECT_THROW(db->Execute(QStringLiteral("DELETE FROM SUMMITS; DELETE FROM REGIONS")), DbError);
    EXPECT_EQ(count(QStringLiteral("SUMMITS")), 3);
}

// Sets remember how a text reads its table; a table changed by another
// connection must be read afresh.
TEST_F(RecordsetTest, TableChangedElsewhereIsReadAfresh)
{
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SUMMITS"))->fieldNames().size(), 10);
    sqlite3 *other = nullptr;
    // Opening READWRITE without SQLITE_OPEN_CREATE fails rather than creating the file if it were
    // missing.
    ASSERT_EQ(sqlite3_open_v2("velk.mdb", &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE SUMMITS ADD COLUMN HEIGHT_FT INTEGER", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    auto rs = db->OpenRecordset(QStringLiteral("SUMMITS"));
    ASSERT_EQ(rs->fieldNames().size(), 11);
    rs->MoveFirst();
    rs->Edit();
    rs->SetField(QStringLiteral("height_ft"), QStringLiteral("3560"));
    rs->Update();
    EXPECT_EQ(rs->Field(QStringLiteral("HEIGHT_FT")), qint64(3560));
}

// After the Database is destroyed, operations on a set that outlived it throw DbError.
TEST_F(RecordsetTest, SetOutlivingItsDatabaseFailsCleanly)
{
    auto rs = db->OpenRecordset(QStringLiteral("SUMMITS"));
    db.reset();
    EXPECT_THROW(rs->AddNew(), DbError);
    EXPECT_THROW(rs->MoveNext(), DbError);
}

// Execute returns the number of rows changed: two summits have 10 points. After Rollback, all
// three summits are back.
TEST_F(RecordsetTest, RolledBackTransactionLeavesNoRows)
{
    db->BeginTransaction();
    EXPECT_TRUE(db->inTransaction());
    EXPECT_EQ(db->Execute(QStringLiteral("DELETE FROM SUMMITS WHERE POINTS = ?"), {10}), 2);
    db->Rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(QStringLiteral("SUMMITS")), 3);
}

} // namespace
