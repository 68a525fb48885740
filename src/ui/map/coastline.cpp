// SPDX-License-Identifier: GPL-3.0-or-later
// GSHHG shorelines read through netCDF, projected and thinned for the map.
#include "ui/map/coastline.h"

#include <netcdf.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace velk {

// ---------------------------------------------------------------------------
// One binned file
// ---------------------------------------------------------------------------

struct ShorelineFile::Impl
{
    // The handle stays -1 until the file opens and goes back to -1 whenever `fail` runs, so `ok()`
    // and the destructor can rely on it alone.
    int ncid = -1;
    QString error;
    double side = 0; // degrees
    int columns = 0;
    int rows = 0;
    // One entry per bin (`columns * rows`, which `open` checks), indexing into the segment arrays.
    std::vector<int> binFirstSegment;
    // Segment count per bin, the same length as `binFirstSegment`; `readBin` refuses a negative
    // count.
    std::vector<short> binSegments;
    // Packed per-segment words, decoded with shifts in `readBin`; `open` requires the same length
    // as `segmentFirstPoint`.
    std::vector<int> segmentInfo;
    std::vector<int> segmentFirstPoint;
    // Number of points in the relative longitude variable; the latitude variable must have the
    // same length.
    std::size_t pointCount = 0;
    int longitudeVar = -1;
    int latitudeVar = -1;
    std::vector<short> longitudes; // scratch for one bin
    // Like `longitudes`, this is reused between calls, which is why `readBin` is not const.
    std::vector<short> latitudes;

    // Closes only a handle that is still open, since `fail` may already have closed it.
    ~Impl()
    {
        if (ncid >= 0)
            nc_close(ncid);
    }

    // Records the reason, closes any open handle and returns false, so each check in `open` can
    // end with `return fail(...)`; afterwards `ok()` is false.
    bool fail(const QString &path, const QString &why)
    {
        error = QStringLiteral("The shoreline file %1 cannot be read: %2").arg(path, why);
        if (ncid >= 0)
            nc_close(ncid);
        ncid = -1;
        return false;
    }

    // The length of a one-dimensional variable; 0 when it has another shape.
    std::size_t length(int var) const
    {
        // A zero-dimensional variable also yields 0, as does any failed query.
        int dimensions = 0;
        if (nc_inq_varndims(ncid, var, &dimensions) != NC_NOERR || dimensions != 1)
            return 0;
        int dim = 0;
        std::size_t n = 0;
        if (nc_inq_vardimid(ncid, var, &dim) != NC_NOERR || nc_inq_dimlen(ncid, dim, &n) != NC_NOERR)
            return 0;
        return n;
    }

    // The netCDF variable id, or -1 when the file has no such variable.
    int variable(const char *name) const
    {
        int var = -1;
        return nc_inq_varid(ncid, name, &var) == NC_NOERR ? var : -1;
    }

    // Accepts only a one-dimensional variable of exactly one element; a true netCDF scalar has
    // zero dimensions and is therefore refused.
    bool readScalar(const char *name, int &value) const
    {
        const int var = variable(name);
        return var >= 0 && length(var) == 1 && nc_get_var_int(ncid, var, &value) == NC_NOERR;
    }

    // `Read` is the `nc_get_var_*` function matching `T`; the whole variable is read in one call.
    template <typename T, typename Read>
    bool readArray(const char *name, std::vector<T> &values, Read read) const
    {
        const int var = variable(name);
        if (var < 0)
            return false;
        values.resize(length(var));
        // An empty array skips the read, so no call is made with an empty buffer.
        return values.empty() || read(ncid, var, values.data()) == NC_NOERR;
    }

    bool open(const QString &path)
    {
        if (!QFileInfo::exists(path))
            return fail(path, QStringLiteral("it is not there."));
        // `encodeName` gives the path in the local file-name encoding that the C library expects.
        const int status = nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &ncid);
        if (status != NC_NOERR) {
            // Reset before `fail` so it does not close a handle that was never opened.
            ncid = -1;
            return fail(path, QString::fromUtf8(nc_strerror(status)));
        }
        int minutes = 0;
        // The first missing or unreadable variable stops the chain and rejects the file.
        if (!readScalar("Bin_size_in_minutes", minutes)
            || !readScalar("N_bins_in_360_longitude_range", columns)
            || !readScalar("N_bins_in_180_degree_latitude_range", rows)
            || !readArray("Id_of_first_segment_in_a_bin", binFirstSegment, nc_get_var_int)
            || !readArray("N_segments_in_a_bin", binSegments, nc_get_var_short)
            || !readArray("Embedded_npts_levels_exit_entry_for_a_segment", segmentInfo,
                          nc_get_var_int)
            || !readArray("Id_of_first_point_in_a_segment", segmentFirstPoint, nc_get_var_int))
            return fail(path, QStringLiteral("it is not a binned shoreline file."));
        longitudeVar = variable("Relative_longitude_from_SW_corner_of_bin");
        latitudeVar = variable("Relative_latitude_from_SW_corner_of_bin");
        // Without a longitude variable the point count is 0, and the latitude check below then
        // decides.
        pointCount = longitudeVar >= 0 ? length(longitudeVar) : 0;
        // For example, 600 minutes gives a 10-degree side.
        side = minutes / 60.0;
        // The bins must tile the globe exactly: a 10-degree side needs 36 columns and 18 rows,
        // hence 648 entries in each per-bin array.
        if (latitudeVar < 0 || length(latitudeVar) != pointCount || minutes <= 0
            || columns <= 0 || rows <= 0 || std::fabs(columns * side - 360) > 1e-9
            || std::fabs(rows * side - 180) > 1e-9
            || binFirstSegment.size() != std::size_t(columns) * std::size_t(rows)
            || binSegments.size() != binFirstSegment.size()
            || segmentFirstPoint.size() != segmentInfo.size())
            return fail(path, QStringLiteral("its bins do not fit together."));
        return true;
    }
};

// Never throws on a bad file; callers must check `ok()` before using the other members.
ShorelineFile::ShorelineFile(const QString &path) : m_impl(std::make_unique<Impl>())
{
    m_impl->open(path);
}

ShorelineFile::~ShorelineFile() = default;

bool ShorelineFile::ok() const
{
    return m_impl->ncid >= 0;
}

const QString &ShorelineFile::error() const
{
    return m_impl->error;
}

double ShorelineFile::binDegrees() const
{
    return m_impl->side;
}

int ShorelineFile::columns() const
{
    return m_impl->columns;
}

int ShorelineFile::rows() const
{
    return m_impl->rows;
}

int ShorelineFile::binCount() const
{
    return m_impl->columns * m_impl->rows;
}

// Bins count row by row from the north. With 10-degree bins and 36 columns, bin 40 is row 1,
// column 4, so its corner is at 70 N, 40 E; column 20 starts at 200, which becomes -160.
LatLon ShorelineFile::binSouthWest(int bin) const
{
    const Impl &d = *m_impl;
    // `std::max` keeps an unopened file, with 0 columns, from dividing by zero.
    const int row = bin / std::max(d.columns, 1);
    const int column = bin - row * d.columns;
    double west = column * d.side;
    if (west >= 180)
        west -= 360;
    return {90 - (row + 1) * d.side, west};
}

bool ShorelineFile::readBin(int bin, GeoLines &out)
{
    Impl &d = *m_impl;
    // Also rejects every bin when the file failed to open, because the index arrays are then
    // unchecked.
    if (!ok() || bin < 0 || bin >= binCount())
        return false;
    const int count = d.binSegments[bin];
    // An empty bin succeeds and leaves `out` unchanged.
    if (count == 0)
        return true;
    const long long first = d.binFirstSegment[bin];
    // Summed in `long long` so that a corrupt first-segment id cannot overflow before it is
    // compared.
    if (count < 0 || first < 0 || first + count > (long long)d.segmentInfo.size())
        return false;

    // The bin's segments hold one run of points.
    long long pointStart = -1;
    long long pointEnd = -1;
    // Finds the lowest start and highest end over the bin's segments, checking each against
    // `pointCount`, so that both coordinates can be read in one ranged call each.
    for (long long s = first; s < first + count; ++s) {
        const long long start = d.segmentFirstPoint[s];
        // The point count sits in bits 9 and up; the unsigned shift stops a set top bit from
        // extending the sign.
        const long long end = start + (long long)((unsigned)d.segmentInfo[s] >> 9);
        if (start < 0 || end > (long long)d.pointCount)
            return false;
        pointStart = pointStart < 0 ? start : std::min(pointStart, start);
        pointEnd = std::max(pointEnd, end);
    }
    // `count` is positive here, so `pointStart` has been set; the span also includes any gaps
    // between segments.
    const std::size_t n = std::size_t(pointEnd - pointStart);
    d.longitudes.resize(n);
    d.latitudes.resize(n);
    const std::size_t start[1] = {std::size_t(pointStart)};
    const std::size_t length[1] = {n};
    if (n > 0
        && (nc_get_vara_short(d.ncid, d.longitudeVar, start, length, d.longitudes.data())
                != NC_NOERR
            || nc_get_vara_short(d.ncid, d.latitudeVar, start, length, d.latitudes.data())
                   != NC_NOERR))
        return false;

    // Nothing is appended to `out` before both reads succeed, so a failed bin leaves `out`
    // untouched.
    const LatLon corner = binSouthWest(bin);
    // 65535 stands for the whole side, so with 10-degree bins a stored 32768 lies about 5.0001
    // degrees from the corner.
    const double step = d.side / 65535.0;
    for (long long s = first; s < first + count; ++s) {
        const int info = d.segmentInfo[s];
        // Level from bits 6 to 8; levels outside 1 to 4, including the grounding line at 6, are
        // skipped, as are segments too short to draw.
        const int level = (info >> 6) & 7;
        const std::size_t points = (unsigned)info >> 9;
        if (level < 1 || level > 4 || points < 2)
            continue;
        // Position of this segment within the scratch arrays, which begin at `pointStart`.
        const std::size_t offset = std::size_t(d.segmentFirstPoint[s] - pointStart);
        for (std::size_t i = offset; i < offset + points; ++i) {
            // The shorts hold unsigned fractions: the cast turns a stored -1 into 65535, the full
            // side.
            double longitude = corner.longitude + std::uint16_t(d.longitudes[i]) * step;
            if (longitude > 180)
                longitude -= 360;
            out.points.push_back({corner.latitude + std::uint16_t(d.latitudes[i]) * step,
                                  longitude});
        }
        // Each kept segment becomes one line, closed by recording the new end; lines already in
        // `out` are kept.
        out.starts.push_back(std::uint32_t(out.points.size()));
    }
    return true;
}

// ---------------------------------------------------------------------------
// The projected shorelines
// ---------------------------------------------------------------------------

namespace {

// The resolutions, coarsest first, each with the zoom (metres of plane per
// device pixel) down to which it is drawn: about a third of a pixel for the
// distance between its points. The high resolution comes with Debian's
// gmt-gshhg-high, which the map uses when it is installed.
struct Resolution
{
    const char *file;
    // Level i is chosen while the device pixel is larger than this. At 2000 m the low resolution
    // is used, at 500 the intermediate and at 100 the high; the last entry's value is never
    // compared.
    double fromMetresPerPixel;
};
// Order matters: `draw` walks this table from coarse to fine, and `Coastline::Impl::levels`
// follows the same indices.
constexpr Resolution kResolutions[] = {
    {"binned_GSHHS_l.nc", 1500}, {"binned_GSHHS_i.nc", 150}, {"binned_GSHHS_h.nc", 0}};
constexpr std::size_t kResolutionCount = sizeof kResolutions / sizeof kResolutions[0];

// A cell of one resolution: a bin, projected once it is first in view.
struct Cell
{
    // Set once by `prepare`; the bin's sides are never sampled again.
    bool prepared = false; // inReach and bounds known
    // Set by `prepare` when any sample is within reach; `load` clears it when no drawable line
    // survives, so the cell is skipped from then on.
    bool inReach = false;
    QRectF bounds; // plane; from the bin's outline until loaded, then exact
    // Set before reading, so a bin whose read fails is not read again on every draw.
    bool loaded = false;
    // Only finite projected points, split into lines of at least two points.
    std::vector<PlanePoint> points;
    std::vector<std::uint32_t> starts{0};
    // The lines thinned for one zoom.
    double tolerance = -1;
    std::vector<QPointF> thin;
    // Same layout as `starts`, but indexing into `thin`.
    std::vector<std::uint32_t> thinStarts;
};

struct Level
{
    // Null when the file could not be opened; `prepare` and `readBin` are only reached for a
    // non-null file.
    std::unique_ptr<ShorelineFile> file;
    // Sized to `binCount()` by the first `prepare`, then indexed by bin number.
    std::vector<Cell> cells; // one a bin, made on first use
};

// The plane box of the finite points; false when there are none.
bool BoundsOf(const PlanePoint *points, std::size_t count, QRectF &box)
{
    // The start values are inverted, so if no point is finite, `left > right` remains true.
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    for (std::size_t i = 0; i < count; ++i) {
        // A point counts only when its x is finite.
        if (!std::isfinite(points[i].x))
            continue;
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        bottom = std::min(bottom, points[i].y);
        top = std::max(top, points[i].y);
    }
    if (left > right)
        return false;
    // top() is the smallest y: the southern edge.
    box = QRectF(QPointF(left, bottom), QPointF(right, top));
    return true;
}

// Edges that touch count as overlapping; both boxes are expected with top at most bottom, as
// `BoundsOf` builds them.
bool Overlaps(const QRectF &a, const QRectF &b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom()
           && b.top() <= a.bottom();
}

} // namespace

struct Coastline::Impl
{
    // Held by reference, so the projection must outlive the `Coastline`.
    const MapProjection &projection;
    Level levels[kResolutionCount]; // as kResolutions; a missing file leaves its level empty
    std::size_t lastPoints = 0;
    // Reused for every line so that drawing does not allocate each time.
    std::vector<QPointF> screen; // scratch for one line

    explicit Impl(const MapProjection &p) : projection(p) {}

    bool inReach(const LatLon &p) const { return projection.withinReach(p); }

    // Finds, for each of `bins` not yet prepared, whether it lies within
    // reach and roughly where on the plane, from points along its sides.
    void prepare(Level &level, const std::vector<int> &bins)
    {
        // `level.file` must be non-null here.
        ShorelineFile &file = *level.file;
        if (level.cells.empty())
            level.cells.assign(std::size_t(file.binCount()), Cell());
        const double side = file.binDegrees();
        constexpr int kSteps = 4; // intervals along each side
        constexpr int kSamples = 4 * kSteps + 1;
        std::vector<int> todo;
        // Only bins not yet prepared are sampled; the rest keep their earlier result.
        for (int bin : bins)
            if (!level.cells[std::size_t(bin)].prepared)
                todo.push_back(bin);
        if (todo.empty())
            return;
        std::vector<LatLon> samples;
        samples.reserve(todo.size() * kSamples);
        for (int bin : todo) {
            const LatLon sw = file.binSouthWest(bin);
            for (int i = 0; i < kSteps; ++i) {
                const double t = side * i / kSteps;
                samples.push_back({sw.latitude, sw.longitude + t});
                samples.push_back({sw.latitude + t, sw.longitude + side});
                samples.push_back({sw.latitude + side, sw.longitude + side - t});
                samples.push_back({sw.latitude + side - t, sw.longitude});
            }
            samples.push_back({sw.latitude + side / 2, sw.longitude + side / 2});
        }
        for (LatLon &s : samples)
            if (s.longitude > 180)
                s.longitude -= 360;
        std::vector<PlanePoint> plane(samples.size());
        std::vector<bool> reach(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Out-of-reach samples become HUGE_VAL, and `BoundsOf` skips points whose x is not
            // finite.
            reach[i] = inReach(samples[i]);
            if (!reach[i])
                samples[i] = {HUGE_VAL, HUGE_VAL}; // not projected
        }
        // One batched projection call serves every new bin.
        projection.forward(samples.data(), plane.data(), samples.size());
        for (std::size_t k = 0; k < todo.size(); ++k) {
            Cell &cell = level.cells[std::size_t(todo[k])];
            cell.prepared = true;
            const std::size_t first = k * kSamples;
            // A bin is in reach if any one of its samples is.
            cell.inReach = std::any_of(reach.begin() + long(first),
                                       reach.begin() + long(first + kSamples),
                                       [](bool b) { return b; });
            if (!cell.inReach)
                continue;
            QRectF box;
            if (!BoundsOf(plane.data() + first, kSamples, box)) {
                // Within reach yet no side converts: leave it out.
                cell.inReach = false;
                continue;
            }
            // The sides bend between the samples: allow for it.
            cell.bounds = box.adjusted(-box.width() * 0.1 - 1, -box.height() * 0.1 - 1,
                                       box.width() * 0.1 + 1, box.height() * 0.1 + 1);
        }
    }

    // The bins that may hold shorelines in view: from the latitudes and
    // longitudes of points across the view, with a bin's margin, when the
    // view is small enough for that to be plain; otherwise every bin.
    std::vector<int> binsInView(const ShorelineFile &file, const MapView &view) const
    {
        // The full list is built first so that each fallback below can return it.
        std::vector<int> all(std::size_t(file.binCount()));
        for (int i = 0; i < file.binCount(); ++i)
            all[std::size_t(i)] = i;
        const QRectF rect = view.planeRect();
        // A view wider or taller than 2,000,000 units of plane takes every bin.
        if (rect.width() > 2000000 || rect.height() > 2000000)
            return all;
        // A pole in view: every longitude.
        for (double latitude : {90.0, -90.0}) {
            const LatLon pole{latitude, 0};
            PlanePoint p;
            // With a pole in view, every longitude is in view as well.
            if (projection.forward(&pole, &p, 1) == 1 && rect.contains(p.x, p.y))
                return all;
        }
        // Inverts a 7 by 7 grid over the view, edges and corners included; any point the
        // projection cannot invert falls back to every bin.
        constexpr int kAcross = 6;
        double south = HUGE_VAL, north = -HUGE_VAL, west = HUGE_VAL, east = -HUGE_VAL;
        double reference = 0;
        bool first = true;
        for (int i = 0; i <= kAcross; ++i) {
            for (int j = 0; j <= kAcross; ++j) {
                const PlanePoint at{rect.left() + rect.width() * i / kAcross,
                                    rect.top() + rect.height() * j / kAcross};
                LatLon p;
                if (!projection.inverse(at, p))
                    return all;
                if (first) {
                    reference = p.longitude;
                    first = false;
                }
                // Longitudes about the first one, across the date line too.
                const double longitude = reference + std::remainder(p.longitude - reference, 360.0);
                south = std::min(south, p.latitude);
                north = std::max(north, p.latitude);
                west = std::min(west, longitude);
                east = std::max(east, longitude);
            }
        }
        const double side = file.binDegrees();
        // Rows count from the north, with one bin of margin each way, clamped to the grid. For
        // 10-degree bins, north 58 and south 50 give rows 2 to 5.
        const int rowFrom = std::max(0, int(std::floor((90 - north) / side)) - 1);
        const int rowTo = std::min(file.rows() - 1, int(std::floor((90 - south) / side)) + 1);
        // Columns are not clamped: a west of -5 with 10-degree bins gives -2, which wraps to
        // column 34 of 36.
        const int columnFrom = int(std::floor(west / side)) - 1;
        const int columnTo = int(std::floor(east / side)) + 1;
        // A span that covers a whole row takes every bin, which also prevents wrapped columns from
        // repeating.
        if (columnTo - columnFrom + 1 >= file.columns())
            return all;
        std::vector<int> bins;
        for (int row = rowFrom; row <= rowTo; ++row) {
            for (int column = columnFrom; column <= columnTo; ++column) {
                const int c = ((column % file.columns()) + file.columns()) % file.columns();
                bins.push_back(row * file.columns() + c);
            }
        }
        return bins;
    }

    void load(Level &level, int bin, Cell &cell)
    {
        // Marked before reading; see `Cell::loaded`.
        cell.loaded = true;
        GeoLines lines;
        if (!level.file->readBin(bin, lines))
            return;
        // Points out of reach become HUGE_VAL so that the split below breaks the line there.
        for (LatLon &p : lines.points)
            if (!inReach(p))
                p = {HUGE_VAL, HUGE_VAL};
        std::vector<PlanePoint> plane(lines.points.size());
        projection.forward(lines.points.data(), plane.data(), plane.size());
        // A point out of reach or refused by the projection breaks its line.
        for (std::size_t line = 0; line < lines.lineCount(); ++line) {
            // `runStart` marks where the current unbroken run began in `cell.points`. A run is
            // closed at each non-finite point, and a run of fewer than two points is dropped. A
            // five-point line whose point 2 is not finite yields two lines, points 0–1 and 3–4.
            std::size_t runStart = cell.points.size();
            for (std::size_t i = lines.starts[line]; i < lines.starts[line + 1]; ++i) {
                if (std::isfinite(plane[i].x)) {
                    cell.points.push_back(plane[i]);
                    continue;
                }
                if (cell.points.size() - runStart >= 2)
                    cell.starts.push_back(std::uint32_t(cell.points.size()));
                else
                    cell.points.resize(runStart);
                runStart = cell.points.size();
            }
            if (cell.points.size() - runStart >= 2)
                cell.starts.push_back(std::uint32_t(cell.points.size()));
            else
                cell.points.resize(runStart);
        }
        // The bounds now come from the real points and replace the estimate from `prepare`.
        if (!BoundsOf(cell.points.data(), cell.points.size(), cell.bounds))
            cell.inReach = false; // nothing to draw here
    }

    // Keeps a line's points that lie further than `tolerance` from the last
    // one kept, and always its ends.
    static void Thin(Cell &cell, double tolerance)
    {
        // Every line in `cell` has at least two points, as `load` guarantees, so `a < b - 1` and
        // both ends are emitted.
        cell.tolerance = tolerance;
        cell.thin.clear();
        cell.thinStarts.assign(1, 0);
        // Compares squared distances, so no square root is needed.
        const double t2 = tolerance * tolerance;
        for (std::size_t line = 0; line + 1 < cell.starts.size(); ++line) {
            const std::uint32_t a = cell.starts[line];
            const std::uint32_t b = cell.starts[line + 1];
            PlanePoint last = cell.points[a];
            cell.thin.emplace_back(last.x, last.y);
            // Interior points only; the last point is added after the loop even when it lies close
            // to the last one kept.
            for (std::uint32_t i = a + 1; i + 1 < b; ++i) {
                const PlanePoint &p = cell.points[i];
                const double dx = p.x - last.x;
                const double dy = p.y - last.y;
                if (dx * dx + dy * dy > t2) {
                    cell.thin.emplace_back(p.x, p.y);
                    last = p;
                }
            }
            cell.thin.emplace_back(cell.points[b - 1].x, cell.points[b - 1].y);
            cell.thinStarts.push_back(std::uint32_t(cell.thin.size()));
        }
    }
};

QString Coastline::DefaultFolder()
{
    // The folder used when the constructor gets no other.
    return QStringLiteral("/usr/share/gmt-gshhg");
}

Coastline::Coastline(const MapProjection &projection, const QString &folder)
    : m_impl(std::make_unique<Impl>(projection))
{
    Impl &d = *m_impl;
    // A file that fails to open yields null; its error message is dropped and its level stays
    // empty.
    auto open = [&folder](const char *name) {
        auto file = std::make_unique<ShorelineFile>(folder + QLatin1Char('/')
                                                    + QLatin1String(name));
        return file->ok() ? std::move(file) : nullptr;
    };
    for (std::size_t i = 0; i < kResolutionCount; ++i)
        d.levels[i].file = open(kResolutions[i].file);
}

Coastline::~Coastline() = default;

bool Coastline::available() const
{
    // True as soon as any one resolution opened.
    for (const Level &level : m_impl->levels)
        if (level.file)
            return true;
    return false;
}

std::size_t Coastline::lastPointCount() const
{
    return m_impl->lastPoints;
}

void Coastline::draw(QPainter &painter, const MapView &view, double deviceScale)
{
    Impl &d = *m_impl;
    // Reset first so that the count reflects only this draw, even when it returns early.
    d.lastPoints = 0;
    // Nothing is drawn while the projection's reach centre has a non-finite latitude.
    if (!available() || !std::isfinite(d.projection.reachCentre().latitude))
        return;
    // For example, a view at 300 metres per pixel drawn at device scale 2 gives 150; the
    // `std::max` keeps a zero or negative scale from dividing by zero.
    const double devicePixel = view.metresPerPixel / std::max(deviceScale, 1e-6);
    // The resolution meant for this zoom, or the nearest coarser one that
    // is installed (or else the nearest finer one).
    std::size_t chosen = 0;
    while (chosen + 1 < kResolutionCount && devicePixel <= kResolutions[chosen].fromMetresPerPixel)
        ++chosen;
    int use = -1;
    // Tries the chosen resolution and then the coarser ones; only if none of those opened does the
    // next loop try the finer ones.
    for (int i = int(chosen); i >= 0 && use < 0; --i)
        if (d.levels[i].file)
            use = i;
    for (int i = int(chosen) + 1; i < int(kResolutionCount) && use < 0; ++i)
        if (d.levels[i].file)
            use = i;
    if (use < 0)
        return;
    Level &level = d.levels[use];
    const std::vector<int> bins = d.binsInView(*level.file, view);
    d.prepare(level, bins);

    // Thin to whole half-octaves of zoom, so that a cell is thinned again
    // only when the zoom has changed by at least that much.
    const double tolerance = 0.7 * std::exp2(std::floor(std::log2(devicePixel) * 2) / 2);
    const QRectF viewRect = view.planeRect();
    for (int bin : bins) {
        Cell &cell = level.cells[std::size_t(bin)];
        // First a check against the estimated bounds, so that bins outside the view are never
        // read.
        if (!cell.inReach || !Overlaps(cell.bounds, viewRect))
            continue;
        if (!cell.loaded) {
            d.load(level, bin, cell);
            // Checked again against the exact bounds just loaded.
            if (!cell.inReach || !Overlaps(cell.bounds, viewRect))
                continue;
        }
        // Exact comparison works because the same half-octave always produces the same value.
        if (cell.tolerance != tolerance)
            Impl::Thin(cell, tolerance);
        for (std::size_t line = 0; line + 1 < cell.thinStarts.size(); ++line) {
            const std::uint32_t a = cell.thinStarts[line];
            const std::uint32_t b = cell.thinStarts[line + 1];
            d.screen.resize(b - a);
            for (std::uint32_t i = a; i < b; ++i) {
                const QPointF &p = cell.thin[i];
                // Converts each thinned plane point to view pixels; the painter then maps those to
                // the device.
                d.screen[i - a] = view.toScreen({p.x(), p.y()});
            }
            painter.drawPolyline(d.screen.data(), int(b - a));
        }
        // Counts the thinned points of every cell drawn.
        d.lastPoints += cell.thin.size();
    }
}

} // namespace velk
