// SPDX-License-Identifier: GPL-3.0-or-later
// The colour scale of points per distance, and the index that finds dots
// near a point.
#include "ui/map/pointindex.h"
#include "ui/map/valuescale.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using velk::ValueScale;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ValueScale, IsLogarithmicBetweenItsEnds)
{
    // Values are given out of order; the scale's ends are the smallest and largest.
    const ValueScale scale = ValueScale::Fit({0.01, 1, 0.1});
    EXPECT_EQ(scale.low(), 0.01);
    EXPECT_EQ(scale.high(), 1);
    struct Case
    {
        double value;
        double fraction;
    };
    // A fraction is the position on a log scale between the ends, clamped to [0, 1]. 0.1 lies
    // midway between 0.01 and 1, and sqrt(0.1)/10 = 10^-1.5 lies a quarter of the way. NaN, zero
    // and negative values give 0.
    const Case cases[] = {{0.01, 0},  {1, 1},       {0.1, 0.5},   {0.001, 0},
                          {50, 1},    {HUGE_VAL, 1}, {kNaN, 0},    {0, 0},
                          {-3, 0},    {std::sqrt(0.1) / 10, 0.25}};
    for (const Case &c : cases)
        EXPECT_NEAR(scale.fraction(c.value), c.fraction, 1e-12) << c.value;
    EXPECT_EQ(scale.step(0.01), 0);
    // Steps run from 0 at the low end to kSteps - 1 at the high end.
    EXPECT_EQ(scale.step(1), ValueScale::kSteps - 1);
}

TEST(ValueScale, LeavesOutTheOutermostHundredthsOfALongList)
{
    std::vector<double> values;
    for (int i = 1000; i >= 1; --i)
        values.push_back(i);
    // NaN, infinity and zero are left out of the fit, leaving 1000 values.
    values.push_back(kNaN);
    values.push_back(HUGE_VAL);
    values.push_back(0);
    const ValueScale scale = ValueScale::Fit(values);
    // Ten values, a hundredth of the list, are dropped at each end: 1..10 below and 991..1000
    // above.
    EXPECT_EQ(scale.low(), 11);
    EXPECT_EQ(scale.high(), 990);
}

TEST(ValueScale, WithoutSpreadPutsEveryValueInTheMiddle)
{
    // No value is usable, so the scale is empty: every value sits at 0.5 and there are no ticks.
    const ValueScale none = ValueScale::Fit({kNaN, 0, -1});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.fraction(5), 0.5);
    EXPECT_TRUE(none.ticks().empty());

    // With both ends at 2, the value itself sits in the middle and others fall to either end.
    const ValueScale one = ValueScale::Fit({2, 2});
    EXPECT_EQ(one.fraction(2), 0.5);
    EXPECT_EQ(one.fraction(1), 0);
    EXPECT_EQ(one.fraction(3), 1);
}

TEST(ValueScale, TicksAreRoundValuesWithinTheEnds)
{
    // Ticks are 1, 2 and 5 times powers of ten, kept within the ends.
    EXPECT_EQ(ValueScale::Fit({0.0013, 0.057}).ticks(),
              (std::vector<double>{0.002, 0.005, 0.01, 0.02, 0.05}));
    EXPECT_EQ(ValueScale::Fit({0.01, 100}).ticks(), (std::vector<double>{0.01, 0.1, 1, 10, 100}));
}

// The best summits stand out darkest on the light map: each step darker
// than the one before.
TEST(ValueScale, ColoursDarkenTowardsTheBest)
{
    double previous = HUGE_VAL;
    for (int step = 0; step < ValueScale::kSteps; ++step) {
        const QColor c = QColor::fromRgb(ValueScale::colour(step));
        // Relative luminance weights red, green and blue with the Rec. 709 coefficients.
        const double luminance = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
        EXPECT_LT(luminance, previous) << step;
        previous = luminance;
    }
}

// The tree finds exactly the points a search of every point finds, with
// duplicates and points left out (NaN) among them.
TEST(PointIndex, FindsWhatASearchOfEveryPointFinds)
{
    // A fixed seed makes every run draw the same points and queries.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-1000, 1000);
    std::vector<velk::PlanePoint> points(3000);
    for (velk::PlanePoint &p : points)
        p = {coordinate(random), coordinate(random)};
    for (std::size_t i = 0; i < 200; ++i)
        points[i + 200] = points[i]; // the same spot twice
    points[7] = {kNaN, 0};
    velk::PointIndex index;
    index.build(points);
    // The NaN point is left out of the index, so the index holds one point fewer.
    EXPECT_EQ(index.size(), points.size() - 1);

    std::uniform_real_distribution<double> radius(0, 150);
    for (int query = 0; query < 200; ++query) {
        const velk::PlanePoint centre{coordinate(random), coordinate(random)};
        // The first query uses radius 0 to test the tightest search.
        const double r = query == 0 ? 0 : radius(random);
        std::vector<std::size_t> found;
        index.forEachWithin(centre, r, [&found](std::size_t i) { found.push_back(i); });
        std::sort(found.begin(), found.end());
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (std::hypot(points[i].x - centre.x, points[i].y - centre.y) <= r)
                expected.push_back(i);
        ASSERT_EQ(found, expected) << "query " << query;
    }
    // A point asked for at its own place, radius 0: it, and its twin.
    std::vector<std::size_t> found;
    index.forEachWithin(points[3], 0, [&found](std::size_t i) { found.push_back(i); });
    std::sort(found.begin(), found.end());
    // Point 203 is the copy of point 3, so both lie at distance 0.
    EXPECT_EQ(found, (std::vector<std::size_t>{3, 203}));
}

} // namespace
