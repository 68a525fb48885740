// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/columnwidths.h"

#include <algorithm>
#include <cmath>

namespace velk {

std::vector<int> ComputeColumnWidths(double gridWidth, const ColumnRule &rule, int columnCount)
{
    // Columns beyond baseWidths get no width, so the result can be shorter than columnCount.
    const int count = std::min<int>(columnCount, int(rule.baseWidths.size()));
    std::vector<int> widths;
    widths.reserve(count);
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const int base = rule.baseWidths[i];
        double width;
        if (i == count - 1) {
            // The last column takes what the earlier columns left, less the margin. `total` sums
            // the widths after they were raised to their base, so raised columns squeeze the last
            // one. A negative rest becomes 1, and its base then lifts it.
            width = std::nearbyint(gridWidth - (total + rule.lastMargin));
            if (width < 0)
                width = 1;
        } else {
            // nearbyint rounds halves to the even neighbour.
            width = std::nearbyint(gridWidth * (double(base) / rule.designWidth));
        }
        const int set = std::max(int(width), base);
        widths.push_back(set);
        total += set;
    }
    return widths;
}

} // namespace velk
