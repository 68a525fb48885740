// SPDX-License-Identifier: GPL-3.0-or-later
// The geodesic and the National Grid <-> WGS84 conversion.
#include "core/geo/earth.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

using velk::GridMetres;
using velk::LatLon;

// --- The geodesic ------------------------------------------------------------

struct GeodesicCase
{
    const char *what;
    LatLon from;
    LatLon to;
    double km;
    // Absolute tolerance in km for the distance; the "one position" row sets it to 0, so two equal
    // positions must give exactly 0.
    double kmTolerance;
    double bearing;          // degrees
    double bearingTolerance; // degrees; < 0: any bearing in [0, 360)
};

// gtest finds this overload by argument-dependent lookup, because it sits in the same namespace as
// GeodesicCase, and prints the case's name instead of its raw bytes.
void PrintTo(const GeodesicCase &c, std::ostream *os)
{
    *os << c.what;
}

class GeodesicKnown : public ::testing::TestWithParam<GeodesicCase>
{
};

// Every case must give a bearing in [0, 360), even one whose bearing is left free. Swapping the
// two ends must give the same length to within 1e-9 km.
TEST_P(GeodesicKnown, GivesDistanceAndInitialBearing)
{
    const GeodesicCase &c = GetParam();
    const velk::DistanceBearing d = velk::GeodesicInverse(c.from, c.to);
    EXPECT_NEAR(d.km, c.km, c.kmTolerance);
    EXPECT_GE(d.bearing, 0);
    EXPECT_LT(d.bearing, 360);
    // A negative tolerance marks rows with no single direction: from a point to its antipode on
    // the equator, the routes over either pole are equally short, so only the range above is
    // checked.
    if (c.bearingTolerance >= 0) {
        EXPECT_NEAR(d.bearing, c.bearing, c.bearingTolerance);
    }
    // The length does not depend on the direction.
    EXPECT_NEAR(velk::GeodesicInverse(c.to, c.from).km, d.km, 1e-9);
}

// Rows are {name, from, to, km, km tolerance, bearing, bearing tolerance}, with positions as
// {latitude, longitude} in degrees. The equator figures follow from a radius of 6378.137 km: a
// quarter is 6378.137 × π/2 ≈ 10018.754 km. The wrap row spans 1 degree eastward across ±180, so
// 6378.137 × π/180 ≈ 111.319 km at bearing 90. The "hair west of north" row requires a bearing
// near 0 that is still below 360.
const GeodesicCase kGeodesicCases[] = {
    // Equator to pole along a meridian: a quarter of the meridian's length.
    {"meridian quadrant", {0, 0}, {90, 0}, 10001.965729, 1e-6, 0, 1e-9},
    {"quarter of the equator", {0, 0}, {0, 90}, 10018.754171394, 1e-6, 90, 1e-9},
    // Geoscience Australia's worked example (on GRS80, whose flattening
    // differs from WGS84's by 1.5e-11: far below a millimetre here).
    {"Flinders Peak to Buninyong",
     {-37.95103341666667, 144.42486788888888},
     {-37.65282113888889, 143.92649552777777},
     54.972271,
     1e-6,
     306.8681583333333,
     5e-6},
    // 10 degrees of the equator: a * 10 * pi / 180.
    {"10 degrees west along the equator", {0, 10}, {0, 0}, 1113.1949079327357, 1e-9, 270, 1e-9},
    // 10 degrees of a meridian from the equator, 1105.854833234 km, by
    // integrating the meridian's radius of curvature.
    {"due south", {10, 5}, {-10, 5}, 2 * 1105.854833234, 1e-6, 180, 1e-9},
    {"a hair west of north", {0, 0}, {10, -1e-17}, 1105.854833234, 1e-6, 0, 1e-9},
    // Half a meridian: the shortest way to the antipode goes over a pole.
    {"antipodal on the equator", {0, 0}, {0, 180}, 20003.931458625, 1e-6, 0, -1},
    // No published value: a length a little short of the antipode's.
    {"near-antipodal", {0, 0}, {0.5, 179.5}, 19950, 50, 0, -1},
    {"pole to pole", {-90, 0}, {90, 0}, 20003.931458625, 1e-6, 0, 1e-9},
    {"one position", {51.5, -0.1}, {51.5, -0.1}, 0, 0, 0, 0},
    {"longitudes that wrap", {0, 179.5}, {0, -179.5}, 111.319490793, 1e-6, 90, 1e-9},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, GeodesicKnown, ::testing::ValuesIn(kGeodesicCases));

// The fixed end {51, 0} is valid. A latitude beyond ±90, a NaN in either coordinate or an infinite
// longitude must give NaN in both km and bearing, whichever end is the bad one.
TEST(GeodesicInverse, NoPositionGivesNaN)
{
    const double nan = std::nan("");
    for (const LatLon bad : {LatLon{90.5, 0}, LatLon{-91, 0}, LatLon{nan, 0}, LatLon{0, nan},
                             LatLon{0, HUGE_VAL}}) {
        const velk::DistanceBearing d = velk::GeodesicInverse({51, 0}, bad);
        EXPECT_TRUE(std::isnan(d.km)) << bad.latitude << ", " << bad.longitude;
        EXPECT_TRUE(std::isnan(d.bearing));
        EXPECT_TRUE(std::isnan(velk::GeodesicInverse(bad, {51, 0}).km));
    }
}

// --- National Grid <-> WGS84 --------------------------------------------------

// Ordnance Survey's published test points (ETRS89, within a metre of WGS84).
struct OsPoint
{
    const char *ngr;
    LatLon position;
    // Easting and northing in metres, unlike NgrToKm's kilometres.
    GridMetres grid;
};

void PrintTo(const OsPoint &c, std::ostream *os)
{
    *os << c.ngr;
}

// Each grid figure lies in the square its reference names. TQ306783 spans eastings 530600–530700
// and northings 178300–178400, and 530624.974, 178388.464 falls inside.
const OsPoint kOsPoints[] = {
    {"TQ306783", {51.48936564950, -0.11992557180}, {530624.974, 178388.464}},
    {"SK540408", {52.96219109410, -1.19747655922}, {454002.834, 340834.943}},
    {"NS563646", {55.85399952950, -4.29649016251}, {256340.925, 664697.269}},
};

// The Helmert route is good to about 2 m, 5 m at worst.
constexpr double kToleranceMetres = 5;

// Metres along the geodesic tested above, so these checks rely on GeodesicInverse being right.
double MetresBetween(const LatLon &a, const LatLon &b)
{
    return velk::GeodesicInverse(a, b).km * 1000;
}

class OsTestPoint : public ::testing::TestWithParam<OsPoint>
{
};

TEST_P(OsTestPoint, GridToWgs84)
{
    const OsPoint &c = GetParam();
    // Seeded far from every test point, so a call that reported success without writing would fail
    // the distance check.
    LatLon position{-1, -1};
    // On failure the text of GridConversionError is printed to explain the refusal.
    ASSERT_TRUE(velk::GridToWgs84(c.grid, position)) << velk::GridConversionError().toStdString();
    EXPECT_LT(MetresBetween(position, c.position), kToleranceMetres);
}

TEST_P(OsTestPoint, Wgs84ToGrid)
{
    const OsPoint &c = GetParam();
    GridMetres grid{-1, -1};
    ASSERT_TRUE(velk::Wgs84ToGrid(c.position, grid));
    EXPECT_LT(std::hypot(grid.easting - c.grid.easting, grid.northing - c.grid.northing),
              kToleranceMetres);
}

// A round trip must return to within a millimetre, far tighter than the 5 m accuracy. It checks
// that the two directions undo each other, not that either is accurate.
TEST_P(OsTestPoint, ThereAndBackAgain)
{
    const OsPoint &c = GetParam();
    LatLon position;
    GridMetres back;
    ASSERT_TRUE(velk::GridToWgs84(c.grid, position));
    ASSERT_TRUE(velk::Wgs84ToGrid(position, back));
    EXPECT_NEAR(back.easting, c.grid.easting, 1e-3);
    EXPECT_NEAR(back.northing, c.grid.northing, 1e-3);
}

TEST_P(OsTestPoint, GridReferenceSquareHoldsThePoint)
{
    const OsPoint &c = GetParam();
    GridMetres centre;
    // The centre of the 100 m square: for TQ306783 that is 530650, 178350, within 50 m on each
    // axis of 530624.974, 178388.464.
    ASSERT_TRUE(velk::GridReferenceCentre(QString::fromLatin1(c.ngr), centre));
    // The reference names the 100 m square the point lies in.
    EXPECT_NEAR(centre.easting, c.grid.easting, 50);
    EXPECT_NEAR(centre.northing, c.grid.northing, 50);
    // A remainder of exactly 50 on both axes shows the centre is mid-square, not a corner.
    EXPECT_EQ(std::fmod(centre.easting, 100), 50);
    EXPECT_EQ(std::fmod(centre.northing, 100), 50);

    LatLon position;
    ASSERT_TRUE(velk::GridReferenceToWgs84(QString::fromLatin1(c.ngr), position));
    // The point can lie up to half the square's diagonal from the centre, 50√2 ≈ 70.7 m, plus the
    // conversion's own tolerance.
    EXPECT_LT(MetresBetween(position, c.position), 50 * std::sqrt(2.0) + kToleranceMetres);
}

INSTANTIATE_TEST_SUITE_P(OrdnanceSurvey, OsTestPoint, ::testing::ValuesIn(kOsPoints));

// SV is the origin square, so SV000000's centre is at 50, 50 m. HP400100 lies 440 km east and 1210
// km north, as in the grid tests, so its centre is 50 m further on each axis.
TEST(GridReferenceCentre, FromTheSouthWestCorner)
{
    GridMetres centre{-1, -1};
    ASSERT_TRUE(velk::GridReferenceCentre(QStringLiteral("SV000000"), centre));
    EXPECT_EQ(centre.easting, 50);
    EXPECT_EQ(centre.northing, 50);
    ASSERT_TRUE(velk::GridReferenceCentre(QStringLiteral("HP400100"), centre));
    EXPECT_EQ(centre.easting, 440050);
    EXPECT_EQ(centre.northing, 1210050);

    // Not 8 characters: nothing written, as NgrToKm.
    centre = {-1, -2};
    EXPECT_FALSE(velk::GridReferenceCentre(QStringLiteral("SK12345"), centre));
    EXPECT_EQ(centre.easting, -1);
    EXPECT_EQ(centre.northing, -2);
    LatLon position{7, 8};
    // An empty text is refused the same way and leaves the position as it was.
    EXPECT_FALSE(velk::GridReferenceToWgs84(QString(), position));
    EXPECT_EQ(position.latitude, 7);
}

// Positions over the whole grid, one that cannot be converted among them.
std::vector<GridMetres> SomeGridPositions()
{
    std::vector<GridMetres> grid;
    // Seven points step 97531.25 m east and 187654.5 m north from 10000, 20000; the last is at
    // 595187.5, 1145927. With the NaN row and the final point there are nine positions, eight of
    // them convertible, hence the counts of size() - 1 below.
    for (int i = 0; i < 7; ++i)
        grid.push_back({10000.0 + i * 97531.25, 20000.0 + i * 187654.5});
    grid.push_back({std::nan(""), 300000});
    grid.push_back({400000, 500000});
    return grid;
}

TEST(GridToWgs84, ManyAtOnceAsOneByOne)
{
    const std::vector<GridMetres> grid = SomeGridPositions();
    std::vector<LatLon> batch(grid.size());
    // The batch form returns how many it converted and writes NaN where a position fails. The
    // single form instead returns false and leaves its output alone. Where both succeed, the
    // doubles must be identical.
    EXPECT_EQ(velk::GridToWgs84(grid.data(), batch.data(), grid.size()), grid.size() - 1);
    for (size_t i = 0; i < grid.size(); ++i) {
        LatLon one{-1, -1};
        if (velk::GridToWgs84(grid[i], one)) {
            EXPECT_EQ(batch[i].latitude, one.latitude) << i;
            EXPECT_EQ(batch[i].longitude, one.longitude) << i;
        } else {
            EXPECT_TRUE(std::isnan(batch[i].latitude)) << i;
            EXPECT_TRUE(std::isnan(batch[i].longitude)) << i;
            EXPECT_EQ(one.latitude, -1); // untouched
        }
    }

    // And back, all at once.
    std::vector<GridMetres> back(grid.size());
    // The calling thread's converter. Its batch toGrid also returns the number converted, and the
    // NaN row fails again on the way back, so the count is eight again.
    velk::OsGridTransform &transform = velk::OsGridTransform::ForThisThread();
    EXPECT_EQ(transform.toGrid(batch.data(), back.data(), batch.size()), grid.size() - 1);
    for (size_t i = 0; i < grid.size(); ++i) {
        if (std::isnan(grid[i].easting))
            continue;
        EXPECT_NEAR(back[i].easting, grid[i].easting, 1e-3) << i;
        EXPECT_NEAR(back[i].northing, grid[i].northing, 1e-3) << i;
    }
    // With a count of zero nothing is converted and 0 is returned.
    EXPECT_EQ(velk::GridToWgs84(grid.data(), batch.data(), 0), 0u);
}

// Two threads each convert the same nine positions fifty times into their own vectors. Their
// results must equal the main thread's bit for bit, so no thread's conversions disturb another's.
TEST(GridToWgs84, EachThreadConvertsOnItsOwn)
{
    const std::vector<GridMetres> grid = SomeGridPositions();
    std::vector<LatLon> here(grid.size());
    velk::GridToWgs84(grid.data(), here.data(), grid.size());

    std::vector<LatLon> there[2] = {std::vector<LatLon>(grid.size()),
                                    std::vector<LatLon>(grid.size())};
    std::vector<std::thread> threads;
    for (auto &out : there)
        threads.emplace_back([&grid, &out] {
            for (int round = 0; round < 50; ++round)
                velk::GridToWgs84(grid.data(), out.data(), grid.size());
        });
    for (auto &t : threads)
        t.join();
    for (const auto &out : there)
        for (size_t i = 0; i < grid.size(); ++i)
            if (!std::isnan(here[i].latitude)) {
                EXPECT_EQ(out[i].latitude, here[i].latitude);
                EXPECT_EQ(out[i].longitude, here[i].longitude);
            }
}

// The data path is an empty temporary directory, so no proj.db is found. The converter must report
// this rather than crash.
TEST(OsGridTransform, MissingDatabaseIsAnErrorNotACrash)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    velk::OsGridTransform transform(empty.path().toStdString());
    EXPECT_FALSE(transform.ready());
    EXPECT_TRUE(transform.error().contains(QStringLiteral("proj.db")))
        << transform.error().toStdString();
    EXPECT_TRUE(transform.name().isEmpty());

    LatLon position{7, 8};
    // Single conversions return false and leave their outputs as they were.
    EXPECT_FALSE(transform.toWgs84(kOsPoints[0].grid, position));
    EXPECT_EQ(position.latitude, 7);
    GridMetres grid{7, 8};
    EXPECT_FALSE(transform.toGrid(kOsPoints[0].position, grid));
    EXPECT_EQ(grid.easting, 7);

    const GridMetres in[2] = {kOsPoints[0].grid, kOsPoints[1].grid};
    LatLon out[2];
    // The batch form returns 0 and writes NaN to every output.
    EXPECT_EQ(transform.toWgs84(in, out, 2), 0u);
    EXPECT_TRUE(std::isnan(out[0].latitude));
    EXPECT_TRUE(std::isnan(out[1].longitude));

    // The thread's own converter is not affected.
    EXPECT_TRUE(velk::GridConversionError().isEmpty());
}

} // namespace
