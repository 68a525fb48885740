// SPDX-License-Identifier: GPL-3.0-or-later
// A ranking kept as plain rows: the order of the list grids' sort (stable,
// numbers as the cells show them) and the TSV written straight from the
// rows, byte for byte what the listed summits give.
#include "core/lists/ranking.h"
#include "core/lists/sortedrows.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velk;

namespace {

// A row with the key in `column`; the reference tells the rows apart.
Utf8Row RowWithKey(const std::string &reference, const std::string &key, int column)
{
    Utf8Row row{" ", reference, "Name", "1.000", "2", "2.0000000"};
    row[size_t(column)] = key;
    return row;
}

struct OrderCase {
    const char *name;
    ListOrder order;
    std::vector<std::string> keys;
};

class SortedRowsOrder : public ::testing::TestWithParam<OrderCase> {};

// The rows come out in the order the grids' sort of the same cells gives,
// equal keys in the order they were added.
TEST_P(SortedRowsOrder, IsTheGridsOrder)
{
    const OrderCase &c = GetParam();
    SortedRows rows(c.order);
    std::vector<std::string_view> keys;
    for (size_t i = 0; i < c.keys.size(); ++i) {
        const std::string reference = "R" + std::to_string(i);
        rows.add(RowWithKey(reference, c.keys[i], c.order.column));
        keys.push_back(c.keys[i]);
    }
    rows.sort();
    const std::vector<uint32_t> expected = SortedKeyOrder(keys, c.order.kind, c.order.order);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows.row(i)[1], "R" + std::to_string(expected[i])) << "place " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SortedRowsOrder,
    ::testing::Values(
        OrderCase{"RunQuery",
                  kRunQueryOrder,
                  {"1.5000000", "\u221E", "0.0000000", "1.5000000", "12.0000000", "-3.0000000",
                   "1.5000000", "0.2500000", "\u221E", "-0.0000000", "2.5000000"}},
        OrderCase{"Neighbours",
                  kNeighboursOrder,
                  {"3.250", "0.000", "3.250", "10.500", "1.000", "0.000", "3.250"}},
        OrderCase{"GenericMixesNumbersAndTexts",
                  ListOrder{2, SortKind::Generic, Qt::AscendingOrder},
                  {"Beta", "10", "alpha", "9", "Beta", "", "10"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SortedRows, KeepsLongAndEmptyCellsWhole)
{
    SortedRows rows(kRunQueryOrder);
    const std::string longName(70000, 'x');
    rows.add(Utf8Row{" ", "G/LD-001", longName, "", "0", "1.0000000"});
    rows.add(Utf8Row{" ", "", "", "", "", ""});
    rows.sort();
    EXPECT_EQ(rows.row(0)[2], longName);
    EXPECT_EQ(rows.row(0)[3], "");
    EXPECT_EQ(rows.row(1)[1], "");
    rows.truncate(1);
    EXPECT_EQ(rows.size(), 1u);
}

// Names as a database may hold them: accents, wide characters, a byte that
// is no UTF-8, a TAB and a line break, a byte-order mark.
TEST(PlainList, TsvIsTheListedSummitsTsv)
{
    const std::vector<std::string> names = {
        "Ben Nevis",  "Mynydd Moel \xC3\xA9t\xC3\xA9", "\xE5\xAF\x8C\xE5\xA3\xAB\xE5\xB1\xB1",
        "Bad \xFF byte", "Tab\there", "Line\nbreak", "\xEF\xBB\xBF" "Marked", ""};
    for (const ListHeader &header : {RunQueryListHeader(false), NeighboursListHeader(true)}) {
        const bool numbered = header.columns.front().field == ListField::Position;
        PlainRankedList list(numbered ? kRunQueryOrder : kNeighboursOrder);
        list.header = header;
        list.header.title = QStringLiteral("Title");
        list.numbered = numbered;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string reference = "G/LD-00" + std::to_string(i);
            list.rows.add(Utf8Row{numbered ? " " : reference, numbered ? reference : names[i],
                                  numbered ? names[i] : "950", "1.500", "6", "4.0000000"});
        }
        list.rows.sort();

        QBuffer plain, listed;
        plain.open(QIODevice::WriteOnly);
        listed.open(QIODevice::WriteOnly);
        const ListWriteResult written = WritePlainList(plain, ListFormat::Tsv, list);
        WriteList(listed, ListFormat::Tsv, list.header, ListedRows(list));
        EXPECT_TRUE(written.ok);
        EXPECT_EQ(written.written, int(names.size()));
        EXPECT_EQ(plain.data(), listed.data());
    }
}

} // namespace
