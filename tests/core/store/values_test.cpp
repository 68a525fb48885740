// SPDX-License-Identifier: GPL-3.0-or-later
// Values going into the database: conversion to the field's type, the
// engine's own checks, a second connection, and the table counts.
#include "core/store/counts.h"
#include "core/store/database.h"
#include "core/store/statement.h"
#include "support/fixture_db.h"
#include "support/temp_workdir.h"

#include <gtest/gtest.h>

namespace {

using velk::Database;
using velk::DbError;

// Each test works on a fresh, empty database file, created by MakeDatabase in a temporary working
// directory and opened by relative name.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
        db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    }

    // dir is declared before db, so db is destroyed, closing the file, before the directory goes.
    velk::test::TempWorkDir dir;
    std::unique_ptr<Database> db;
};

// One SetField case: the table and field, the value given, and either the value read back or a
// refusal.
struct Conversion {
    const char *table;
    const char *field;
    QVariant input;
    QVariant stored;  // null: refused when `refused`, else stored as null
    bool refused;
};

void PrintTo(const Conversion &c, std::ostream *os)
{
    *os << c.field << " <- " << c.input.toString().toStdString();
}

class SetFieldConversion : public StoreTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(SetFieldConversion, ConvertsToTheFieldsTypeOrRefuses)
{
    const Conversion &c = GetParam();
    const QString field = QString::fromLatin1(c.field);
    const QString all = QStringLiteral("SELECT * FROM ") + QLatin1String(c.table);
    auto rs = db->OpenRecordset(all);
    rs->AddNew();
    // A refused value must throw a DbError whose message contains the field as spelled in the
    // case. The pending row must not count.
    if (c.refused) {
        try {
            rs->SetField(field, c.input);
            FAIL() << "accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(field)) << e.what();
        }
        EXPECT_EQ(rs->RecordCount(), 0);
        return;
    }
    rs->SetField(field, c.input);
    rs->Update();
    // The table is empty at the start, so the single row read back is the one just added.
    const velk::test::QueryRows back = velk::test::Query(*db, all);
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(back.value(0, field), c.stored);
}

// Dates are accepted as dd-Mon-yyyy, as dd/mm/yyyy with the day first, as ISO text or as a QDate,
// and are stored as ISO text. 31 Feb, words and a bare number are refused, and null stays null.
// Integer fields take digits as text, trimmed of spaces, or a whole double. In an integer field
// the empty text becomes null, while words or a date are refused. ACTIVATED_WHEN and LOCATION keep
// text as written, with a QDate turned into ISO text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetFieldConversion,
    ::testing::Values(
        Conversion{"ACTIVATIONS", "DATE_ACTIVATED", QStringLiteral("05-Jan-2005"), QStringLiteral("2005-01-05"), false},
        Conversion{"ACTIVATIONS", "date_activated", QStringLiteral("05/01/2005"), QStringLiteral("2005-01-05"), false},
        Conversion{"ACTIVATIONS", "DATE_ACTIVATED", QStringLiteral("2005-01-05"), QStringLiteral("2005-01-05"), false},
        Conversion{"ACTIVATIONS", "DATE_ACTIVATED", QDate(2004, 2, 29), QStringLiteral("2004-02-29"), false},
        Conversion{"ACTIVATIONS", "DATE_ACTIVATED", QVariant(), QVariant(), false},
        Conversion{"ACTIVATIONS", "DATE_ACTIVATED", QStringLiteral("31-Feb-2004"), QVariant(), true},
        Conversion{"ACTIVATIONS", "DATE_ACTIVATED", QStringLiteral("abc"), QVariant(), true},
        Conversion{"ACTIVATIONS", "DATE_ACTIVATED", 38357, QVariant(), true},
        Conversion{"ASSOCIATIONS", "BONUS_START", QStringLiteral("01-dec-2000"), QStringLiteral("2000-12-01"), false},
        Conversion{"SUMMITS", "ALT", QStringLiteral("1085"), qint64(1085), false},
        Conversion{"SUMMITS", "alt", 1085.0, qint64(1085), false},
        Conversion{"SUMMITS", "POINTS", QStringLiteral(" 10 "), qint64(10), false},
        Conversion{"SUMMITS", "ACTIVATIONS", 12, qint64(12), false},
        Conversion{"SUMMITS", "ALT", QStringLiteral(""), QVariant(), false},
        Conversion{"SUMMITS", "ALT", QStringLiteral("abc"), QVariant(), true},
        Conversion{"SUMMITS", "POINTS", QDate(2005, 1, 5), QVariant(), true},
        Conversion{"SUMMITS", "ACTIVATED_WHEN", QDate(2005, 1, 5), QStringLiteral("2005-01-05"), false},
        Conversion{"SUMMITS", "ACTIVATED_WHEN", QStringLiteral("last year"), QStringLiteral("last year"), false},
        Conversion{"SUMMITS", "LOCATION", QStringLiteral("SH609543"), QStringLiteral("SH609543"), false}));

// One Execute case: the statement and its values, plus the name of the engine check that must
// appear in the error, or nullptr when the row must go in.
struct CheckCase {
    const char *what;
    const char *sql;
    QVariantList params;
    const char *constraint;  // nullptr: accepted
};

void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.what; }

class EngineChecks : public StoreTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(EngineChecks, RefuseValuesThatDoNotFit)
{
    const CheckCase &c = GetParam();
    if (!c.constraint) {
        // An accepted statement inserts exactly one row.
        EXPECT_EQ(db->Execute(QString::fromLatin1(c.sql), c.params), 1);
        return;
    }
    try {
        db->Execute(QString::fromLatin1(c.sql), c.params);
        FAIL() << "accepted";
    } catch (const DbError &e) {
        // Only a substring is compared, so the rest of the engine's wording is free.
        EXPECT_NE(std::string(e.what()).find(c.constraint), std::string::npos) << e.what();
    }
}

// Execute binds values without SetField's conversion, so the engine checks alone decide. Text is
// limited to 4 and 50 characters. Whole numbers are required: the text "12" passes, but 2.5 and
// words fail. Dates must be real ISO days with no time, so 05-Jan-2005, accepted by SetField, is
// refused here.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineChecks,
    ::testing::Values(
        CheckCase{"5-character association", "INSERT INTO ASSOCIATIONS (ASSOCIATION) VALUES (?)",
                  {QStringLiteral("ABCDE")}, "ASSOCIATION_at_most_4_characters"},
        CheckCase{"4-character association", "INSERT INTO ASSOCIATIONS (ASSOCIATION) VALUES (?)",
                  {QStringLiteral("ABCD")}, nullptr},
        CheckCase{"51-character name", "INSERT INTO ASSOCIATIONS (NAME) VALUES (?)",
                  {QString(51, QLatin1Char('n'))}, "NAME_at_most_50_characters"},
        CheckCase{"50-character name", "INSERT INTO ASSOCIATIONS (NAME) VALUES (?)",
                  {QString(50, QLatin1Char('n'))}, nullptr},
        CheckCase{"text in ALT", "INSERT INTO SUMMITS (ALT) VALUES ('abc')", {},
                  "ALT_must_be_a_whole_number"},
        CheckCase{"fraction in POINTS", "INSERT INTO SUMMITS (POINTS) VALUES (2.5)", {},
                  "POINTS_must_be_a_whole_number"},
        CheckCase{"number text in ALT", "INSERT INTO SUMMITS (ALT) VALUES ('12')", {}, nullptr},
        CheckCase{"30 February", "INSERT INTO ACTIVATIONS VALUES ('GW/NW-001', '2005-02-30')", {},
                  "DATE_ACTIVATED_must_be_a_date"},
        CheckCase{"day-month-year text", "INSERT INTO ACTIVATIONS VALUES ('GW/NW-001', '05-Jan-2005')",
                  {}, "DATE_ACTIVATED_must_be_a_date"},
        CheckCase{"date with time", "INSERT INTO ASSOCIATIONS (BONUS_END) VALUES ('2005-01-05 10:00')",
                  {}, "BONUS_END_must_be_a_date"},
        CheckCase{"ISO date", "INSERT INTO ACTIVATIONS VALUES ('GW/NW-001', '2004-02-29')", {},
                  nullptr}));

// SetField does not check the length, so the seven-character association passes it and the engine
// check at Update refuses it. The failed add leaves nothing counted or stored.
TEST_F(StoreTest, CheckFailureThroughAnAddedRowIsAnEngineError)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM ASSOCIATIONS"));
    rs->AddNew();
    rs->SetField(QStringLiteral("ASSOCIATION"), QStringLiteral("TOOLONG"));
    EXPECT_THROW(rs->Update(), DbError);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(velk::test::Query(*db, QStringLiteral("SELECT * FROM ASSOCIATIONS")).rows.empty());
}

// The maintenance forms work on the same file through their own connection
// while the main window's stays open.
TEST_F(StoreTest, SecondConnectionWorksWhileTheFirstIsOpen)
{
    // This is a second Database on the same file. Its insert is seen through the first, and the
    // first's delete is seen through it.
    auto other = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    EXPECT_EQ(other->Execute(QStringLiteral("INSERT INTO ACTIVATIONS VALUES (?, ?)"),
                             {QStringLiteral("GW/NW-001"), QStringLiteral("2005-01-05")}),
              1);

    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM ACTIVATIONS"));
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    rs->Delete();

    EXPECT_TRUE(velk::test::Query(*other, QStringLiteral("SELECT * FROM ACTIVATIONS")).rows.empty());
}

TEST_F(StoreTest, TableCountsOfEmptyAndFilledTables)
{
    velk::TableCounts counts = velk::ReadTableCounts(*db);
    EXPECT_EQ(counts.associations, 0);
    EXPECT_EQ(counts.regions, 0);
    EXPECT_EQ(counts.summits, 0);

    // The counts are plain row counts: a summit whose association has no row and a summit with a
    // null reference both count, giving 4.
    for (const char *sql : {
             "INSERT INTO ASSOCIATIONS (ASSOCIATION) VALUES ('GW')",
             "INSERT INTO REGIONS VALUES ('GW', 'NW', 'North Wales')",
             "INSERT INTO REGIONS VALUES ('GW', 'SW', 'South Wales')",
             "INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('GW/NW-001', 'GW')",
             "INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('GW/NW-002', 'GW')",
             "INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('G/LD-001', 'G')",  // no association row
             "INSERT INTO SUMMITS (REFERENCE) VALUES (NULL)",
         })
        db->Execute(QString::fromLatin1(sql));
    counts = velk::ReadTableCounts(*db);
    EXPECT_EQ(counts.associations, 1);
    EXPECT_EQ(counts.regions, 2);
    EXPECT_EQ(counts.summits, 4);
}

} // namespace

// Texts bound to a statement reach the engine whole, as UTF-8: short and
// long ones, ASCII and not, the empty text (not NULL) and the null QString
// (NULL).
TEST_F(StoreTest, TextsBoundComeBackAsTheyWere)
{
    const QString ascii128(128, QLatin1Char('x'));
    // The lengths sit at 127, 128 and 129 characters; with the final é, 128 characters take 129
    // UTF-8 bytes. The last text holds a character outside the 16-bit range, stored as two QChars.
    const QStringList texts{QString(QLatin1String("")),
                            QStringLiteral("XG/LD-001"),
                            QStringLiteral("Gro\u00DFer Arber \u5BCC\u58EB"),
                            ascii128,
                            ascii128 + QLatin1Char('y'),
                            ascii128.left(127) + QChar(0xE9),
                            QStringLiteral("\U0001F3D4 peak")};
    // One parameter is used twice: ?1 returns the text and typeof(?1) its storage type, so each
    // text is checked both for content and for being bound as text.
    velk::Statement st(*db, "SELECT ?1, typeof(?1)");
    for (const QString &text : texts) {
        // reset lets the one prepared statement run again with a new value.
        st.reset();
        st.bind(1, text);
        ASSERT_TRUE(st.step());
        // An absent text reads as empty, so the typeof check is what tells the empty string from
        // NULL.
        const std::string_view utf8 = st.text(0).value_or(std::string_view());
        EXPECT_EQ(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), text);
        EXPECT_EQ(st.text(1).value_or(std::string_view()), "text") << text.toStdString();
    }
    st.reset();
    // A null QString binds as SQL NULL, unlike the empty one first in the list.
    st.bind(1, QString());
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(1).value_or(std::string_view()), "null");
}
