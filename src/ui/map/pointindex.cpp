// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/pointindex.h"

#include <algorithm>
#include <cmath>

namespace velk {

void PointIndex::build(const std::vector<PlanePoint> &points)
{
    m_entries.clear();
    m_entries.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y))
            m_entries.push_back({points[i].x, points[i].y, std::uint32_t(i)});
    buildRange(0, m_entries.size(), 0);
}

// Puts the median along `axis` in the middle of the range, smaller ones
// before it and larger ones after, then does the same for each half along
// the other axis.
void PointIndex::buildRange(std::size_t from, std::size_t to, int axis)
{
    while (to - from > kLeaf) {
        const std::size_t mid = from + (to - from) / 2;
        std::nth_element(m_entries.begin() + long(from), m_entries.begin() + long(mid),
                         m_entries.begin() + long(to), [axis](const Entry &a, const Entry &b) {
                             return axis == 0 ? a.x < b.x : a.y < b.y;
                         });
        buildRange(from, mid, 1 - axis);
        from = mid + 1;
        axis = 1 - axis;
    }
}

} // namespace velk
