// SPDX-License-Identifier: GPL-3.0-or-later
// A synthetic summit database at the size of the full award scheme, for the
// benchmarks: summits spread over associations and regions on real 100 km
// squares of the national grid, seasonal bonus rules for most associations
// (some with empty values), a few out-of-bounds summits, and activations
// over the current year and the two before it. The same seed gives the same
// database.
#pragma once

#include <QString>

namespace velk::bench {

struct SyntheticDatabase {
    QString sampleReference;  // a summit with a usable grid reference
    int activationYear = 0;   // the latest year with activations (the current year)
};

// Where the summits are.
enum class SummitPlaces {
    // An older database: no LATITUDE and LONGITUDE columns; every summit on
    // the national grid.
    GridOnly,
    // The columns, and every summit off the grid with only a position, each
    // association's summits within a few degrees of a centre of its own,
    // the centres spread over the world's inhabited latitudes, as in the
    // public summit list outside Great Britain.
    WorldPositions,
    // The columns, as the public summit list fills them: the first
    // associations on the national grid (an 8-character grid reference and
    // a position near it), the rest spread over the world as above.
    PublicList,
};

// Writes a new database file at `path` (which must not exist).
SyntheticDatabase MakeSyntheticDatabase(const QString &path, int summits = 200000,
                                        int associations = 40, int regionsEach = 8,
                                        int activations = 50000, unsigned seed = 20240601,
                                        SummitPlaces places = SummitPlaces::GridOnly);

} // namespace velk::bench
