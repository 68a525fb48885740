// SPDX-License-Identifier: GPL-3.0-or-later
// Column widths of a list grid that follow the grid's width (all in
// twips). Every column but the last grows in proportion to the grid width
// relative to the design width; the last takes what is left less a margin.
// No column becomes narrower than its base width.
#pragma once

#include <vector>

namespace velk {

struct ColumnRule {
    std::vector<int> baseWidths;  // per column, twips
    double designWidth;           // grid width at which each column has its base width
    double lastMargin;            // room kept right of the last column
};

// Widths for `columnCount` columns (at most baseWidths.size()) at the given
// grid width.
std::vector<int> ComputeColumnWidths(double gridWidthTwips, const ColumnRule &rule, int columnCount);

} // namespace velk
