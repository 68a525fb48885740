// SPDX-License-Identifier: GPL-3.0-or-later
// SummitMeasurer: the distance rule from one origin, the memo and the
// threads of a first run, the limit's quick bound; and the home of Run Query.
#include "core/measure/summitmeasurer.h"

#include "core/geo/geo.h"
#include "core/measure/geodesicprefetch.h"
#include "core/measure/geodesicwarmup.h"
#include "core/store/database.h"
#include "core/store/dberror.h"
#include "core/store/statement.h"

#include <cmath>
#include <system_error>

namespace velk {

namespace {

// The least meridional radius of curvature of WGS84, a(1 - e^2) at the
// equator, 6335.439 km, taken a little smaller: no path between two
// latitudes is shorter than this radius times their difference in radians.
constexpr double kLeastMeridianRadiusKm = 6335.43;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

} // namespace

SummitMeasurer::SummitMeasurer(const Place &origin, bool miles, Memo memo, Bearings bearings)
    : m_origin(origin), m_miles(miles), m_memo(memo),
      m_bearings(bearings == Bearings::Measured)
{
}

SummitMeasurer::~SummitMeasurer() = default;

void SummitMeasurer::prefetchFrom(Database &db, GeodesicWarmup *warmup, bool mapFile)
{
    if (m_memo == Memo::None)
        return;
    m_prefetchDb = &db;
    m_mapFile = mapFile;
    if (m_memo != Memo::Kept)
        warmup = nullptr;  // a warm-up hands its geodesics to the memo
    // A warm-up from this very origin on this file takes over, whether
    // the origin is on the grid or not: it has read the table once already.
    // A grid origin is converted for the comparison; the warm-up converted
    // it on this thread, so the converter is made by then.
    if (warmup && originPosition() && warmup->serves(db, m_origin.position)) {
        m_prefetchDb = nullptr;
        // Finished: the memo takes its list whole. Still at work: the
        // scan takes what it has row by row, and waits for the rest.
        if (!warmup->prefetch().handOver(MemoOfThisThread())) {
            m_ahead = &warmup->prefetch();
            MemoOfThisThread().reserve(m_ahead->rows());
        }
        return;
    }
    // Otherwise, from an origin off the grid every summit needs a geodesic:
    // the threads start at once, ahead of the scan. From one on the grid
    // they start with the first summit that needs one (startPrefetch):
    // summits on the grid need none, and a thread reading the whole table
    // beside the scan would only slow it.
    if (!m_origin.onGrid && originPosition())
        startPrefetch(0);
}

void SummitMeasurer::startPrefetch(int row)
{
    Database *db = m_prefetchDb;
    m_prefetchDb = nullptr;  // asked once per list
    // Not when the memo holds this origin's list already (a run after the
    // first, with a row changed since).
    const bool kept = m_memo == Memo::Kept;
    if (!db || !db->handle() || row < 0 || (kept && MemoOfThisThread().holds(m_origin.position)))
        return;
    try {
        std::string file;
        const int rows = GeodesicPrefetch::RowsWorthMeasuringAhead(*db, file);
        if (rows == 0 || row >= rows)
            return;
        m_prefetch = std::make_unique<GeodesicPrefetch>(
            file, m_origin.position, m_origin, rows, row,
            GeodesicPrefetch::ThreadsForThisMachine(), m_mapFile);
        m_ahead = m_prefetch.get();
        if (kept)
            MemoOfThisThread().reserve(rows);
    } catch (const DbError &) {
        // No threads: the scan measures everything itself, and meets
        // the failure itself if it lasts.
    } catch (const std::system_error &) {
        // No threads: the scan measures everything itself.
    }
}

bool SummitMeasurer::originPosition()
{
    if (!m_originTried) {
        m_originTried = true;
        FillPosition(m_origin);
        if (m_memo == Memo::Kept && m_origin.hasPosition)
            MemoOfThisThread().setOrigin(m_origin.position);
    }
    return m_origin.hasPosition;
}

bool SummitMeasurer::measure(const Place &summit, MeasuredSummit &out, int row)
{
    DistanceBearing d;
    if (m_origin.onGrid && summit.onGrid) {
        // The grid rule, as Measure takes it; the usual case, kept short.
        d.km = GridDistance(m_origin.gridEasting, m_origin.gridNorthing, summit.gridEasting,
                            summit.gridNorthing, false);
        d.bearing = m_bearings ? BearingDegrees(m_origin.gridEasting, m_origin.gridNorthing,
                                                summit.gridEasting, summit.gridNorthing)
                               : 0;
    } else if (!originPosition()) {
        return false;
    } else if (m_memo != Memo::None && summit.hasPosition) {
        if (!measureGeodesic(summit, row, d))
            return false;
    } else if (!Measure(m_origin, summit, d)) {
        return false;
    }
    out.place = summit;
    out.distance = m_miles ? d.km / kKmPerMile : d.km;
    out.bearing = d.bearing;
    return true;
}

// The memo's geodesic when it holds one, else the threads' or a new one
// (kept in the memo for the next list when the memo is kept).
bool SummitMeasurer::measureGeodesic(const Place &summit, int row, DistanceBearing &d)
{
    GeodesicMemo *memo = m_memo == Memo::Kept ? &MemoOfThisThread() : nullptr;
    if (memo && memo->find(row, summit.position, d))
        return true;
    if (m_prefetchDb)
        startPrefetch(row);
    if (!m_ahead || !m_ahead->take(row, summit.position, d)) {
        d = GeodesicInverse(m_origin.position, summit.position);
        if (std::isnan(d.km))
            return false;
    }
    if (memo)
        memo->insert(row, summit.position, d);
    return true;
}

bool SummitMeasurer::surelyBeyond(const Place &summit, double limit)
{
    if ((m_origin.onGrid && summit.onGrid) || !summit.hasPosition || !originPosition())
        return false;
    const double latitudeKm = std::fabs(summit.position.latitude - m_origin.position.latitude)
                              * kRadiansPerDegree * kLeastMeridianRadiusKm;
    return limit < (m_miles ? latitudeKm / kKmPerMile : latitudeKm);
}

Place QueryHomePlace(const HomeLocation &home)
{
    if (home.form != HomeForm::GridReference)
        return HomePlace(home);
    Place place;
    place.onGrid = true;
    place.gridEasting = home.gridEasting;
    place.gridNorthing = home.gridNorthing;
    return place;
}

} // namespace velk
