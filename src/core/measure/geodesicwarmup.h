// SPDX-License-Identifier: GPL-3.0-or-later
// Geodesics from a home worked out in the background as soon as the home is
// known, so that the first list from it costs what a repeat list costs.
#pragma once

#include "core/geo/home.h"

#include <memory>
#include <string>

namespace velk {

class Database;
class GeodesicPrefetch;

// The geodesics from a home to every summit of a database that needs one
// (every summit from a home off the grid; from a home on the grid, those
// off it, the rest being measured on the grid), worked out by a GeodesicPrefetch
// from the first row while the user has yet to click Run Query. The first
// list from the same home on the same file takes them
// (SummitMeasurer::prefetchFrom) instead of solving them again: what the
// threads have finished is looked up, a block they are on is waited for,
// blocks they have not reached the scan measures itself. A result is used
// only for a row whose position has the very bits the thread measured to,
// so a table changed in between (an import, a form, another program) costs
// time, never a wrong distance.
//
// The contract:
// - A home on the grid is converted to WGS84 by Start, on its thread; the
//   threads then read the table for the summits off the grid, so that the
//   first list reads it once.
// - Start gives null where nothing is worth starting: a home that cannot be
//   converted, a home on the grid where no summit off it has a position,
//   a database without positions or with few summits, a database not in a
//   file, a memo of this thread that holds this home's list already, or a
//   failure of the database or of the thread.
// - It only reads: its threads open the file read-only, each on a
//   connection of its own, and close it before they end.
// - The destructor stops the threads and joins them, within a row each. Its
//   owner destroys it when the home or the database changes, before
//   anything of its own writes the file, and once a list has taken it (the
//   memo holds the geodesics from then on).
// - It is used on the thread that started it: the memo it fills is that
//   thread's.
class GeodesicWarmup {
public:
    static std::unique_ptr<GeodesicWarmup> Start(Database &db, const Place &home);
    ~GeodesicWarmup();
    GeodesicWarmup(const GeodesicWarmup &) = delete;
    GeodesicWarmup &operator=(const GeodesicWarmup &) = delete;

    // True when it was started from `origin` (the same bits) on the file
    // `db` has open.
    bool serves(Database &db, const LatLon &origin) const;
    GeodesicPrefetch &prefetch() { return *m_prefetch; }
    // True once its threads have measured every row they could claim and
    // closed their connections.
    bool finished() const;

private:
    GeodesicWarmup(std::string file, const LatLon &origin);

    const std::string m_file;
    const LatLon m_origin;
    std::unique_ptr<GeodesicPrefetch> m_prefetch;
};

} // namespace velk
