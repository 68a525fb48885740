// SPDX-License-Identifier: GPL-3.0-or-later
// Which summits can be part of a round within the limit
// (dayplan_reach.h). Only they are measured against each other, so this is
// what keeps a whole world's list cheap; it must never leave out a summit
// that a round within the limit could visit.
//
// A round of length T through summit s goes from home to s and back, so
// T >= 2 d(home, s) wherever the legs obey the triangle inequality. With
// every place on the grid they do (all legs are plane distances), and that
// is the whole test.
//
// The mixed rule need not obey it: a leg between two places on the grid is
// the plane distance of their grid positions, any other leg the geodesic
// between their WGS84 positions, and a summit on the grid with a position
// of its own stands in two places that need not agree (the 100 m square's
// corner against the list's latitude and longitude; a wrong pair is
// kilometres apart). So the bound is made on the earth, each place's
// disagreement counted against it:
//  - each place v has its WGS84 position P(v) (its own, or its grid
//    square's centre converted, as Measure takes it) and, on the grid,
//    Q(v): its grid position moved 50 m east and north, converted; off(v)
//    is the geodesic from P(v) to Q(v), 0 for a place off the grid.
//  - a grid leg is the plane distance between the grid positions, the same
//    between the moved ones. The grid's scale factor is at least 0.9996
//    everywhere (least on its central meridian) and the datum shift alters
//    lengths by some tens of parts per million, so a grid leg is at least
//    kGridScaleLow = 0.999 times the geodesic between Q(u) and Q(v), hence
//    at least 0.999 * (geodesic(P(u), P(v)) - off(u) - off(v)). A geodesic
//    leg is geodesic(P(u), P(v)) itself.
//  - a round is a closed path through the home and N summits, each place
//    met by two legs, and the geodesic obeys the triangle inequality; so
//    for a round through s
//       T >= 0.999 * 2 * (geodesic(P(home), P(s)) - sum of off over its places)
//    where that sum is at most off(home) + off(s) + the N - 1 largest off
//    among the other summits still in question.
//  - geodesic(P(home), P(s)) is at least the meridian arc of their
//    difference in latitude and at least the straight chord between them
//    through the earth: the larger of the two is taken (the chord only
//    when the arc does not settle it).
// A summit whose bound exceeds the limit is left out. That makes the N - 1
// largest off of those left smaller, so the test runs again until nothing
// more goes. A summit of a real round is left out at no pass: the other
// summits of its round are in question at every pass, so their off is
// within the sum the bound takes. What the bound gives away (a few tenths
// of a kilometre for N = 6 on sound data, and the 0.1 % of the scale)
// only adds a few candidates; PlanDay then measures the legs between them
// and decides exactly.
#include "core/plan/dayplan_reach.h"

#include "core/plan/dayplan_search.h"
#include "core/geo/geo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace velk::dayplan {

namespace {

constexpr double kGridScaleLow = 0.999;
constexpr double kSlack = 1e-9;
// The least meridional radius of curvature of WGS84, a(1 - e^2), taken a
// little smaller: no path between two latitudes is shorter than this
// radius times their difference in radians.
constexpr double kLeastMeridianRadiusKm = 6335.43;
constexpr double kSemiMajorKm = 6378.137;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

struct EarthCentred {
    double x = 0, y = 0, z = 0;
};

EarthCentred OnEllipsoid(const LatLon &p)
{
    const double e2 = kFlattening * (2 - kFlattening);
    const double phi = p.latitude * kRadiansPerDegree;
    const double lambda = p.longitude * kRadiansPerDegree;
    const double s = std::sin(phi);
    const double n = kSemiMajorKm / std::sqrt(1 - e2 * s * s);
    return {n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
            n * (1 - e2) * s};
}

double Chord(const EarthCentred &a, const EarthCentred &b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

GridMetres Moved(const Place &p)
{
    return {p.gridEasting * 1000 + 50, p.gridNorthing * 1000 + 50};
}

// A place put on the earth for the bound.
struct Spot {
    int index = -1;     // into PlanDay's summits; -1 for the home
    Place place;        // with its WGS84 position
    double off = 0;     // NaN when it cannot be put on the earth
    double chord = -1;  // to the home, once needed
};

// Gives places on the grid their WGS84 position where they have none and
// their off, converting every grid position in one batch.
void PutOnEarth(std::vector<Spot> &spots)
{
    // What each conversion is for: a place's own position (P) or its Q.
    struct Wanted {
        size_t spot;
        bool position;
    };
    std::vector<GridMetres> in;
    std::vector<Wanted> wanted;
    for (size_t i = 0; i < spots.size(); ++i) {
        const Place &p = spots[i].place;
        const GridMetres q = Moved(p);
        if (!p.hasPosition) {
            in.push_back(GridSquareCentre(p.gridEasting, p.gridNorthing));
            wanted.push_back({i, true});
            if (q.easting == in.back().easting && q.northing == in.back().northing)
                continue;  // Q is P: off 0
        }
        in.push_back(q);
        wanted.push_back({i, false});
    }
    std::vector<LatLon> out(in.size());
    GridToWgs84(in.data(), out.data(), in.size());

    for (size_t k = 0; k < wanted.size(); ++k) {
        Spot &spot = spots[wanted[k].spot];
        if (wanted[k].position) {
            spot.place.position = out[k];
            spot.place.hasPosition = !std::isnan(out[k].latitude);
        } else {
            spot.off = GeodesicInverse(spot.place.position, out[k]).km;  // NaN if either failed
        }
    }
    for (Spot &spot : spots)
        if (!spot.place.hasPosition)
            spot.off = std::nan("");
}

// The sum of the `count` largest off of spots[from...] (NaN left out).
double SumOfLargestOff(const std::vector<Spot> &spots, size_t from, int count)
{
    std::array<double, kMostSummits> top{};  // highest first, 0 where none
    for (size_t i = from; i < spots.size(); ++i) {
        double v = spots[i].off;
        for (int k = 0; k < count && v > 0; ++k)  // false for NaN
            if (v > top[size_t(k)])
                std::swap(v, top[size_t(k)]);
    }
    return std::accumulate(top.begin(), top.begin() + count, 0.0);
}

// Every place on the grid: the plane's own test.
Reach OnTheGrid(const std::vector<DayPlanSummit> &summits, const Place &home, double longestKm)
{
    Reach reach;
    reach.home = home;
    for (size_t i = 0; i < summits.size(); ++i) {
        const Place &p = summits[i].place;
        if (!p.onGrid) {
            ++reach.notMeasured;
            continue;
        }
        const double km =
            GridDistance(home.gridEasting, home.gridNorthing, p.gridEasting, p.gridNorthing, false);
        if (2 * km <= longestKm * (1 + kSlack)) {
            reach.summits.push_back(int(i));
            reach.places.push_back(p);
        }
    }
    return reach;
}

// The bound of the .cpp's opening comment for one summit, with `others`
// the largest off the rest of a round can add.
class EarthBound {
public:
    EarthBound(const Spot &home, double longestKm)
        : m_home(home), m_centred(OnEllipsoid(home.place.position)),
          m_halfLimit(longestKm * (1 + kSlack) / (2 * kGridScaleLow))
    {
    }

    bool within(Spot &s, double others) const
    {
        const double allowed = m_halfLimit + m_home.off + s.off + others;
        const LatLon &a = m_home.place.position;
        const LatLon &b = s.place.position;
        const double arc = std::fabs(a.latitude - b.latitude) * kRadiansPerDegree
                           * kLeastMeridianRadiusKm;
        if (arc * (1 - kSlack) > allowed)
            return false;
        if (s.chord < 0)
            s.chord = Chord(m_centred, OnEllipsoid(b));
        return s.chord * (1 - kSlack) <= allowed;
    }

private:
    const Spot &m_home;
    EarthCentred m_centred;
    double m_halfLimit;
};

// Some place off the grid, or a home off it: the earth's bound.
Reach OnTheEarth(const std::vector<DayPlanSummit> &summits, const Place &home, int roundSize,
                 double longestKm)
{
    // The places on the grid, the home first when it is one of them.
    std::vector<Spot> grid;
    if (home.onGrid)
        grid.push_back({-1, home});
    for (size_t i = 0; i < summits.size(); ++i)
        if (summits[i].place.onGrid)
            grid.push_back({int(i), summits[i].place});
    PutOnEarth(grid);
    const Spot homeSpot = home.onGrid ? grid[0] : Spot{-1, home, home.hasPosition ? 0 : std::nan("")};

    Reach reach;
    reach.home = homeSpot.place;
    if (std::isnan(homeSpot.off)) {  // the home cannot be placed: nothing can be measured
        reach.notMeasured = int(summits.size());
        return reach;
    }
    const EarthBound bound(homeSpot, longestKm);
    double others = SumOfLargestOff(grid, home.onGrid ? 1 : 0, roundSize - 1);
    std::vector<Spot> alive;
    size_t next = home.onGrid ? 1 : 0;
    for (size_t i = 0; i < summits.size(); ++i) {
        const Place &p = summits[i].place;
        Spot spot = p.onGrid ? grid[next++] : Spot{int(i), p, p.hasPosition ? 0 : std::nan("")};
        if (std::isnan(spot.off))
            ++reach.notMeasured;
        else if (bound.within(spot, others))
            alive.push_back(spot);
    }
    for (size_t before = 0; before != alive.size();) {
        before = alive.size();
        others = SumOfLargestOff(alive, 0, roundSize - 1);
        alive.erase(std::remove_if(alive.begin(), alive.end(),
                                   [&](Spot &s) { return !bound.within(s, others); }),
                    alive.end());
    }
    for (const Spot &spot : alive) {
        reach.summits.push_back(spot.index);
        reach.places.push_back(spot.place);
    }
    return reach;
}

} // namespace

Reach SummitsWithinReach(const std::vector<DayPlanSummit> &summits, const DayPlanRequest &request)
{
    const double longestKm = request.miles ? request.longest * kKmPerMile : request.longest;
    bool allOnGrid = request.home.onGrid;
    for (size_t i = 0; allOnGrid && i < summits.size(); ++i)
        allOnGrid = summits[i].place.onGrid;
    Place home = request.home;
    // A home on the grid that cannot be put on the earth measures only
    // summits on the grid.
    if (allOnGrid || (home.onGrid && !FillPosition(home)))
        return OnTheGrid(summits, request.home, longestKm);
    return OnTheEarth(summits, request.home, request.summits, longestKm);
}

} // namespace velk::dayplan
