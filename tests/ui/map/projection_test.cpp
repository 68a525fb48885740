// SPDX-License-Identifier: GPL-3.0-or-later
// The map's plane: the azimuthal projection about a home anywhere, the
// National Grid for a grid home, the 100 km squares' letters, and the
// batch conversion of grid references.
#include "map_fixture.h"

#include "core/geo/geo.h"
#include "ui/map/mapcontent.h"
#include "ui/map/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using velk::LatLon;
using velk::MapProjection;
using velk::PlanePoint;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(AzimuthalPlane, PutsHomeAtTheOrigin)
{
    const MapProjection projection(velk::test::LatLonHome(51.4778, -0.0015));
    ASSERT_FALSE(projection.onGrid());
    ASSERT_TRUE(projection.error().isEmpty()) << projection.error().toStdString();
    const LatLon home{51.4778, -0.0015};
    PlanePoint p;
    ASSERT_EQ(projection.forward(&home, &p, 1), 1u);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_EQ(projection.home().x, 0);
    EXPECT_EQ(projection.home().y, 0);
}

// Every position lies at its geodesic distance from home, in the direction
// of the geodesic's initial bearing: x = d sin(bearing), y = d cos(bearing).
TEST(AzimuthalPlane, KeepsGeodesicDistanceAndBearingFromHome)
{
    const LatLon home{-33.86, 151.21};
    const MapProjection projection(velk::test::LatLonHome(home.latitude, home.longitude));
    const std::vector<LatLon> places = {
        {-33.80, 151.30},  // a few km north-east
        {-37.81, 144.96},  // some 700 km south-west
        {-33.86, 115.86},  // 3,300 km due west-ish
        {21.31, -157.86},  // across the Pacific
        {51.48, -0.0015},  // nearly half the world away
    };
    std::vector<PlanePoint> plane(places.size());
    ASSERT_EQ(projection.forward(places.data(), plane.data(), places.size()), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const velk::DistanceBearing d = velk::GeodesicInverse(home, places[i]);
        EXPECT_NEAR(std::hypot(plane[i].x, plane[i].y), d.km * 1000, 1e-3) << i;
        const double bearing = std::atan2(plane[i].x, plane[i].y) * 180 / M_PI;
        EXPECT_NEAR(std::remainder(bearing - d.bearing, 360), 0, 1e-7) << i;
        LatLon back;
        ASSERT_TRUE(projection.inverse(plane[i], back));
        EXPECT_NEAR(back.latitude, places[i].latitude, 1e-9);
        EXPECT_NEAR(back.longitude, places[i].longitude, 1e-9);
    }
}

TEST(AzimuthalPlane, RefusesPositionsThatAreNoPositions)
{
    const MapProjection projection(velk::test::LatLonHome(10, 20));
    const std::vector<LatLon> in = {{kNaN, 0}, {91, 0}, {0, 180.5}, {10, 20}};
    std::vector<PlanePoint> out(in.size());
    EXPECT_EQ(projection.forward(in.data(), out.data(), in.size()), 1u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isnan(out[i].x) && std::isnan(out[i].y)) << i;
    EXPECT_NEAR(out[3].x, 0, 1e-6);
}

// A grid home: the plane is the National Grid, in metres. Ordnance Survey's
// published test points (ETRS89, within a metre of WGS84) land on their
// eastings and northings to within the Helmert transformation's few metres.
struct GridPoint
{
    LatLon position;
    double easting;
    double northing;
};

class GridPlane : public ::testing::TestWithParam<GridPoint>
{
};

TEST_P(GridPlane, IsTheNationalGrid)
{
    const MapProjection projection(velk::test::GridHome(QStringLiteral("SK123456")));
    ASSERT_TRUE(projection.onGrid());
    const GridPoint &g = GetParam();
    PlanePoint p;
    ASSERT_EQ(projection.forward(&g.position, &p, 1), 1u);
    EXPECT_NEAR(p.x, g.easting, 3);
    EXPECT_NEAR(p.y, g.northing, 3);
}

INSTANTIATE_TEST_SUITE_P(
    OrdnanceSurveyPoints, GridPlane,
    ::testing::Values(GridPoint{{51.48936564950, -0.11992557180}, 530624.974, 178388.464},
                      GridPoint{{52.96219109410, -1.19747655922}, 454002.834, 340834.943},
                      GridPoint{{55.85399952950, -4.29649016251}, 256340.925, 664697.269}));

TEST(GridPlaneHome, IsTheCentreOfTheHomeSquare)
{
    const MapProjection projection(velk::test::GridHome(QStringLiteral("SK123456")));
    EXPECT_EQ(projection.home().x, 412350);
    EXPECT_EQ(projection.home().y, 345650);
    LatLon home = projection.homePosition();
    velk::GridMetres back;
    ASSERT_TRUE(velk::Wgs84ToGrid(home, back));
    EXPECT_NEAR(back.easting, 412350, 0.01);
    EXPECT_NEAR(back.northing, 345650, 0.01);
}

// The letters of the 100 km squares, and the same squares read back by the
// grid references' own conversion.
TEST(GridSquareLetters, NameTheSquares)
{
    struct Case
    {
        double e;
        double n;
        const char *letters;
    };
    const Case cases[] = {{0, 0, "SV"},          {50000, 50000, "SV"},   {530000, 180000, "TQ"},
                          {412350, 345650, "SK"}, {212300, 745600, "NN"}, {440000, 1210000, "HP"},
                          {699999, 1299999, "JM"}, {-1, 0, "RZ"},         {-1000001, 0, ""},
                          {0, 2000000, ""},      {kNaN, 0, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(velk::GridSquareLetters(c.e, c.n).toStdString(), c.letters) << c.e << ' ' << c.n;

    for (int e = 0; e < 7; ++e) {
        for (int n = 0; n < 13; ++n) {
            const QString letters = velk::GridSquareLetters(e * 100000 + 50000, n * 100000 + 50000);
            double northing = -1;
            double easting = -1;
            ASSERT_TRUE(velk::NgrToKm(letters + QStringLiteral("000000"), northing, easting));
            EXPECT_EQ(easting, e * 100) << letters.toStdString();
            EXPECT_EQ(northing, n * 100) << letters.toStdString();
        }
    }
}

TEST(GridReferencePositions, ConvertTheSquareCentresInOneBatch)
{
    const std::vector<QString> references = {QStringLiteral("SK123456"), QStringLiteral("SK12345"),
                                             QStringLiteral("TQ306783"), QString()};
    std::vector<LatLon> out;
    EXPECT_EQ(velk::GridReferencePositions(references, out), 2u);
    ASSERT_EQ(out.size(), references.size());
    velk::GridMetres back;
    ASSERT_TRUE(velk::Wgs84ToGrid(out[0], back));
    EXPECT_NEAR(back.easting, 412350, 0.01);
    EXPECT_NEAR(back.northing, 345650, 0.01);
    ASSERT_TRUE(velk::Wgs84ToGrid(out[2], back));
    EXPECT_NEAR(back.easting, 530650, 0.01);
    EXPECT_NEAR(back.northing, 178350, 0.01);
    EXPECT_TRUE(std::isnan(out[1].latitude) && std::isnan(out[1].longitude));
    EXPECT_TRUE(std::isnan(out[3].latitude));
}

} // namespace
