// SPDX-License-Identifier: GPL-3.0-or-later
// Positions on the earth: WGS84 latitude and longitude, the geodesic between
// two of them, and the conversion between the Ordnance Survey National Grid
// of Great Britain and WGS84. Both the geodesic and the conversion are
// PROJ's; nothing here touches a widget.
#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <string>

namespace velk {

// A WGS84 position (EPSG:4326) in decimal degrees: latitude -90..90, north
// positive; longitude -180..180, east positive.
struct LatLon
{
    double latitude = 0;
    double longitude = 0;
};

// A position on the National Grid (EPSG:27700) in metres from the grid's
// false origin, the south-west corner of square SV.
struct GridMetres
{
    double easting = 0;
    double northing = 0;
};

// A distance and the bearing at its start.
struct DistanceBearing
{
    double km = 0;       // >= 0
    double bearing = 0;  // degrees clockwise from north, [0, 360)
};

// ---------------------------------------------------------------------------
// The geodesic (geodesic.cpp)
// ---------------------------------------------------------------------------

// The shortest path on the WGS84 ellipsoid (a = 6378137 m, f = 1/298.257223563)
// from `from` to `to`, solved by PROJ's geod_inverse (good to about 15 nm
// whatever the distance, antipodal points included).
//   km: the length of the path, 0 .. 20003.94.
//   bearing: the initial bearing at `from`, degrees clockwise from true north,
//   in [0, 360); 0 when the two positions coincide.
// Longitudes may be any finite number (they wrap). A latitude outside -90..90
// or a value that is not finite gives NaN in both fields.
// Thread-safe; no allocation.
DistanceBearing GeodesicInverse(const LatLon &from, const LatLon &to);

// ---------------------------------------------------------------------------
// National Grid <-> WGS84 (osgrid.cpp)
// ---------------------------------------------------------------------------

// The centre of the 100 m square of an 8-character grid reference, in grid
// metres: the south-west corner NgrToKm gives, plus 50 m each way. Exact
// (NgrToKm's tenths of a kilometre are read back as whole 100 m steps).
// A text that is not 8 characters leaves `centre` untouched and gives false;
// like NgrToKm, letters and digits are not checked.
bool GridReferenceCentre(const QString &ngr, GridMetres &centre);

// The same for a grid position in km as NgrToKm gives it.
GridMetres GridSquareCentre(double eastingKm, double northingKm);

// Converts between the National Grid (EPSG:27700, easting and northing in
// metres) and WGS84 (EPSG:4326) with the transformation PROJ rates best
// among those it can run on this machine. Without Ordnance Survey's OSTN15
// grid, which Debian does not ship, that is the seven-parameter Helmert
// transformation "OSGB36 to WGS 84 (6)": good to about 2 m across Great
// Britain, 5 m at worst (1.1 to 2.3 m on Ordnance Survey's test points). A
// transformation that is only a ballpark (no datum shift, some 100 m out)
// is never used.
//
// PROJ never goes to the network here. The set-up reads PROJ's database
// (proj.db) once, which takes some tens of milliseconds; the conversions
// then run in memory.
//
// One object serves one thread at a time (PROJ's objects are not shared
// between threads); ForThisThread gives each thread its own.
class OsGridTransform
{
public:
    // dataFolder: the folder holding proj.db. Empty: PROJ's own search
    // (PROJ_DATA, then the folder PROJ was installed with, /usr/share/proj).
    explicit OsGridTransform(const std::string &dataFolder = std::string());
    ~OsGridTransform();
    OsGridTransform(const OsGridTransform &) = delete;
    OsGridTransform &operator=(const OsGridTransform &) = delete;

    // The calling thread's converter, set up on its first use and kept until
    // the thread ends.
    static OsGridTransform &ForThisThread();

    // True when conversions can be made. Otherwise error() says why, in words
    // for a user (the PROJ database missing, typically), and every
    // conversion fails.
    bool ready() const;
    const QString &error() const;

    // The name of the transformation in use ("" when not ready).
    const QString &name() const;

    // One position. False (and `out` untouched) when not ready, when the
    // input is not finite or when PROJ cannot convert it.
    bool toWgs84(const GridMetres &grid, LatLon &out);
    bool toGrid(const LatLon &position, GridMetres &out);

    // `count` positions at once (the fast way for many). out[i] is the
    // conversion of in[i], or NaN in both fields when that one fails; the
    // two arrays must not overlap. Returns how many were converted.
    std::size_t toWgs84(const GridMetres *in, LatLon *out, std::size_t count);
    std::size_t toGrid(const LatLon *in, GridMetres *out, std::size_t count);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The calling thread's converter at work (OsGridTransform::ForThisThread()).
bool GridToWgs84(const GridMetres &grid, LatLon &out);
bool Wgs84ToGrid(const LatLon &position, GridMetres &out);
std::size_t GridToWgs84(const GridMetres *in, LatLon *out, std::size_t count);

// Why the calling thread's converter cannot work; "" when it can.
QString GridConversionError();

// The centre of an 8-character grid reference's 100 m square as WGS84.
// False when the text is not 8 characters or the conversion fails.
bool GridReferenceToWgs84(const QString &ngr, LatLon &out);

} // namespace velk
