// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/geodesicwarmup.h"

#include "core/geo/geo.h"
#include "core/measure/geodesicprefetch.h"
#include "core/store/database.h"
#include "core/store/dberror.h"

#include <cstring>
#include <system_error>

namespace velk {

GeodesicWarmup::GeodesicWarmup(std::string file, const LatLon &origin)
    : m_file(std::move(file)), m_origin(origin)
{
}

GeodesicWarmup::~GeodesicWarmup() = default;

std::unique_ptr<GeodesicWarmup> GeodesicWarmup::Start(Database &db, const Place &home)
{
    // A home on the grid is converted here, while the window starts: the
    // run takes the same position from this thread's converter, made by now.
    Place origin = home;
    if (!db.handle())
        return nullptr;
    FillPosition(origin);
    if (!origin.hasPosition || MemoOfThisThread().holds(origin.position))
        return nullptr;
    try {
        std::string file;
        const int rows = GeodesicPrefetch::RowsWorthMeasuringAhead(db, file);
        if (rows == 0)
            return nullptr;
        std::unique_ptr<GeodesicWarmup> warmup(new GeodesicWarmup(file, origin.position));
        warmup->m_prefetch =
            std::make_unique<GeodesicPrefetch>(file, origin.position, origin, rows, 0,
                                               GeodesicPrefetch::ThreadsForThisMachine());
        return warmup;
    } catch (const DbError &) {
        return nullptr;  // the first list measures everything itself
    } catch (const std::system_error &) {
        return nullptr;
    }
}

bool GeodesicWarmup::finished() const { return m_prefetch->finished(); }

bool GeodesicWarmup::serves(Database &db, const LatLon &origin) const
{
    if (!db.handle() || std::memcmp(&origin.latitude, &m_origin.latitude, sizeof(double)) != 0
        || std::memcmp(&origin.longitude, &m_origin.longitude, sizeof(double)) != 0)
        return false;
    const char *file = sqlite3_db_filename(db.handle(), "main");
    return file && m_file == file;
}

} // namespace velk
