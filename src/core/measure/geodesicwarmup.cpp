// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/geodesicwarmup.h"

#include "core/geo/geo.h"
#include "core/measure/geodesicprefetch.h"
#include "core/store/database.h"
#include "core/store/dberror.h"
#include "core/store/statement.h"

#include <cstring>
#include <system_error>

namespace velk {

namespace {

// True when a summit off the grid has a position: from a home on the grid
// only those need a geodesic. A list of grid summits alone (no positions)
// is read to its end here, once, at a few tens of nanoseconds a row; a
// warm-up would read it all the same, and hold its results besides.
bool SummitsOffTheGridHavePositions(Database &db)
{
    Statement any(db, "SELECT EXISTS (SELECT 1 FROM SUMMITS WHERE LATITUDE IS NOT NULL AND "
                      "LONGITUDE IS NOT NULL AND LENGTH(LOCATION) IS NOT 8)");
    return any.step() && any.int64(0) != 0;
}

} // namespace

GeodesicWarmup::GeodesicWarmup(std::string file, const LatLon &origin)
    : m_file(std::move(file)), m_origin(origin)
{
}

GeodesicWarmup::~GeodesicWarmup() = default;

std::unique_ptr<GeodesicWarmup> GeodesicWarmup::Start(Database &db, const Place &home)
{
    if (!db.handle())
        return nullptr;
    // Nothing to start without a position, or with this home's list in the
    // memo already.
    Place origin = home;
    const auto needless = [&origin] {
        return !FillPosition(origin) || MemoOfThisThread().holds(origin.position);
    };
    // A home off the grid has its position at hand. One on the grid is
    // converted only once the table shows summits that need a geodesic
    // from it (making the converter takes time and some megabytes), and
    // then here, while the window starts: the run takes the same position
    // from this thread's converter, made by then.
    if (!home.onGrid && needless())
        return nullptr;
    try {
        std::string file;
        const int rows = GeodesicPrefetch::RowsWorthMeasuringAhead(db, file);
        if (rows == 0
            || (home.onGrid && (!SummitsOffTheGridHavePositions(db) || needless())))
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
