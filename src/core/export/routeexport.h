// SPDX-License-Identifier: GPL-3.0-or-later
// A planned round out of the program, for a GPS unit or a map: a GPX 1.1
// route (<rte>, its <rtept> in visiting order, home first and last) or KML
// 2.2 (a LineString through the points and a placemark on each summit).
// Plain values in, as the list writers take them: nothing here knows of
// plans, grids or windows.
#pragma once

#include "core/export/listexport.h"

#include <QString>

#include <optional>
#include <vector>

class QIODevice;

namespace velk {

struct RoutePoint {
    QString name;         // the reference, or "Home"
    QString description;  // may be empty
    std::optional<LatLon> position;  // WGS84; none: left out
    std::optional<double> altitudeMetres;
    bool summit = true;   // false for the home
};

struct ExportedRoute {
    QString name;
    QString description;
    std::vector<RoutePoint> points;  // in order, the home first and last
};

// Writes the routes under the document name `title` (else "VELK Planner").
// Gpx: one <rte> a route with <name>, <desc> and its <rtept>s, each with
// <ele>, <name>, <desc> and <sym> ("Summit", the home "Residence"). Kml: a
// Folder a route, holding a Placemark with the LineString (lon,lat[,alt]
// in order) and one Placemark a summit. A point without a usable position
// is left out and counted in withoutPosition; `written` counts the routes.
// Other formats are refused (ok false).
ListWriteResult WriteRoutes(QIODevice &out, ListFormat format, const QString &title,
                            const std::vector<ExportedRoute> &routes);

// The same to the file `path`, whole or not at all (WriteFileWhole).
ListWriteResult ExportRoutesToFile(const QString &path, ListFormat format, const QString &title,
                                   const std::vector<ExportedRoute> &routes);

} // namespace velk
