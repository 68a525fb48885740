// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the rows of a list grid by one column of cells: the number a
// cell's text stands for, and the two stable orders of the lists. Rows whose
// keys are equal keep their order, in both directions.
//
// Generic: two numbers compare as numbers, two texts as texts (by Unicode
// code point, case-sensitively), and every number comes before every text,
// which keeps the order consistent however numbers and texts mix.
// Numeric: every cell compares by its numeric value; a text counts as 0.
#pragma once

#include "core/lists/podbuffer.h"

#include <QByteArray>
#include <Qt>

#include <cstdint>
#include <string_view>

namespace velk {

enum class SortKind { Generic, Numeric };

// The user's decimal separator as UTF-8 (one character, else ".").
QByteArray LocaleDecimalPointUtf8();

// The number a cell's UTF-8 text holds: one decimal number, in the C or the
// user's notation (`localePoint`, the user's decimal separator), with an
// optional sign ("-", "+" or U+2212), an optional exponent and blanks around
// it; "∞" stands for infinity, and a number too large for a double is
// infinite. False, with `value` untouched, for any other text.
bool ParseCellNumber(std::string_view text, std::string_view localePoint, double *value);

// A key and the row it belongs to, the working space of the numeric sort.
struct SortItem {
    uint64_t key;
    uint32_t row;
};

// The key of a cell in a numeric sort: bits in the order of the cell's value
// (-0 and 0 alike), complemented for a descending sort, so that an ascending
// sort of the keys gives the order asked for.
uint64_t NumericSortKey(std::string_view text, std::string_view localePoint,
                        Qt::SortOrder order);

// Stable ascending sort of `items` by key, in place; `spare` is working
// space (its contents are lost). Linear in the number of items.
void RadixSort(PodBuffer<SortItem> &items, PodBuffer<SortItem> &spare);

// The generic order of `count` cells: fills order[0..count) with the index
// of the cell that goes to each place.
void GenericSortOrder(const std::string_view *cells, uint32_t count,
                      std::string_view localePoint, Qt::SortOrder sortOrder, uint32_t *order);

} // namespace velk
