// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/knownpositions.h"

#include <cmath>
#include <functional>

namespace velk {

// The reference's bytes go into the one shared m_text, and the entry keeps only their offset and
// length, so entries stay valid however often m_text grows and reallocates.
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
        // Only entries with a grid square and no position wait here for finish's one batch
        // conversion; an entry that has a position keeps it, even when it is also on the grid.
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
        // A conversion that gives a non-finite latitude or longitude leaves the entry unknown, so
        // find returns nullptr for it.
        entry.known = std::isfinite(converted[k].latitude) && std::isfinite(converted[k].longitude);
    }
    m_squareEntries = {};
    // The table at most half full.
    std::size_t size = 16;
    // The size doubles until it is at least twice the entry count, for example 20 entries: 16 and
    // 32 are below 40, so 64. A free slot therefore always exists, so every probe loop here and in
    // find ends.
    while (size < 2 * m_entries.size())
        size *= 2;
    m_slots.assign(size, 0);
    const std::hash<std::string_view> hash;
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        const std::string_view reference = text(m_entries[i]);
        for (std::size_t slot = hash(reference) & (size - 1);; slot = (slot + 1) & (size - 1)) {
            if (m_slots[slot] == 0) {
                // Slots hold entry number + 1, so 0 can mean empty.
                m_slots[slot] = i + 1;
                break;
            }
            // A later duplicate stays in m_entries and counts in size(), but is never indexed. If
            // the first copy has no position, find gives nullptr even when a later copy has one.
            if (text(m_entries[m_slots[slot] - 1]) == reference)
                break; // given twice: the first counts
        }
    }
}

const KnownPositions::Known *KnownPositions::find(std::string_view reference) const
{
    // Before finish the table is empty, so nothing is found.
    if (m_slots.empty())
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(reference) & mask;;
         slot = (slot + 1) & mask) {
        const std::uint32_t entry = m_slots[slot];
        if (entry == 0)
            return nullptr;
        const Entry &e = m_entries[entry - 1];
        if (text(e) == reference)
            return e.known ? &e.place : nullptr;
    }
}

} // namespace velk
