// SPDX-License-Identifier: GPL-3.0-or-later
// How a list's columns show in its grid: numbers to the right, points per
// distance to four significant figures (the cells keep every digit for
// copying, printing and export).
#pragma once

#include "core/export/listexport.h"

#include <vector>

namespace velk {

class ListGrid;

void ShowListColumns(ListGrid &grid, const ListHeader &header);

// The columns of `header` the filter box searches: reference and name.
std::vector<int> FilteredColumns(const ListHeader &header);

} // namespace velk
