// SPDX-License-Identifier: GPL-3.0-or-later
// Rows read in full: which statements read one table (and so carry each
// row's rowid), tables and fields named without regard to case; and single
// rows written back by rowid, also where the table holds identical rows.
#include "core/store/database.h"
#include "core/store/tablerows.h"
#include "support/fixture_db.h"
#include "wales_fixture.h"

#include <gtest/gtest.h>

namespace {

using velk::Database;
using velk::TableRows;

using TableRowsTest = velk::test::WalesDatabaseTest;

struct ReadCase {
    const char *sql;
    QVariantList params;
    int rows;
    const char *table;     // "" when the rows cannot be changed
    const char *field;     // read from the first row, named in any letter case
    QVariant firstValue;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.sql; }

class TableRowsRead : public TableRowsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TableRowsRead, FindsTablesAndFieldsWithoutRegardToCase)
{
    const ReadCase &c = GetParam();
    const TableRows rows = velk::ReadTableRows(*db, QString::fromLatin1(c.sql), c.params);
    ASSERT_EQ(int(rows.rows.size()), c.rows);
    EXPECT_EQ(rows.table, QLatin1String(c.table));
    EXPECT_EQ(rows.rowids.size(), rows.table.isEmpty() ? 0u : rows.rows.size());
    int field = -1;
    for (int i = 0; i < rows.fields.size(); ++i)
        if (rows.fields.at(i).compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            field = i;
    ASSERT_GE(field, 0) << c.field;
    EXPECT_EQ(rows.rows.front().at(field), c.firstValue);
    if (!rows.table.isEmpty()) {
        EXPECT_GE(rows.fieldColumn.at(size_t(field)), 0);  // a column of the table
    }

    // Read by rowid, the same set gives the same rows in the same order,
    // each row's values whichever order its rowid is asked in.
    const std::optional<velk::TableRowIds> ids =
        velk::ReadTableRowIds(*db, QString::fromLatin1(c.sql), c.params);
    ASSERT_EQ(ids.has_value(), !rows.table.isEmpty());
    if (!ids)
        return;
    EXPECT_EQ(ids->table, rows.table);
    EXPECT_EQ(ids->fields, rows.fields);
    EXPECT_EQ(ids->rowids, rows.rowids);
    std::vector<qint64> backwards(ids->rowids.rbegin(), ids->rowids.rend());
    const auto values = velk::ReadRowsByRowid(*db, *ids, backwards);
    ASSERT_EQ(values.size(), rows.rows.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(values[i].has_value());
        EXPECT_EQ(*values[i], rows.rows[rows.rows.size() - 1 - i]);
    }
}

// Rows gone since the rowids were read come back empty; the others still
// come, also from a statement with a filter and a table alias.
TEST_F(TableRowsTest, RowsGoneSinceTheRowidsWereReadComeBackEmpty)
{
    const auto ids = velk::ReadTableRowIds(
        *db, QStringLiteral("select s.NAME, alt from SUMMITS as s where s.ALT > ? order by ALT"),
        {900});
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(ids->rowids.size(), 2u);
    db->Execute(QStringLiteral("DELETE FROM SUMMITS WHERE NAME = 'Carnedd Llewelyn'"));
    db->Execute(QStringLiteral("UPDATE SUMMITS SET ALT = 100 WHERE NAME = 'Yr Wyddfa'"));
    const auto values = velk::ReadRowsByRowid(*db, *ids, ids->rowids);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FALSE(values[0].has_value());  // Carnedd Llewelyn, 1064 m, came first
    ASSERT_TRUE(values[1].has_value());
    // The filter chose the rows when the set was opened; a row read later
    // shows what it holds now.
    EXPECT_EQ(*values[1], QVector<QVariant>({QStringLiteral("Yr Wyddfa"), qint64(100)}));
    EXPECT_TRUE(velk::ReadRowsByRowid(*db, *ids, {}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableRowsRead,
    ::testing::Values(
        ReadCase{"SELECT REFERENCE, date_activated from activations"
                 " WHERE ActivaTIONS.reference = ?",
                 {QStringLiteral("GW/NW-002")}, 1, "ACTIVATIONS", "DATE_ACTIVATED",
                 QStringLiteral("2003-07-01")},
        ReadCase{"select [REFERENCE],[DATE_ACTIVATED] from [ACTIVATIONS] Order by [DATE_ACTIVATED]",
                 {}, 2, "ACTIVATIONS", "reference", QStringLiteral("GW/NW-002")},
        ReadCase{"select * from summitS s where s.ALT > ? order by alt", {900}, 2, "SUMMITS", "Alt",
                 qint64(1064)},
        ReadCase{"SELECT REFERENCE,summits.NAME,LOCATION,POINTS,ALT,BONUS_START,BONUS_END,"
                 "BONUS_HEIGHT,out_of_bounds FROM SUMMITS, ASSOCIATIONS"
                 " WHERE ASSOCIATIONS.ASSOCIATION = SUMMITS.ASSOCIATION ORDER BY ALT",
                 {}, 3, "", "Name", QStringLiteral("Pen y Fan")},
        ReadCase{"SELECT reference,name,location, points, alt from summitS where reference = ?",
                 {QStringLiteral("GW/SW-001")}, 1, "SUMMITS", "LOCATION", QStringLiteral("SO012215")},
        ReadCase{"SELECT count(*) AS n FROM SUMMITS", {}, 1, "", "N", qint64(3)},
        ReadCase{"SELECT DISTINCT ASSOCIATION FROM SUMMITS", {}, 1, "", "association",
                 QStringLiteral("GW")},
        ReadCase{"SELECT ASSOCIATION FROM SUMMITS GROUP BY ASSOCIATION", {}, 1, "", "association",
                 QStringLiteral("GW")},
        ReadCase{"SELECT * FROM SUMMITS WHERE OUT_OF_BOUNDS IS NULL AND REFERENCE = ?",
                 {QStringLiteral("GW/NW-001")}, 1, "SUMMITS", "out_of_bounds", QVariant()}));

// A whole table comes in the order its rows are stored, as read in full,
// also where an index on the reference would give another order.
TEST_F(TableRowsTest, AWholeTableComesInItsStoredOrder)
{
    db->Execute(QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME) VALUES ('GW/AA-001', 'Last')"));
    for (const char *sql : {"select [REFERENCE],[NAME],[LATITUDE],[LONGITUDE] from [SUMMITS]",
                            "select * from SUMMITS"}) {
        SCOPED_TRACE(sql);
        const auto ids = velk::ReadTableRowIds(*db, QString::fromLatin1(sql));
        ASSERT_TRUE(ids.has_value());
        EXPECT_EQ(ids->rowids, std::vector<qint64>({1, 2, 3, 4}));
        EXPECT_EQ(ids->rowids, velk::ReadTableRows(*db, QString::fromLatin1(sql)).rowids);
    }
}

// The tables have no key: two identical rows are told apart by rowid alone.
TEST_F(TableRowsTest, WritesTouchTheOneRowNamedByItsRowid)
{
    const QString table = QStringLiteral("ACTIVATIONS");
    const QStringList columns{QStringLiteral("REFERENCE"), QStringLiteral("DATE_ACTIVATED")};
    const QVariantList twin{QStringLiteral("GW/SW-001"), QStringLiteral("2005-01-05")};
    const qint64 first = velk::InsertRow(*db, table, columns, twin);
    const qint64 second = velk::InsertRow(*db, table, columns, twin);
    ASSERT_NE(first, second);

    EXPECT_EQ(velk::UpdateRow(*db, table, second, {QStringLiteral("DATE_ACTIVATED")},
                              {QStringLiteral("2006-02-14")}),
              1);
    EXPECT_EQ(velk::ReadRow(*db, table, first, columns), QVector<QVariant>(twin.begin(), twin.end()));
    EXPECT_EQ(velk::ReadRow(*db, table, second, {QStringLiteral("DATE_ACTIVATED")}),
              QVector<QVariant>{QStringLiteral("2006-02-14")});

    velk::DeleteRow(*db, table, first);
    EXPECT_FALSE(velk::ReadRow(*db, table, first, columns).has_value());
    EXPECT_EQ(velk::UpdateRow(*db, table, first, {QStringLiteral("REFERENCE")}, {QStringLiteral("x")}),
              0);
    EXPECT_TRUE(velk::ReadRow(*db, table, second, columns).has_value());

    // A row with no value given takes the defaults.
    const qint64 empty = velk::InsertRow(*db, table, {}, {});
    EXPECT_EQ(velk::ReadRow(*db, table, empty, columns), QVector<QVariant>(2));
}

} // namespace
