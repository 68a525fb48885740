// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/sortedrows.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace velk {

namespace {

// A cell's length before its bytes: seven bits a byte, low bits first, the
// top bit set on every byte but the last. Most cells take one byte.
char *PutLength(char *at, size_t length)
{
    while (length >= 0x80) {
        *at++ = char(0x80 | (length & 0x7F));
        length >>= 7;
    }
    *at++ = char(length);
    return at;
}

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
    const uint64_t key = m_order.kind == SortKind::Numeric
                             ? NumericSortKey(row[size_t(m_order.column)], m_point, m_order.order)
                             : 0;
    *m_items.appendUninitialised(1) = SortItem{key, uint32_t(start)};
}

void SortedRows::sort()
{
    if (m_order.kind == SortKind::Numeric) {
        PodBuffer<SortItem> spare;
        RadixSort(m_items, spare);
        return;
    }
    // The generic order compares the texts themselves.
    const size_t n = m_items.size();
    std::vector<std::string_view> cells(n);
    for (size_t i = 0; i < n; ++i)
        cells[i] = row(i)[size_t(m_order.column)];
    std::vector<uint32_t> order(n);
    GenericSortOrder(cells.data(), uint32_t(n), m_point, m_order.order, order.data());
    PodBuffer<SortItem> sorted;
    SortItem *to = sorted.appendUninitialised(n);
    for (size_t i = 0; i < n; ++i)
        to[i] = m_items[order[i]];
    m_items.swap(sorted);
}

void SortedRows::truncate(size_t rows)
{
    if (rows < m_items.size())
        m_items.resize(rows);
}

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
