// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/squarecheck.h"

#include <cmath>

namespace velk {

void SquareCheck::add(const QString &reference, const QString &gridReference,
                      const LatLon &position)
{
    // Only the 500 km squares of Great Britain's grid (H, J, N, O, S, T):
    // another country's grid reference of the same shape is no square here.
    if (gridReference.size() != 8 || !QStringLiteral("HJNOST").contains(gridReference.at(0)))
        return;
    GridMetres centre;
    if (!GridReferenceCentre(gridReference, centre))
        return;
    m_noted.push_back({reference, centre});
    m_positions.push_back(position);
    if (m_noted.size() >= kBatch)
        run();
}

void SquareCheck::run()
{
    if (m_noted.empty())
        return;
    OsGridTransform &transform = OsGridTransform::ForThisThread();
    if (!transform.ready()) {
        m_noted.clear();
        m_positions.clear();
        return;
    }
    std::vector<GridMetres> converted(m_positions.size());
    transform.toGrid(m_positions.data(), converted.data(), m_positions.size());
    for (size_t i = 0; i < m_noted.size(); ++i) {
        const GridMetres &a = m_noted[i].square;
        const GridMetres &b = converted[i];
        if (!std::isfinite(b.easting) || !std::isfinite(b.northing))
            continue;
        if (std::hypot(a.easting - b.easting, a.northing - b.northing) <= kLimitMetres)
            continue;
        ++m_far;
        if (m_named.size() < kNamed && !m_named.contains(m_noted[i].reference))
            m_named << m_noted[i].reference;
    }
    m_noted.clear();
    m_positions.clear();
}

} // namespace velk
