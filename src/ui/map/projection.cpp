// SPDX-License-Identifier: GPL-3.0-or-later
// The map's plane through PROJ.
#include "ui/map/projection.h"

#include <proj.h>

#include <QByteArray>

#include <array>
#include <cmath>
#include <limits>

namespace velk {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool InRange(const LatLon &p)
{
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::fabs(p.latitude) <= 90
           && std::fabs(p.longitude) <= 180;
}

// Positions go through PROJ in blocks of this many, so that a list of any
// length needs no second copy of itself.
constexpr std::size_t kBlock = 4096;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180;
constexpr double kGridReach = 30;
constexpr double kAzimuthalReach = 150;

// Web Mercator's limit of latitude: the square world of the tiles.
constexpr double kMercatorLatitude = 85.05112878;
constexpr double kMercatorRadius = 6378137;

} // namespace

struct MapProjection::Impl
{
    bool grid = false;
    bool mercator = false;
    PlanePoint home;
    LatLon homePosition{kNaN, kNaN};
    QString error;
    // The azimuthal projection or Web Mercator (not used on the grid).
    PJ_CONTEXT *context = nullptr;
    PJ *azimuthal = nullptr;
    // Reach: the cosine of its angle, and its centre's sine and cosine of
    // latitude, for a quick test of many positions.
    LatLon reachCentre;
    double reachDegrees = 180;
    double cosReach = -1;
    double sinCentre = 0;
    double cosCentre = 1;

    void setReach(const LatLon &centre, double degrees)
    {
        reachCentre = centre;
        reachDegrees = degrees;
        cosReach = std::cos(degrees * kRadian);
        sinCentre = std::sin(centre.latitude * kRadian);
        cosCentre = std::cos(centre.latitude * kRadian);
    }

    // On a sphere: close enough for choosing what a map shows.
    bool withinReach(const LatLon &p) const
    {
        if (mercator)
            return std::fabs(p.latitude) <= kMercatorLatitude;
        return sinCentre * std::sin(p.latitude * kRadian)
                   + cosCentre * std::cos(p.latitude * kRadian)
                         * std::cos((p.longitude - reachCentre.longitude) * kRadian)
               >= cosReach;
    }

    ~Impl()
    {
        if (azimuthal)
            proj_destroy(azimuthal);
        if (context)
            proj_context_destroy(context);
    }

    // Degrees in, longitude first; metres out. `step` is the projection's
    // own step of the pipeline.
    void start(const QString &step)
    {
        context = proj_context_create();
        if (!context) {
            error = QStringLiteral("The map cannot be drawn: PROJ could not start.");
            return;
        }
        proj_log_level(context, PJ_LOG_NONE);
        proj_context_set_enable_network(context, 0);
        // A conversion of its own: it needs nothing from PROJ's database.
        const QByteArray definition =
            (QStringLiteral("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                            "+step ")
             + step)
                .toLatin1();
        azimuthal = proj_create(context, definition.constData());
        if (!azimuthal)
            error = QStringLiteral("The map cannot be drawn: PROJ refused the projection (%1).")
                        .arg(QString::fromUtf8(proj_context_errno_string(
                            context, proj_context_errno(context))));
    }
};

MapProjection::MapProjection(const HomeLocation &home, MapPlane plane)
    : m_impl(std::make_unique<Impl>())
{
    if (plane == MapPlane::OfHome)
        startOfHome(home);
    else
        startMercator(home);
}

void MapProjection::startOfHome(const HomeLocation &home)
{
    Impl &d = *m_impl;
    if (home.form == HomeForm::GridReference) {
        d.grid = true;
        d.setReach({54, -2}, kGridReach);
        const GridMetres centre = GridSquareCentre(home.gridEasting, home.gridNorthing);
        d.home = {centre.easting, centre.northing};
        if (!GridToWgs84(centre, d.homePosition)) {
            d.homePosition = {kNaN, kNaN};
            d.error = GridConversionError();
        }
        return;
    }
    d.homePosition = home.position;
    d.setReach(home.position, kAzimuthalReach);
    if (!InRange(home.position)) {
        d.error = QStringLiteral("The map cannot be drawn: the home position is not valid.");
        return;
    }
    d.start(QStringLiteral("+proj=aeqd +lat_0=%1 +lon_0=%2 +ellps=WGS84 +units=m")
                .arg(QString::number(home.position.latitude, 'g', 17),
                     QString::number(home.position.longitude, 'g', 17)));
}

void MapProjection::startMercator(const HomeLocation &home)
{
    Impl &d = *m_impl;
    d.mercator = true;
    if (home.form == HomeForm::GridReference) {
        const GridMetres centre = GridSquareCentre(home.gridEasting, home.gridNorthing);
        if (!GridToWgs84(centre, d.homePosition))
            d.homePosition = {kNaN, kNaN};
    } else {
        d.homePosition = home.position;
    }
    d.setReach(InRange(d.homePosition) ? d.homePosition : LatLon{0, 0}, 180);
    d.start(QStringLiteral("+proj=webmerc +ellps=WGS84 +units=m"));
    d.home = {kNaN, kNaN};
    if (d.azimuthal && InRange(d.homePosition))
        forward(&d.homePosition, &d.home, 1);
}

MapProjection::~MapProjection() = default;

bool MapProjection::onGrid() const
{
    return m_impl->grid;
}

bool MapProjection::webMercator() const
{
    return m_impl->mercator;
}

double MapProjection::groundScale(const PlanePoint &at) const
{
    if (!m_impl->mercator || !std::isfinite(at.y))
        return 1;
    // The latitude of a Web Mercator northing: 2 atan(e^(y/R)) - pi/2.
    const double latitude = 2 * std::atan(std::exp(at.y / kMercatorRadius)) - kPi / 2;
    return std::cos(latitude);
}

const QString &MapProjection::error() const
{
    return m_impl->error;
}

PlanePoint MapProjection::home() const
{
    return m_impl->home;
}

LatLon MapProjection::homePosition() const
{
    return m_impl->homePosition;
}

std::size_t MapProjection::forward(const LatLon *in, PlanePoint *out, std::size_t count) const
{
    const Impl &d = *m_impl;
    std::size_t converted = 0;
    if (d.grid) {
        OsGridTransform &transform = OsGridTransform::ForThisThread();
        std::array<GridMetres, kBlock> block;
        for (std::size_t start = 0; start < count; start += kBlock) {
            const std::size_t n = std::min(kBlock, count - start);
            converted += transform.toGrid(in + start, block.data(), n);
            for (std::size_t i = 0; i < n; ++i)
                out[start + i] = {block[i].easting, block[i].northing};
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            if (InRange(in[i]) && (!d.mercator || d.withinReach(in[i])))
                out[i] = {in[i].longitude, in[i].latitude};
            else
                out[i] = {kNaN, kNaN};
        }
        if (d.azimuthal && count > 0) {
            proj_trans_generic(d.azimuthal, PJ_FWD, &out[0].x, sizeof(PlanePoint), count,
                               &out[0].y, sizeof(PlanePoint), count, nullptr, 0, 0, nullptr, 0,
                               0);
            proj_errno_reset(d.azimuthal);
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (d.azimuthal && std::isfinite(out[i].x) && std::isfinite(out[i].y))
                ++converted;
            else
                out[i] = {kNaN, kNaN};
        }
        return converted;
    }
    // A position the grid transformation refuses comes back NaN already;
    // one outside the ranges or beyond reach is refused here as well.
    for (std::size_t i = 0; i < count; ++i) {
        if ((!InRange(in[i]) || !d.withinReach(in[i])) && std::isfinite(out[i].x)) {
            out[i] = {kNaN, kNaN};
            --converted;
        }
    }
    return converted;
}

LatLon MapProjection::reachCentre() const
{
    return m_impl->reachCentre;
}

double MapProjection::reachDegrees() const
{
    return m_impl->reachDegrees;
}

bool MapProjection::withinReach(const LatLon &position) const
{
    return InRange(position) && m_impl->withinReach(position);
}

bool MapProjection::inverse(const PlanePoint &point, LatLon &out) const
{
    const Impl &d = *m_impl;
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    if (d.grid)
        return GridToWgs84(GridMetres{point.x, point.y}, out);
    if (!d.azimuthal)
        return false;
    PJ_COORD c = proj_coord(point.x, point.y, 0, 0);
    c = proj_trans(d.azimuthal, PJ_INV, c);
    proj_errno_reset(d.azimuthal);
    if (!std::isfinite(c.xy.x) || !std::isfinite(c.xy.y))
        return false;
    out = {c.lp.phi, c.lp.lam};
    return InRange(out);
}

QString GridSquareLetters(double easting, double northing)
{
    if (!std::isfinite(easting) || !std::isfinite(northing))
        return {};
    // The first letter picks a 500 km square of a 5 x 5 block whose
    // south-west corner is 1000 km west and 500 km south of the origin; the
    // second a 100 km square inside it. Both read the 25 letters A..Z
    // without I row by row from the top left.
    const double e100 = std::floor(easting / 100000);
    const double n100 = std::floor(northing / 100000);
    const int column500 = int(std::floor(e100 / 5)) + 2;
    const int row500 = 3 - int(std::floor(n100 / 5));
    if (column500 < 0 || column500 > 4 || row500 < 0 || row500 > 4)
        return {};
    const int column100 = int(e100 - 5 * std::floor(e100 / 5));
    const int row100 = 4 - int(n100 - 5 * std::floor(n100 / 5));
    auto letter = [](int index) { return QChar(char('A' + index + (index >= 8 ? 1 : 0))); };
    return QString(letter(row500 * 5 + column500)) + letter(row100 * 5 + column100);
}

} // namespace velk
