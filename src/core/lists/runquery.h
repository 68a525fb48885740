// SPDX-License-Identifier: GPL-3.0-or-later
// Run Query without the window: reads every summit with its association's
// bonus rules (ScanSummits), drops what the options exclude, measures each
// remaining summit from the home (a grid reference, a locator or a latitude
// and longitude: SummitMeasurer's rule) and gives the cell texts of the
// results grid (in the order the database returns the summits; the window
// sorts them).
#pragma once

#include "core/lists/queryoptions.h"
#include "core/measure/summitmeasurer.h"

#include <functional>

namespace velk {

class Database;

struct QueryResult {
    bool statementHadRows = false;  // false: nothing to list, the window changes nothing more
    // See ScanSummary; also the summits whose position could not be
    // converted for the geodesic.
    int notMeasured = 0;
};

// Takes each row as it is made, as UTF-8 (a window copies the bytes
// straight into its grid: no second copy of the list, no string per cell).
// Results grid columns: Position, Reference, Name, Distance, Points,
// Points/Distance. Column 0 holds a single blank until the window numbers
// the sorted rows.
using ResultRowSink = std::function<void(const Utf8Row &)>;

// Distance "####0.000", points with the bonus as a whole number, and
// points per unit of distance "##0.0000000" (locale decimal separator).
// A summit at distance 0 gets "∞" as its ratio (0 points: 0), so that the
// numeric sort puts it first. Each row goes to `sink`. Throws DbError when
// the database fails.
QueryResult RunQuery(Database &db, const QueryOptions &options, Progress &progress,
                     const ResultRowSink &sink);

// The same, handing on with each row where its summit is and how far
// (for a map or an exporter). The cells are those of the overload above.
using MeasuredRowSink = std::function<void(const Utf8Row &, const MeasuredSummit &)>;
QueryResult RunQuery(Database &db, const QueryOptions &options, Progress &progress,
                     const MeasuredRowSink &sink);

} // namespace velk
