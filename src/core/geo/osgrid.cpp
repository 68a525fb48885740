// SPDX-License-Identifier: GPL-3.0-or-later
// The Ordnance Survey National Grid and WGS84, converted by PROJ.
#include "core/geo/earth.h"
#include "core/geo/geo.h"

#include <proj.h>

#include <cmath>
#include <limits>

namespace velk {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Owners of PROJ objects, released when they go out of scope.
struct PjDeleter
{
    void operator()(PJ *pj) const { proj_destroy(pj); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

struct PjListDeleter
{
    void operator()(PJ_OBJ_LIST *list) const { proj_list_destroy(list); }
};
using PjListPtr = std::unique_ptr<PJ_OBJ_LIST, PjListDeleter>;

struct FactoryDeleter
{
    void operator()(PJ_OPERATION_FACTORY_CONTEXT *factory) const
    {
        proj_operation_factory_context_destroy(factory);
    }
};
using FactoryPtr = std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryDeleter>;

const QString kCannotConvert =
    QStringLiteral("Grid references cannot be converted to latitude and longitude: ");

} // namespace

struct OsGridTransform::Impl
{
    PJ_CONTEXT *context = nullptr;
    PJ *operation = nullptr; // EPSG:27700 (easting, northing) to EPSG:4326 (lat, lon)
    QString error;
    QString name;
    std::string lastMessage; // PROJ's last error message, for error

    ~Impl()
    {
        if (operation)
            proj_destroy(operation);
        if (context)
            proj_context_destroy(context);
    }

    // PROJ writes its errors to standard error unless told otherwise; here
    // they are kept for the message of a failed set-up.
    static void KeepMessage(void *self, int /*level*/, const char *message)
    {
        static_cast<Impl *>(self)->lastMessage = message ? message : "";
    }

    void fail(const QString &why)
    {
        error = kCannotConvert + why;
        if (!lastMessage.empty())
            error += QStringLiteral(" (PROJ: %1)").arg(QString::fromStdString(lastMessage));
    }

    // Transforms `count` points held at x[i * stride] and y[i * stride] (in
    // bytes) in place; a point that fails becomes NaN. Returns how many
    // were converted.
    std::size_t run(PJ_DIRECTION direction, double *x, double *y, std::size_t stride,
                    std::size_t count)
    {
        auto at = [stride](double *base, std::size_t i) -> double & {
            return *reinterpret_cast<double *>(reinterpret_cast<char *>(base) + i * stride);
        };
        if (!operation) {
            for (std::size_t i = 0; i < count; ++i)
                at(x, i) = at(y, i) = kNaN;
            return 0;
        }
        proj_trans_generic(operation, direction, x, stride, count, y, stride, count, nullptr, 0,
                           0, nullptr, 0, 0);
        proj_errno_reset(operation);
        std::size_t converted = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // A failed point comes back as HUGE_VAL (infinite); NaN input
            // stays NaN.
            if (std::isfinite(at(x, i)) && std::isfinite(at(y, i)))
                ++converted;
            else
                at(x, i) = at(y, i) = kNaN;
        }
        return converted;
    }
};

OsGridTransform::OsGridTransform(const std::string &dataFolder) : m_impl(std::make_unique<Impl>())
{
    Impl &d = *m_impl;
    d.context = proj_context_create();
    if (!d.context) {
        d.fail(QStringLiteral("PROJ could not start."));
        return;
    }
    proj_log_func(d.context, &d, &Impl::KeepMessage);
    proj_log_level(d.context, PJ_LOG_ERROR);
    proj_context_set_enable_network(d.context, 0);
    if (!dataFolder.empty()) {
        const char *paths[] = {dataFolder.c_str()};
        proj_context_set_search_paths(d.context, 1, paths);
    }

    const PjPtr grid(proj_create(d.context, "EPSG:27700"));
    const PjPtr wgs84(proj_create(d.context, "EPSG:4326"));
    if (!grid || !wgs84) {
        d.fail(QStringLiteral("PROJ's coordinate database (proj.db) is missing or cannot be "
                              "read. It comes with the package proj-data."));
        return;
    }

    // Every transformation PROJ knows between the two, best first, leaving
    // out those that need a grid file this machine does not have and the
    // ballpark ones. Debian ships no OSTN15 grid, so the first is the
    // Helmert transformation: good to about 2 m, at worst 5 m. "Partial intersection": the Helmert transformation's
    // area (Great Britain) is smaller than the National Grid's, which
    // reaches out to sea.
    const FactoryPtr factory(proj_create_operation_factory_context(d.context, nullptr));
    if (!factory) {
        d.fail(QStringLiteral("PROJ cannot search its transformations."));
        return;
    }
    proj_operation_factory_context_set_grid_availability_use(
        d.context, factory.get(), PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
    proj_operation_factory_context_set_spatial_criterion(
        d.context, factory.get(), PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    proj_operation_factory_context_set_allow_ballpark_transformations(d.context, factory.get(),
                                                                      0);
    const PjListPtr operations(
        proj_create_operations(d.context, grid.get(), wgs84.get(), factory.get()));
    if (!operations || proj_list_get_count(operations.get()) == 0) {
        d.fail(QStringLiteral("PROJ knows no transformation from the National Grid to WGS84."));
        return;
    }
    d.operation = proj_list_get(d.context, operations.get(), 0);
    if (!d.operation) {
        d.fail(QStringLiteral("PROJ cannot set up its transformation."));
        return;
    }
    const char *name = proj_get_name(d.operation);
    d.name = QString::fromUtf8(name ? name : "");
}

OsGridTransform::~OsGridTransform() = default;

OsGridTransform &OsGridTransform::ForThisThread()
{
    thread_local OsGridTransform transform;
    return transform;
}

bool OsGridTransform::ready() const
{
    return m_impl->operation != nullptr;
}

const QString &OsGridTransform::error() const
{
    return m_impl->error;
}

const QString &OsGridTransform::name() const
{
    return m_impl->name;
}

bool OsGridTransform::toWgs84(const GridMetres &grid, LatLon &out)
{
    double x = grid.easting;
    double y = grid.northing;
    if (!std::isfinite(x) || !std::isfinite(y)
        || m_impl->run(PJ_FWD, &x, &y, sizeof(double), 1) != 1)
        return false;
    out = {x, y};
    return true;
}

bool OsGridTransform::toGrid(const LatLon &position, GridMetres &out)
{
    double x = position.latitude;
    double y = position.longitude;
    if (!(std::fabs(x) <= 90) || !std::isfinite(y)
        || m_impl->run(PJ_INV, &x, &y, sizeof(double), 1) != 1)
        return false;
    out = {x, y};
    return true;
}

std::size_t OsGridTransform::toWgs84(const GridMetres *in, LatLon *out, std::size_t count)
{
    // Easting into the latitude's place and northing into the longitude's;
    // PROJ then turns each pair into latitude and longitude where it lies.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = {in[i].easting, in[i].northing};
    if (count == 0)
        return 0;
    return m_impl->run(PJ_FWD, &out->latitude, &out->longitude, sizeof(LatLon), count);
}

std::size_t OsGridTransform::toGrid(const LatLon *in, GridMetres *out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = {in[i].latitude, in[i].longitude};
    if (count == 0)
        return 0;
    return m_impl->run(PJ_INV, &out->easting, &out->northing, sizeof(GridMetres), count);
}

bool GridToWgs84(const GridMetres &grid, LatLon &out)
{
    return OsGridTransform::ForThisThread().toWgs84(grid, out);
}

bool Wgs84ToGrid(const LatLon &position, GridMetres &out)
{
    return OsGridTransform::ForThisThread().toGrid(position, out);
}

std::size_t GridToWgs84(const GridMetres *in, LatLon *out, std::size_t count)
{
    return OsGridTransform::ForThisThread().toWgs84(in, out, count);
}

QString GridConversionError()
{
    return OsGridTransform::ForThisThread().error();
}

GridMetres GridSquareCentre(double eastingKm, double northingKm)
{
    // NgrToKm's positions are whole 100 m steps divided by 10; rounding
    // reads the steps back exactly.
    return {std::round(eastingKm * 10) * 100 + 50, std::round(northingKm * 10) * 100 + 50};
}

bool GridReferenceCentre(const QString &ngr, GridMetres &centre)
{
    double northing = 0;
    double easting = 0;
    if (!NgrToKm(ngr, northing, easting))
        return false;
    centre = GridSquareCentre(easting, northing);
    return true;
}

bool GridReferenceToWgs84(const QString &ngr, LatLon &out)
{
    GridMetres centre;
    return GridReferenceCentre(ngr, centre) && GridToWgs84(centre, out);
}

} // namespace velk
