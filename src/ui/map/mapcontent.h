// SPDX-License-Identifier: GPL-3.0-or-later
// What a map shows: the summits of a list as dots, the home, the distance
// limit, for a neighbours list the chosen summit and for a planned round its
// line. Plain values that a
// list window fills from its rows; nothing here knows of grids or windows.
#pragma once

#include "core/geo/earth.h"
#include "core/geo/home.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace velk {

// One summit of the list.
struct MapPoint
{
    // WGS84 degrees. A summit known only by its 8-character grid reference
    // is placed at the centre of its 100 m square (GridReferencePositions).
    LatLon position;
    // A summit the list measured on the National Grid: the centre of its
    // 100 m square, where a map on the grid draws it without converting
    // `position` back.
    bool onGrid = false;
    GridMetres grid;
    // Points per distance, the value the dot's colour shows. +infinity for
    // a summit at distance 0 (the best there is); NaN or <= 0 takes the
    // lowest colour.
    double value = 0;
    // The caller's own number for the summit (its row in the list), given
    // back when the dot is clicked and accepted by setSelectedRows.
    int row = -1;
    // The texts shown when the pointer rests on the dot, as the list shows
    // them. An empty text leaves its line out.
    QString reference;
    QString name;
    QString points;
    QString distance; // a number in the list's unit (see MapContent::miles)
    QString bearing;
};

struct MapContent
{
    // The window's caption after "Map - ", e.g. "Run Query" or the chosen
    // summit's reference.
    QString title;
    std::vector<MapPoint> points;
    // The home the list was measured from. A grid-reference home draws the
    // map on the National Grid itself (with its 100 km squares); any other
    // home draws it in an azimuthal equidistant projection centred on home.
    HomeLocation home;
    // The radius of the distance limit's circle around home, km; 0 or less
    // for none.
    double limitKm = 0;
    // The summit a neighbours list is measured from.
    bool hasChosen = false;
    LatLon chosenPosition;
    QString chosenReference;
    // Distances in miles rather than km: the scale bar, the legend and the
    // distance texts.
    bool miles = false;
    // A line through these positions in order, under the dots: a planned
    // round, from home through its summits and back. Empty for none.
    std::vector<LatLon> route;
};

// The centres of the 100 m squares of 8-character grid references, as
// WGS84, converted in one batch (the same conversion as the distances).
// out[i] belongs to references[i]; a text that is not 8 characters, or one
// that cannot be converted, gives NaN in both fields. Returns how many
// were converted.
std::size_t GridReferencePositions(const std::vector<QString> &references,
                                   std::vector<LatLon> &out);

} // namespace velk
