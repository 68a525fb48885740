// SPDX-License-Identifier: GPL-3.0-or-later
// The geodesic on the WGS84 ellipsoid, through PROJ's geod_inverse.
#include "core/geo/earth.h"

#include <geodesic.h>

#include <cmath>
#include <limits>

namespace velk {

namespace {

// The WGS84 ellipsoid, set up once; geod_inverse only reads it.
const geod_geodesic &Wgs84Ellipsoid()
{
    static const geod_geodesic ellipsoid = [] {
        geod_geodesic g;
        geod_init(&g, 6378137.0, 1 / 298.257223563);
        return g;
    }();
    return ellipsoid;
}

bool ValidLatitude(double latitude)
{
    return std::fabs(latitude) <= 90; // false for NaN
}

} // namespace

DistanceBearing GeodesicInverse(const LatLon &from, const LatLon &to)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (!ValidLatitude(from.latitude) || !ValidLatitude(to.latitude)
        || !std::isfinite(from.longitude) || !std::isfinite(to.longitude))
        return {kNaN, kNaN};

    double metres = kNaN;
    double azimuth = kNaN; // degrees, -180..180
    geod_inverse(&Wgs84Ellipsoid(), from.latitude, from.longitude, to.latitude, to.longitude,
                 &metres, &azimuth, nullptr);

    DistanceBearing result;
    result.km = metres / 1000;
    if (metres == 0) {
        result.bearing = 0; // coincident positions, as for grid bearings
    } else {
        double bearing = azimuth < 0 ? azimuth + 360 : azimuth;
        if (bearing >= 360) // a tiny negative azimuth rounds up to 360
            bearing -= 360;
        result.bearing = bearing + 0.0; // -0 becomes 0
    }
    return result;
}

} // namespace velk
