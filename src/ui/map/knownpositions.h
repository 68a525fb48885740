// SPDX-License-Identifier: GPL-3.0-or-later
// Where the summits of a list lie, as the computation that made the list
// found them (each measured summit's place), kept by reference so that a
// map of the list needs no second pass over the database. A summit known
// only by its grid square is placed at the square's centre, converted with
// the others in one batch when the list is done.
#pragma once

#include "core/geo/earth.h"
#include "core/geo/place.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

// A summit's position; on the grid also the centre of its 100 m square,
// where a map on the grid draws it.
struct KnownPositionsKnown
{
    LatLon position;
    bool onGrid = false;
    GridMetres grid;
};

class KnownPositions
{
public:
    using Known = KnownPositionsKnown;

    // A summit of the list by its reference as the list shows it (UTF-8).
    // Of a reference given twice, the first place counts.
    void add(std::string_view reference, const Place &place);
    // Converts the grid squares and indexes the references, after the
    // last add (again: nothing).
    void finish();

    // The position of a reference; nullptr when the list has none for it.
    const Known *find(std::string_view reference) const;
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::uint32_t offset;
        std::uint32_t length;
        Known place;
        bool known;
    };
    std::string m_text;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_squareEntries; // on the grid without a position
    // An open-addressing table of entry numbers + 1 (0: empty), a power of
    // two long, probed linearly: one array, no node per reference, so that
    // the 200,000 lookups of a map's opening stay in few cache lines. (A
    // standard unordered map costs twice as much here.)
    std::vector<std::uint32_t> m_slots;
    std::string_view text(const Entry &entry) const
    {
        return std::string_view(m_text.data() + entry.offset, entry.length);
    }
    bool m_finished = false;
};

} // namespace velk
