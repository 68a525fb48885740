// SPDX-License-Identifier: GPL-3.0-or-later
// How a list's columns show in its grid: numbers to the right, points per
// distance to four significant figures (the cells keep every digit for
// copying, printing and export).
#pragma once

#include "core/export/listexport.h"

#include <QStringList>

#include <vector>

namespace velk {

class ListGrid;

void ShowListColumns(ListGrid &grid, const ListHeader &header);

// The grid's titles: the list's own columns, then the association and the
// region (AreaNames) beside them.
QStringList GridTitles(const ListHeader &header);

// Once for a list window's grid: the association and region columns are
// there to read and to filter by, the user shows or hides them from the
// titles' menu, and copying and printing leave them out.
void KeepAreaColumnsApart(ListGrid &grid);

// The columns the filter box searches: reference, name, association and
// region.
std::vector<int> FilteredColumns(const ListHeader &header);

} // namespace velk
