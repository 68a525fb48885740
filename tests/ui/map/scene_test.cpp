// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of a map drawn offscreen: the dots at their places in their
// colours, the home in the middle, the view's zoom and pan, and finding the
// dot under a pixel.
#include "map_fixture.h"

#include "ui/map/mapscene.h"

#include <QApplication>
#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using velk::MapScene;
using velk::PlanePoint;
using velk::test::PlacedSummit;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 400 x 300 picture at 1 km a pixel with home in the middle pixel: a
// summit `east` km east and `north` km north of home (whole km) lies in the
// middle of pixel (200 + east, 150 - north), its dot centred there.
class SceneFixture : public ::testing::Test
{
protected:
    void show(const std::vector<PlacedSummit> &summits,
              const velk::HomeLocation &home = velk::test::LatLonHome(54, -3))
    {
        scene.setContent(velk::test::ListAround(home, summits));
        scene.setSize(QSize(400, 300));
        resetView();
        scene.render(image);
    }
    // The view of the picture above: pixel (200, 150) spans 500 m either
    // side of home.
    void resetView()
    {
        const PlanePoint home = scene.homePlane();
        scene.setView({home.x - 500, home.y + 500}, 1000);
    }
    QRgb at(int x, int y) const { return image.pixel(x, y); }

    MapScene scene{velk::test::NoCoastFolder()};
    QImage image;
};

TEST_F(SceneFixture, DrawsEachDotAtItsPlaceInTheColourOfItsValue)
{
    show({{50, 30, 0.01, 1, QStringLiteral("A")},
          {-80, -60, 1, 2, QStringLiteral("B")},
          {-120, 100, 0.1, 3, QStringLiteral("C")}});
    ASSERT_EQ(image.size(), QSize(400, 300));
    const velk::ValueScale &scale = scene.scale();
    struct Expect
    {
        int x;
        int y;
        double value;
    };
    for (const Expect &e : {Expect{250, 120, 0.01}, Expect{120, 210, 1}, Expect{80, 50, 0.1}}) {
        const QRgb expected = scale.colourOf(e.value);
        EXPECT_EQ(at(e.x, e.y), expected) << e.x << ',' << e.y << ' ' << velk::test::Hex(at(e.x, e.y)).toStdString();
        // The whole middle of the dot, not just one pixel.
        EXPECT_EQ(at(e.x + 1, e.y - 1), expected);
    }
    EXPECT_NE(scale.colourOf(0.01), scale.colourOf(1));
    // Between the dots: paper.
    EXPECT_EQ(at(300, 250), MapScene::paperColour());
}

TEST_F(SceneFixture, DrawsTheHomeMarkerInTheMiddle)
{
    show({{50, 30, 1, 1, QStringLiteral("A")}});
    // Its centre is dark, ringed by white, ringed by dark again.
    EXPECT_LT(qGray(at(200, 150)), 60);
    EXPECT_GT(qGray(at(203, 150)), 200);
    EXPECT_LT(qGray(at(207, 150)), 110);
    EXPECT_EQ(at(200, 180), MapScene::paperColour());
}

TEST_F(SceneFixture, ShowsTheBestOfDotsThatShareAPixel)
{
    show({{10, 10, 5, 1, QStringLiteral("High")},
          {10.0004, 10.0004, 0.5, 2, QStringLiteral("Low")},
          {12, 10, 0.05, 3, QStringLiteral("Beside")}});
    EXPECT_EQ(at(210, 140), scene.scale().colourOf(5));
    // Where it overlaps the dot beside it, the better one lies on top.
    EXPECT_EQ(at(211, 140), scene.scale().colourOf(5));
    EXPECT_EQ(at(214, 140), scene.scale().colourOf(0.05));
    // The dot under that pixel is the one drawn.
    EXPECT_EQ(scene.rowOf(scene.dotAt(QPointF(210, 140))), 1);
}

TEST_F(SceneFixture, FindsTheDotUnderAPixel)
{
    show({{50, 30, 1, 11, QStringLiteral("A")}, {56, 30, 0.5, 12, QStringLiteral("B")},
          {-80, -60, 1, 13, QStringLiteral("C")}});
    ASSERT_EQ(scene.dotRadius(), 3.5); // few dots: the large size
    struct Case
    {
        QPointF pixel;
        int row; // -1: none
    };
    const Case cases[] = {
        {{250, 120}, 11},   {{252.7, 121.2}, 11}, // on A and on its edge
        {{254, 120}, 12},   {{256, 120}, 12},     // nearer B than A
        {{120, 210}, 13},   {{124, 210}, 13},     // C, and within its reach
        {{125, 210}, -1},   {{200, 100}, -1},     // nothing there
    };
    for (const Case &c : cases)
        EXPECT_EQ(scene.rowOf(scene.dotAt(c.pixel)), c.row) << c.pixel.x() << ',' << c.pixel.y();
}

TEST_F(SceneFixture, RingsSelectedDots)
{
    show({{50, 30, 1, 11, QStringLiteral("A")}, {-80, -60, 1, 13, QStringLiteral("C")}});
    const QRgb beside = at(255, 120);
    EXPECT_EQ(beside, MapScene::paperColour());
    scene.setSelectedRows({11, 99});
    EXPECT_EQ(scene.selectedRows(), std::vector<int>{11});
    scene.render(image);
    EXPECT_EQ(at(250, 120), scene.scale().colourOf(1)); // the dot itself
    EXPECT_EQ(at(254, 120), qRgb(255, 255, 255));       // white ring
    EXPECT_EQ(at(255, 120), qRgb(0, 0, 0));             // black ring
    EXPECT_EQ(at(125, 210), MapScene::paperColour());   // C unselected
}

TEST_F(SceneFixture, ShrinksDotsWhereTheyCrowd)
{
    std::vector<PlacedSummit> crowd;
    for (int i = 0; i < 400; ++i)
        crowd.push_back({(i % 20) * 1.0, (i / 20) * 1.0, 1.0 + i, i, QString::number(i)});
    show(crowd);
    EXPECT_EQ(scene.dotRadius(), 1.5);
    // Zoomed in enough, they have room again.
    scene.setView(scene.homePlane(), 100);
    scene.render(image);
    EXPECT_EQ(scene.dotRadius(), 3.5);
}

TEST_F(SceneFixture, ZoomKeepsThePointUnderThePointer)
{
    show({{50, 30, 1, 1, QStringLiteral("A")}});
    const QPointF pixels[] = {{0, 0}, {250, 120}, {399, 299}, {37.5, 260.25}};
    for (const QPointF &pixel : pixels) {
        for (double factor : {1.25, 0.8, 3.0}) {
            scene.setView(scene.homePlane(), 1000);
            const PlanePoint before = scene.view().toPlane(pixel);
            scene.zoomAbout(pixel, factor);
            const PlanePoint after = scene.view().toPlane(pixel);
            EXPECT_NEAR(after.x, before.x, 1e-6);
            EXPECT_NEAR(after.y, before.y, 1e-6);
            EXPECT_DOUBLE_EQ(scene.view().metresPerPixel, 1000 / factor);
        }
    }
    // The dot under the pointer stays under it.
    resetView();
    scene.zoomAbout(QPointF(250.5, 120.5), 4);
    scene.render(image);
    EXPECT_EQ(scene.rowOf(scene.dotAt(QPointF(250, 120))), 1);
    EXPECT_EQ(at(250, 120), scene.scale().colourOf(1));
    // The zoom stops at its limits.
    scene.zoomAbout(QPointF(0, 0), 1e9);
    EXPECT_EQ(scene.view().metresPerPixel, MapScene::kClosest);
    scene.zoomAbout(QPointF(0, 0), 1e-12);
    EXPECT_EQ(scene.view().metresPerPixel, MapScene::kFurthest);
}

TEST_F(SceneFixture, PanMovesTheContentWithThePointer)
{
    show({{50, 30, 1, 1, QStringLiteral("A")}});
    scene.panBy(QPointF(-30, 20));
    scene.render(image);
    EXPECT_EQ(at(220, 140), scene.scale().colourOf(1));
    EXPECT_EQ(scene.rowOf(scene.dotAt(QPointF(220, 140))), 1);
}

TEST_F(SceneFixture, FitsHomeTheLimitAndTheDots)
{
    velk::MapContent content = velk::test::ListAround(
        velk::test::LatLonHome(54, -3), {{300, 10, 1, 1, QStringLiteral("A")},
                                         {250, -40, 1, 2, QStringLiteral("B")}});
    content.limitKm = 100;
    scene.setContent(content);
    scene.setSize(QSize(400, 300));
    const QRectF view = scene.view().planeRect();
    for (const PlanePoint &p : {PlanePoint{-100000, -100000}, PlanePoint{100000, 100000},
                                PlanePoint{300000, 10000}, PlanePoint{250000, -40000}})
        EXPECT_TRUE(view.contains(p.x, p.y)) << p.x << ',' << p.y;
    // Not much more than that.
    EXPECT_LT(view.width(), 400000 * 1.3);
}

// A planned round: a line from home through its summits and back, drawn
// under the dots, and in view when the map opens.
TEST_F(SceneFixture, DrawsARoundsLineAndFitsItIn)
{
    velk::MapContent content = velk::test::ListAround(
        velk::test::LatLonHome(54, -3), {{100, 0, 1, 1, QStringLiteral("A")},
                                         {100, 60, 1, 2, QStringLiteral("B")},
                                         {0, 200, 1, 3, QStringLiteral("C")}});
    const velk::LatLon home{54, -3};
    content.route = {home, content.points[0].position, content.points[1].position,
                     content.points[2].position, home};
    content.points.pop_back();  // C only on the line
    scene.setContent(content);
    scene.setSize(QSize(400, 300));
    const QRectF fitted = scene.view().planeRect();
    EXPECT_TRUE(fitted.contains(0, 200000)) << fitted.top() << ',' << fitted.bottom();

    // The legend in the top right corner is as wide as the desktop's font
    // makes it; the line is looked at clear of it, in a small face.
    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    resetView();
    scene.render(image);
    QApplication::setFont(desktop);
    for (const QPoint &onLine : {QPoint(250, 150), QPoint(200, 100)}) {
        const QRgb c = at(onLine.x(), onLine.y());
        EXPECT_TRUE(qGreen(c) > qRed(c) + 60 && qBlue(c) > qRed(c) + 60)
            << onLine.x() << ',' << onLine.y() << ' ' << velk::test::Hex(c).toStdString();
    }
    EXPECT_EQ(at(250, 200), MapScene::paperColour());
}

TEST_F(SceneFixture, CountsSummitsItCannotPlace)
{
    velk::MapContent content = velk::test::ListAround(velk::test::LatLonHome(54, -3),
                                                      {{10, 10, 1, 1, QStringLiteral("A")}});
    velk::MapPoint lost;
    lost.position = {kNaN, kNaN};
    content.points.push_back(lost);
    lost.position = {95, 0};
    content.points.push_back(lost);
    lost.position = {-33.86, 151.21}; // anywhere on the earth is in reach here
    content.points.push_back(lost);
    scene.setContent(content);
    EXPECT_EQ(scene.dotCount(), 2u);
    EXPECT_EQ(scene.withoutPositionCount(), 2u);
    EXPECT_EQ(scene.beyondReachCount(), 0u);
    EXPECT_EQ(scene.rowOf(scene.dotOfRow(1)), 1);
    EXPECT_EQ(scene.dotOfRow(99), -1);

    // On the grid, the far side of the world is beyond reach; Rome is not.
    content.home = velk::test::GridHome(QStringLiteral("SK123456"));
    content.points.back().row = 5;
    lost.position = {41.9, 12.5};
    lost.row = 6;
    content.points.push_back(lost);
    scene.setContent(content);
    EXPECT_EQ(scene.withoutPositionCount(), 2u);
    EXPECT_EQ(scene.beyondReachCount(), 1u);
    EXPECT_EQ(scene.dotOfRow(5), -1);
    EXPECT_GE(scene.dotOfRow(6), 0);
}

TEST_F(SceneFixture, DrawsAnEmptyList)
{
    show({});
    EXPECT_EQ(scene.dotCount(), 0u);
    EXPECT_EQ(scene.dotAt(QPointF(200, 150)), -1);
    EXPECT_EQ(at(20, 100), MapScene::paperColour());
}

TEST_F(SceneFixture, DescribesADot)
{
    show({{50, 30, 1, 1, QStringLiteral("G/LD-001")}});
    velk::MapContent content = velk::test::ListAround(velk::test::LatLonHome(54, -3),
                                                      {{50, 30, 1, 1, QStringLiteral("G/LD-001")}});
    content.points[0].name = QStringLiteral("Fell <b>&</b>");
    content.points[0].bearing.clear();
    content.miles = true;
    scene.setContent(content);
    EXPECT_EQ(scene.describe(0).toStdString(),
              "G/LD-001 Fell <b>&</b>, 4 points, 58.310 miles");
    const QString rich = scene.describeRich(0);
    EXPECT_TRUE(rich.contains(QStringLiteral("<b>G/LD-001</b> Fell &lt;b&gt;&amp;&lt;/b&gt;")));
    EXPECT_TRUE(rich.contains(QStringLiteral("Distance: 58.310 miles")));
    EXPECT_FALSE(rich.contains(QStringLiteral("Bearing")));
    EXPECT_TRUE(scene.describe(5).isEmpty());

    // Texts beyond ASCII come back whole.
    content.points[0].name = QStringLiteral("Beinn D\u00f2rain \U0001F3D4");
    scene.setContent(content);
    EXPECT_TRUE(scene.describe(0).startsWith(QStringLiteral("G/LD-001 Beinn D\u00f2rain \U0001F3D4, ")));
}

// A grid home: the plane is the grid, with its 100 km squares drawn.
TEST_F(SceneFixture, GridHomeDrawsTheHundredKilometreSquares)
{
    show({{5, 5, 1, 1, QStringLiteral("A")}}, velk::test::GridHome(QStringLiteral("SK123456")));
    EXPECT_TRUE(scene.projection().onGrid());
    // Home at the centre of SK123456's square: the line of easting 400 km
    // lies 12.35 km to its west, at x = 188.15 (mostly in column 188); the
    // line of northing 300 km 45.65 km to the south, at y = 196.15.
    EXPECT_NE(at(188, 60), MapScene::paperColour());
    EXPECT_EQ(at(185, 60), MapScene::paperColour());
    EXPECT_NE(at(330, 196), MapScene::paperColour());
    EXPECT_EQ(at(330, 193), MapScene::paperColour());
}

} // namespace
