// SPDX-License-Identifier: GPL-3.0-or-later
// The map's plane: where a WGS84 position lands on a flat map.
//
// For a grid-reference home the plane is the National Grid itself
// (EPSG:27700, metres from the grid's false origin), converted by the same
// PROJ transformation as the distances. For any other home it is an
// azimuthal equidistant projection centred on home on the WGS84 ellipsoid:
// home at (0, 0), and every position at its geodesic distance from home in
// the direction of its initial bearing. Both keep shapes and distances
// true near home, where a summit planner looks.
//
// Under map tiles the plane is Web Mercator instead (EPSG:3857, the plane
// every tile server cuts its tiles from), whatever the home: metres on a
// sphere of the WGS84 semi-major axis, stretched by 1 / cos(latitude) away
// from the equator. It reaches 85.0511 degrees north and south.
#pragma once

#include "core/geo/earth.h"
#include "core/geo/home.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace velk {

// A point of the plane: metres, x to the east, y to the north.
struct PlanePoint
{
    double x = 0;
    double y = 0;
};

// Which plane a map is drawn on.
enum class MapPlane { OfHome, WebMercator };

class MapProjection
{
public:
    // A grid-reference home whose square cannot be converted (PROJ's
    // database missing) still gives the grid plane; positions then fail to
    // convert and error() says why.
    explicit MapProjection(const HomeLocation &home, MapPlane plane = MapPlane::OfHome);
    ~MapProjection();
    MapProjection(const MapProjection &) = delete;
    MapProjection &operator=(const MapProjection &) = delete;

    // True on the National Grid, false in the azimuthal projection and
    // in Web Mercator.
    bool onGrid() const;
    bool webMercator() const;
    // Metres on the ground per metre of the plane at a plane point: 1 on
    // the grid and in the azimuthal projection (near enough where a map
    // looks), cos(latitude) in Web Mercator.
    double groundScale(const PlanePoint &at) const;
    // Why positions cannot be converted, in words for a user; "" when they
    // can.
    const QString &error() const;

    // The home on the plane: the centre of its 100 m square on the grid,
    // (0, 0) in the azimuthal projection.
    PlanePoint home() const;
    // The home as WGS84 (NaN when a grid home cannot be converted).
    LatLon homePosition() const;

    // `count` positions at once: out[i] is the plane point of in[i], or NaN
    // in both fields when it cannot be converted (not finite, outside
    // -90..90 / -180..180, beyond reach, or refused by PROJ). Returns how
    // many were converted. The arrays must not overlap.
    std::size_t forward(const LatLon *in, PlanePoint *out, std::size_t count) const;

    // How far from its middle the plane shows the earth faithfully. The
    // grid's transverse Mercator stretches the earth more and more away
    // from Great Britain: positions more than 30 degrees of arc (some
    // 3,300 km) from the middle of Great Britain (54 N, 2 W) are refused.
    // The azimuthal projection takes the whole earth, though past 150
    // degrees from home (towards the point opposite home) it stretches
    // shapes beyond recognition, so shorelines stop there.
    LatLon reachCentre() const;
    double reachDegrees() const;
    // Whether a position lies within reachDegrees() of reachCentre().
    bool withinReach(const LatLon &position) const;

    // The position of one plane point; false when it has none.
    bool inverse(const PlanePoint &point, LatLon &out) const;

private:
    void startOfHome(const HomeLocation &home);
    void startMercator(const HomeLocation &home);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The two letters of the National Grid's 100 km square holding a grid
// position in metres ("SV" at the origin, "TQ" around London), or "" when
// the position lies outside the lettered squares (easting -1000 km to
// 1500 km, northing -500 km to 2000 km).
QString GridSquareLetters(double easting, double northing);

} // namespace velk
