// SPDX-License-Identifier: GPL-3.0-or-later
// The facts about a listed summit a tooltip on its row gives: when it was
// last activated by anyone and by whom (the public list), and when the
// user last activated it.
#pragma once

#include <functional>

namespace velk {

class Database;
class ListGrid;

// Gives each row of `grid` below the title a tooltip with the facts of the
// summit whose reference is in `referenceColumn`, read from `database()`
// when the tooltip is asked for (null: none).
void ShowSummitFactsOnRows(ListGrid *grid, int referenceColumn,
                           std::function<Database *()> database);

} // namespace velk
