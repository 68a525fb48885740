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

#include "geo/geo.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

// Gives each place its WGS84 position (converting grid squares in one
// batch) and its off; a place that cannot be put on the earth gets off NaN.
void PlaceOnEarth(std::vector<Place> &places, std::vector<double> &off)
{
    // What each conversion is for: a place's own position (P) or its Q.
    struct Wanted {
        size_t place;
        bool position;
    };
    std::vector<GridMetres> in;
    std::vector<Wanted> wanted;
    for (size_t i = 0; i < places.size(); ++i) {
        const Place &p = places[i];
        if (!p.onGrid)
            continue;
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

    off.assign(places.size(), 0.0);
    for (size_t k = 0; k < wanted.size(); ++k) {
        Place &p = places[wanted[k].place];
        if (wanted[k].position) {
            p.position = out[k];
            p.hasPosition = !std::isnan(out[k].latitude);
        } else {
            // NaN when either position is missing.
            off[wanted[k].place] = GeodesicInverse(p.position, out[k]).km;
        }
    }
    for (size_t i = 0; i < places.size(); ++i)
        if (!places[i].hasPosition)
            off[i] = std::nan("");
}

double SumOfLargest(const std::vector<int> &alive, const std::vector<double> &off, int count)
{
    std::vector<double> top;
    for (const int i : alive) {
        top.push_back(off[size_t(i)]);
        std::sort(top.begin(), top.end(), std::greater<double>());
        if (int(top.size()) > count)
            top.pop_back();
    }
    double sum = 0;
    for (const double v : top)
        sum += v;
    return sum;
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

// The bound of the .cpp's opening comment for places[s] (places[0] is the
// home), with `others` the largest off the rest of a round can add.
class EarthBound {
public:
    EarthBound(const std::vector<Place> &places, const std::vector<double> &off)
        : m_places(places), m_off(off), m_home(OnEllipsoid(places[0].position)),
          m_chord(places.size(), -1.0)
    {
    }

    bool within(int s, double others, double longestKm)
    {
        const double spare = m_off[0] + m_off[size_t(s)] + others;
        const double allowed = longestKm * (1 + kSlack) / (2 * kGridScaleLow) + spare;
        const LatLon &a = m_places[0].position;
        const LatLon &b = m_places[size_t(s)].position;
        const double arc = std::fabs(a.latitude - b.latitude) * kRadiansPerDegree
                           * kLeastMeridianRadiusKm;
        if (arc * (1 - kSlack) > allowed)
            return false;
        double &chord = m_chord[size_t(s)];
        if (chord < 0)
            chord = Chord(m_home, OnEllipsoid(b));
        return chord * (1 - kSlack) <= allowed;
    }

private:
    const std::vector<Place> &m_places;
    const std::vector<double> &m_off;
    EarthCentred m_home;
    std::vector<double> m_chord;  // from home; -1 until needed
};

// Some place off the grid, or a home off it: the earth's bound.
Reach OnTheEarth(const std::vector<DayPlanSummit> &summits, const Place &home, int roundSize,
                 double longestKm)
{
    std::vector<Place> places(summits.size() + 1);
    places[0] = home;
    for (size_t i = 0; i < summits.size(); ++i)
        places[i + 1] = summits[i].place;
    std::vector<double> off;
    PlaceOnEarth(places, off);

    Reach reach;
    reach.home = places[0];
    std::vector<int> alive;
    for (int i = 1; i < int(places.size()); ++i) {
        if (std::isnan(off[size_t(i)]))
            ++reach.notMeasured;
        else
            alive.push_back(i);
    }
    if (std::isnan(off[0])) {  // the home cannot be placed: nothing can be measured
        reach.notMeasured = int(summits.size());
        alive.clear();
    }

    EarthBound bound(places, off);
    for (size_t before = 0; before != alive.size();) {
        before = alive.size();
        const double others = SumOfLargest(alive, off, roundSize - 1);
        alive.erase(std::remove_if(alive.begin(), alive.end(),
                                   [&](int s) { return !bound.within(s, others, longestKm); }),
                    alive.end());
    }
    for (const int i : alive) {
        reach.summits.push_back(i - 1);
        reach.places.push_back(places[size_t(i)]);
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
