// SPDX-License-Identifier: GPL-3.0-or-later
// Shorelines for the map, from the GSHHG data set (Global Self-consistent
// Hierarchical High-resolution Geography, LGPL) as Debian packages it in
// gmt-gshhg-low: /usr/share/gmt-gshhg/binned_GSHHS_{c,l,i}.nc, the crude,
// low (about 5 km) and intermediate (about 1 km) resolutions, each a
// netCDF file of the shorelines cut into square bins of the earth.
//
// The binned layout, as the files describe themselves:
//  - Bin_size_in_minutes: the side of a bin (1200, 600 and 300 for the
//    three resolutions); N_bins_in_360_longitude_range bins in a row.
//    Bins are numbered row by row from the north-west: row 0 spans the
//    latitudes from 90 - side down to 90 degrees, column 0 the longitudes
//    from 0 to side degrees east.
//  - A bin holds N_segments_in_a_bin[b] segments from
//    Id_of_first_segment_in_a_bin[b] on. A segment is a piece of one
//    shoreline polygon, open where the polygon leaves the bin.
//  - Embedded_npts_levels_exit_entry_for_a_segment[s] packs the segment's
//    point count (bits 9 and up), its level (bits 6 to 8: 1 sea shore,
//    2 lake shore, 3 island in a lake, 4 pond on such an island, 6 the
//    Antarctic grounding line) and the bin sides where it leaves and
//    enters (bits 3 to 5 and 0 to 2; 4 for none). Where Antarctica's ice
//    front and grounding line part, the ice front's segments are sea shore
//    marked by Embedded_ANT_flag.
//  - Its points run from Id_of_first_point_in_a_segment[s]; each is
//    Relative_longitude_ and Relative_latitude_from_SW_corner_of_bin,
//    unsigned 16-bit fractions of the bin's side (65535 the whole side),
//    WGS84 degrees.
#pragma once

#include "core/geo/earth.h"
#include "ui/map/mapview.h"
#include "ui/map/projection.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace velk {

// Lines of WGS84 positions: line i is points[starts[i]] up to (without)
// points[starts[i + 1]]; `starts` ends with points.size().
struct GeoLines
{
    std::vector<LatLon> points;
    std::vector<std::uint32_t> starts{0};

    std::size_t lineCount() const { return starts.size() - 1; }
};

// One binned shoreline file. Opening reads its index (some hundred KB at
// most); the points of a bin are read when asked for.
class ShorelineFile
{
public:
    explicit ShorelineFile(const QString &path);
    ~ShorelineFile();
    ShorelineFile(const ShorelineFile &) = delete;
    ShorelineFile &operator=(const ShorelineFile &) = delete;

    // False when the file is missing or not such a file; error() says why.
    bool ok() const;
    const QString &error() const;

    double binDegrees() const;
    int columns() const;
    int rows() const;
    int binCount() const; // columns() * rows()
    // The south-west corner of a bin, longitude -180..180.
    LatLon binSouthWest(int bin) const;

    // Appends the shorelines of bin `bin` to `out`: levels 1 to 4 (the sea,
    // Antarctica's ice front included, lakes, islands in lakes, ponds on
    // them). The Antarctic grounding line, a second outline of the same
    // coast, is left out.
    // False when the bin's data cannot be read (a damaged file; `out` then
    // gains nothing).
    bool readBin(int bin, GeoLines &out);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The shorelines around a map's home on the map's plane, read bin by bin
// as the view first needs them and kept. Zoomed out the low resolution is
// drawn, closer in the intermediate one and, where Debian's gmt-gshhg-high
// is installed as well, closest in its high resolution (about 200 m);
// each is thinned to the pixel for the zoom in use.
//
// Far from home the plane distorts: the shorelines stop at the projection's
// reach (MapProjection::reachDegrees).
class Coastline
{
public:
    // Debian's folder for the data: /usr/share/gmt-gshhg.
    static QString DefaultFolder();

    Coastline(const MapProjection &projection, const QString &folder = DefaultFolder());
    ~Coastline();
    Coastline(const Coastline &) = delete;
    Coastline &operator=(const Coastline &) = delete;

    // False when no shoreline file could be opened.
    bool available() const;

    // Draws the shorelines in `view` with the painter's pen, the painter
    // mapping the view's pixels to the device (`deviceScale` device pixels
    // to one view pixel, for thinning).
    void draw(QPainter &painter, const MapView &view, double deviceScale = 1);

    // The number of plane points drawn by the last draw (after thinning).
    std::size_t lastPointCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace velk
