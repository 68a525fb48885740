// SPDX-License-Identifier: GPL-3.0-or-later
// The neighbours of a chosen summit, without the window: its labels, the
// window caption and the rows of every other summit that passes the planner's
// filters, measured from the chosen summit, with altitude, points, distance
// and bearing (in the order the database returns them; the window sorts them
// by distance).
#pragma once

#include "core/geo/geo.h"
#include "core/lists/queryoptions.h"
#include "core/measure/summitmeasurer.h"

#include <QString>

#include <functional>

namespace velk {

class Database;

// The chosen summit's reference, taken apart.
struct NeighbourCodes {
    QString association;  // before the "/"
    QString region;       // between the "/" and the "-"
    QString number;       // after the "-"
};

struct NeighboursResult {
    QString associationName;  // empty when the association has no row
    QString regionName;       // the first region row with the code
    QString summitText;       // reference, a blank and the name; empty when not found
    // The chosen summit's grid reference; for a summit with no grid
    // reference but a position, its latitude and longitude (FormatLatLon).
    QString location;
    QString points;           // its points, with the seasonal bonus
    QString caption;          // "Local to " + summitText
    bool found = false;       // the chosen summit's row was there
    int notMeasured = 0;      // neighbours left out for want of a place or points
    // The chosen summit's place (valid when found and measurable).
    Place centre;
};

// Takes each row as it is made, as UTF-8 (see Utf8Row). Columns: Reference,
// Name, Alt. (m), Points, Distance, Bearing.
using NeighbourRowSink = std::function<void(const Utf8Row &)>;
// The same with where each neighbour is and how far (for a map or an
// exporter).
using MeasuredNeighbourSink = std::function<void(const Utf8Row &, const MeasuredSummit &)>;

// Reads the association, the region and the summit named by the codes, then
// every summit that passes the options (QueryOptions::home is not used),
// leaving out the summits at the chosen summit's place: for a chosen summit
// with an 8-character grid reference, each one whose LOCATION text equals
// its; otherwise each one at its very latitude and longitude.
// Distances are measured from the chosen summit and bearings taken from it
// by SummitMeasurer's rule (grid to grid as always; the geodesic when either
// has no grid reference). When the summit is not found, or has neither a
// grid reference nor a position, no rows are listed. Each row goes to
// `sink`. Throws DbError when the database fails.
NeighboursResult ComputeNeighbours(Database &db, const NeighbourCodes &codes,
                                   const QueryOptions &options, const BearingMode &bearing,
                                   Progress &progress, const NeighbourRowSink &sink);
NeighboursResult ComputeNeighbours(Database &db, const NeighbourCodes &codes,
                                   const QueryOptions &options, const BearingMode &bearing,
                                   Progress &progress,
                                   const MeasuredNeighbourSink &sink);

} // namespace velk
