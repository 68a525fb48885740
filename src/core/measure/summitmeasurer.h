// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring summits from one origin: the distance rule (the grid, or the
// geodesic on WGS84), the memo and threads of a first run, the limit's quick
// bound; and the home of Run Query.
#pragma once

#include "core/geo/home.h"

#include <memory>

namespace velk {

class Database;
class GeodesicPrefetch;
class GeodesicWarmup;

// What a computation knows of one listed summit beyond its cells: where it
// is and how far, for a map or an exporter.
struct MeasuredSummit {
    // The summit as read: on the grid and/or with its WGS84 position. A
    // summit measured by the grid rule may have no position (its row has
    // none); GridReferenceToWgs84 of its location gives one.
    Place place;
    double distance = 0;  // in the list's unit (km, or miles), as listed
    // Degrees from the origin, [0, 360): from grid north for the grid rule,
    // from true north for the geodesic.
    double bearing = 0;
};

// Measures summits from one origin (the home, or the chosen summit of the
// neighbours) by the distance rule of Measure: both on the grid, the grid
// distance and bearing, identical to the grid functions' doubles; otherwise
// the geodesic on WGS84. A grid origin is converted to WGS84 once, when the
// first summit needs the geodesic.
class SummitMeasurer {
public:
    // Kept: the geodesics to summit positions are kept after the list is
    // made (on this thread, for this origin, until another origin uses the
    // memo), by the summit's row, so that the next list from the same origin
    // looks them up. For Run Query, whose home rarely changes between runs.
    // ThisList: the threads of a first run work as for Kept, but nothing is
    // kept after the list: for a list made once (velkdb rank), whose memory
    // should grow with the list alone.
    enum class Memo { None, Kept, ThisList };
    // Bearings measured, or left at 0 for a list that shows none: the grid
    // rule then spares an arc tangent a summit (a geodesic gives its
    // bearing anyway).
    enum class Bearings { Measured, NotNeeded };

    SummitMeasurer(const Place &origin, bool miles, Memo memo = Memo::None,
                   Bearings bearings = Bearings::Measured);
    ~SummitMeasurer();
    SummitMeasurer(const SummitMeasurer &) = delete;
    SummitMeasurer &operator=(const SummitMeasurer &) = delete;

    // With the memo kept: when the first summit that needs a geodesic is
    // not in the memo and the memo does not hold this origin's list (a first
    // run), starts threads that solve geodesics ahead of the scan, each on
    // a connection of its own to `db`, so that the processor cores share
    // the work (one thread where there are two cores, up to three where
    // there are more). A list measured wholly by the grid rule starts none.
    // The rows and their order are the same either way. Call before the
    // scan, with a database that outlives this object; the threads end with
    // this object. A database that fails here only leaves the scan to
    // measure everything itself. A `warmup` started from this very origin
    // (a grid origin converted) on the same file (GeodesicWarmup::serves)
    // is taken instead of new threads: its finished geodesics are looked up, its threads go on
    // beside the scan. It must outlive this object; any other is passed by.
    // `mapFile`: the threads read the file through a memory map (see
    // SummitFilter::mapFile).
    void prefetchFrom(Database &db, GeodesicWarmup *warmup = nullptr, bool mapFile = true);

    // Distance in the list's unit and bearing into `out` (place included).
    // `row`: the summit's SummitRecord::row, under which the memo keeps it
    // (-1: not kept). False when the two cannot be measured (a conversion
    // fails).
    bool measure(const Place &summit, MeasuredSummit &out, int row = -1);

    // True when the summit lies surely farther than `limit` (in the list's
    // unit) and need not be measured for a list limited to it; a quick bound
    // that never drops a summit within the limit. False when it cannot tell.
    bool surelyBeyond(const Place &summit, double limit);

private:
    bool originPosition();
    void startPrefetch(int row);
    bool measureGeodesic(const Place &summit, int row, DistanceBearing &d);

    Place m_origin;
    bool m_miles;
    Memo m_memo;
    bool m_mapFile = true;
    bool m_bearings;
    bool m_originTried = false;
    Database *m_prefetchDb = nullptr;  // until the threads are started or refused
    std::unique_ptr<GeodesicPrefetch> m_prefetch;  // threads of this list's own
    GeodesicPrefetch *m_ahead = nullptr;            // those, or a warm-up's
};

// The home of Run Query as the place it measures from: a grid-reference
// home on the grid, converted to WGS84 only when a summit needs it (see
// SummitMeasurer); any other at its position.
Place QueryHomePlace(const HomeLocation &home);

} // namespace velk
