// SPDX-License-Identifier: GPL-3.0-or-later
// Where listed summits lie, for the map and for GPX and KML files: each
// reference's WGS84 position, read from the summit table.
//
// A row with LATITUDE and LONGITUDE (a database filled from the public
// summit list) gives those; a row without them (or a database too old to
// have the columns) gives the centre of the 100 m square of its 8-character
// LOCATION, converted with the same National Grid conversion as the
// distances. This is the one place the windows and the database tool ask.
#pragma once

#include "core/geo/earth.h"

#include <QString>

#include <optional>
#include <vector>

namespace velk {

class Database;

// out[i] is the position of references[i]; none when the reference is not
// in SUMMITS or its row has neither a usable position nor an 8-character
// LOCATION. References are matched exactly, as the lists show them. One pass
// over the summit table, whatever the number of references. When
// `altitudes` is given, (*altitudes)[i] is the summit's ALT in metres, when
// it has one. Throws DbError when the database fails.
std::vector<std::optional<LatLon>> SummitPositions(
    Database &db, const std::vector<QString> &references,
    std::vector<std::optional<double>> *altitudes = nullptr);

} // namespace velk
