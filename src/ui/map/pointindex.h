// SPDX-License-Identifier: GPL-3.0-or-later
// A static two-dimensional tree over plane points, for finding the summits
// under the pointer among hundreds of thousands: built once per list in
// O(n log n), then each question visits O(log n + k) points.
#pragma once

#include "ui/map/projection.h"

#include <cstdint>
#include <vector>

namespace velk {

class PointIndex
{
public:
    // Points that are not finite are left out. Keeps its own copy.
    void build(const std::vector<PlanePoint> &points);

    std::size_t size() const { return m_entries.size(); }

    // Calls visit(i) for the index i (into the vector given to build) of
    // every point within `radius` of `centre`, in no particular order.
    template <typename Visit>
    void forEachWithin(const PlanePoint &centre, double radius, Visit visit) const
    {
        if (!m_entries.empty())
            search(0, m_entries.size(), 0, centre, radius, radius * radius, visit);
    }

private:
    static constexpr std::size_t kLeaf = 8;

    void buildRange(std::size_t from, std::size_t to, int axis);

    template <typename Visit>
    void search(std::size_t from, std::size_t to, int axis, const PlanePoint &c, double r,
                double r2, Visit &visit) const
    {
        for (;;) {
            if (to - from <= kLeaf) {
                for (std::size_t i = from; i < to; ++i)
                    test(i, c, r2, visit);
                return;
            }
            const std::size_t mid = from + (to - from) / 2;
            test(mid, c, r2, visit);
            const double split = axis == 0 ? m_entries[mid].x : m_entries[mid].y;
            const double at = axis == 0 ? c.x : c.y;
            const bool lower = at - r <= split;
            const bool upper = at + r >= split;
            if (lower && upper)
                search(from, mid, 1 - axis, c, r, r2, visit);
            if (upper) {
                from = mid + 1;
            } else if (lower) {
                to = mid;
            } else {
                return;
            }
            axis = 1 - axis;
        }
    }

    template <typename Visit>
    void test(std::size_t i, const PlanePoint &c, double r2, Visit &visit) const
    {
        const double dx = m_entries[i].x - c.x;
        const double dy = m_entries[i].y - c.y;
        if (dx * dx + dy * dy <= r2)
            visit(std::size_t(m_entries[i].index));
    }

    struct Entry
    {
        double x;
        double y;
        std::uint32_t index; // into the points given to build
    };
    std::vector<Entry> m_entries; // in tree order
};

} // namespace velk
