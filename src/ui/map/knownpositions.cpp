// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/knownpositions.h"

#include <cmath>

namespace velk {

void KnownPositions::add(std::string_view reference, const Place &place)
{
    Entry entry{std::uint32_t(m_text.size()), std::uint32_t(reference.size()), Known(), false};
    m_text.append(reference);
    if (place.onGrid) {
        entry.place.onGrid = true;
        entry.place.grid = GridSquareCentre(place.gridEasting, place.gridNorthing);
    }
    if (place.hasPosition) {
        entry.place.position = place.position;
        entry.known = true;
    } else if (place.onGrid) {
        m_squareEntries.push_back(std::uint32_t(m_entries.size()));
    }
    m_entries.push_back(entry);
}

void KnownPositions::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    std::vector<GridMetres> squares;
    squares.reserve(m_squareEntries.size());
    for (std::uint32_t i : m_squareEntries)
        squares.push_back(m_entries[i].place.grid);
    std::vector<LatLon> converted(squares.size());
    GridToWgs84(squares.data(), converted.data(), squares.size());
    for (std::size_t k = 0; k < squares.size(); ++k) {
        Entry &entry = m_entries[m_squareEntries[k]];
        entry.place.position = converted[k];
        entry.known = std::isfinite(converted[k].latitude) && std::isfinite(converted[k].longitude);
    }
    m_squareEntries = {};
    // The text no longer grows: views into it stay valid.
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(std::string_view(m_text.data() + m_entries[i].offset, m_entries[i].length),
                        i);
}

const KnownPositions::Known *KnownPositions::find(std::string_view reference) const
{
    const auto found = m_index.find(reference);
    if (found == m_index.end() || !m_entries[found->second].known)
        return nullptr;
    return &m_entries[found->second].place;
}

} // namespace velk
