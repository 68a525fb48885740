// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/knownpositions.h"

#include <cmath>

namespace velk {

void KnownPositions::add(std::string_view reference, const Place &place)
{
    Entry entry{std::uint32_t(m_text.size()), std::uint32_t(reference.size()), {}, false};
    m_text.append(reference);
    if (place.hasPosition) {
        entry.position = place.position;
        entry.known = true;
    } else if (place.onGrid) {
        m_squares.push_back(GridSquareCentre(place.gridEasting, place.gridNorthing));
        m_squareEntries.push_back(std::uint32_t(m_entries.size()));
    }
    m_entries.push_back(entry);
}

void KnownPositions::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    std::vector<LatLon> converted(m_squares.size());
    GridToWgs84(m_squares.data(), converted.data(), m_squares.size());
    for (std::size_t k = 0; k < m_squares.size(); ++k) {
        Entry &entry = m_entries[m_squareEntries[k]];
        entry.position = converted[k];
        entry.known = std::isfinite(converted[k].latitude) && std::isfinite(converted[k].longitude);
    }
    m_squares = {};
    m_squareEntries = {};
    // The text no longer grows: views into it stay valid.
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(std::string_view(m_text.data() + m_entries[i].offset, m_entries[i].length),
                        i);
}

const LatLon *KnownPositions::find(std::string_view reference) const
{
    const auto found = m_index.find(reference);
    if (found == m_index.end() || !m_entries[found->second].known)
        return nullptr;
    return &m_entries[found->second].position;
}

} // namespace velk
