// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/sortedrows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace velk {

namespace {

// A cell's length before its bytes: seven bits a byte, low bits first, the
// top bit set on every byte but the last. Most cells take one byte.
char *PutLength(char *at, size_t length)
{
    // Seven bits go out per byte while more remain, each marked with the top bit. A length of 300
    // (0x12C) is written as 0xAC (0x80 | 0x2C) and then 0x02.
    while (length >= 0x80) {
        *at++ = char(0x80 | (length & 0x7F));
        length >>= 7;
    }
    *at++ = char(length);
    return at;
}

// Reads back what PutLength wrote, adding each byte's low seven bits at the next shift until a
// byte without the top bit. 0xAC then 0x02 gives 0x2C | 2 << 7 = 300.
const char *GetLength(const char *at, size_t &length)
{
    length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return at;
    }
}

// The most bytes a length can take: (64 + 6) / 7 = 10 for a 64-bit size_t.
constexpr size_t kMaxLengthBytes = (sizeof(size_t) * 8 + 6) / 7;

} // namespace

SortedRows::SortedRows(const ListOrder &order)
    : m_order(order), m_point(LocaleDecimalPointUtf8().toStdString())
{
}

void SortedRows::add(const Utf8Row &row)
{
    size_t needed = 0;
    for (const std::string_view cell : row)
        needed += cell.size() + kMaxLengthBytes;
    const size_t start = m_bytes.size();
    // Each row's start is kept as a uint32_t in the index, so a row may not start beyond its
    // range.
    if (start > std::numeric_limits<uint32_t>::max())
        throw std::length_error("the list is too long to sort");
    char *at = m_bytes.appendUninitialised(needed);
    for (const std::string_view cell : row) {
        at = PutLength(at, cell.size());
        if (!cell.empty())
            std::memcpy(at, cell.data(), cell.size());
        at += cell.size();
    }
    m_bytes.resize(size_t(at - m_bytes.data()));
    ++m_rows;
}

void SortedRows::sort()
{
    // The rows lie one after the other: each row's place and key, in the
    // order they came.
    m_items.clear();
    // One item per row, in the order the rows were added.
    SortItem *item = m_items.appendUninitialised(m_rows);
    const char *at = m_bytes.data();
    const bool numeric = m_order.kind == SortKind::Numeric;
    for (size_t i = 0; i < m_rows; ++i) {
        item[i].row = uint32_t(at - m_bytes.data());
        item[i].key = 0;
        for (size_t c = 0; c < std::tuple_size_v<Utf8Row>; ++c) {
            size_t length = 0;
            at = GetLength(at, length);
            // Only the ordering column gets a key, and only for a numeric order; the generic order
            // leaves every key 0.
            if (numeric && c == size_t(m_order.column))
                item[i].key =
                    NumericSortKey(std::string_view(at, length), m_point, m_order.order);
            at += length;
        }
    }
    if (numeric) {
        PodBuffer<SortItem> spare;
        RadixSort(m_items, spare);
        return;
    }
    // The generic order compares the texts themselves.
    std::vector<std::string_view> cells(m_rows);
    for (size_t i = 0; i < m_rows; ++i)
        cells[i] = row(i)[size_t(m_order.column)];
    std::vector<uint32_t> order(m_rows);
    GenericSortOrder(cells.data(), uint32_t(m_rows), m_point, m_order.order, order.data());
    PodBuffer<SortItem> sorted;
    SortItem *to = sorted.appendUninitialised(m_rows);
    for (size_t i = 0; i < m_rows; ++i)
        to[i] = m_items[order[i]];
    m_items.swap(sorted);
}

void SortedRows::truncate(size_t rows)
{
    // Only shrinks. Before a sort m_items may hold fewer items than m_rows, hence the min.
    if (rows < m_rows) {
        m_rows = rows;
        m_items.resize(std::min(rows, m_items.size()));
    }
}

// Reads through m_items, so the place is a place in the sorted order.
Utf8Row SortedRows::row(size_t place) const
{
    Utf8Row cells;
    const char *at = m_bytes.data() + m_items[place].row;
    for (std::string_view &cell : cells) {
        size_t length = 0;
        at = GetLength(at, length);
        cell = std::string_view(at, length);
        at += length;
    }
    return cells;
}

} // namespace velk
