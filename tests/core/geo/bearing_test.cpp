// SPDX-License-Identifier: GPL-3.0-or-later
// Bearings between grid positions and their display texts.
#include "core/geo/geo.h"
#include "support/locale_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using velk::BearingMode;

// The conversion uses 3.14159265 for pi: an arctangent of x true degrees
// comes out as x * kScale degrees, while the south reflection, the full-turn
// wrap and a right angle built from the constant come out exact.
const double kScale = M_PI / velk::kBearingHalfTurn;

struct BearingCase
{
    const char *where;
    // The centre is hard-coded as (100, 200) in the test below; `expected` already includes the
    // kScale error where an arctangent is involved.
    double pointEasting;  // km, centre at (100, 200)
    double pointNorthing; // km
    double expected;      // degrees
};

void PrintTo(const BearingCase &c, std::ostream *os)
{
    *os << c.where;
}

class BearingDegreesKnown : public ::testing::TestWithParam<BearingCase>
{
};

TEST_P(BearingDegreesKnown, GivesBearingFromCentre)
{
    const BearingCase &c = GetParam();
    const double bearing = velk::BearingDegrees(100, 200, c.pointEasting, c.pointNorthing);
    // After the check against the expected value, the next two lines require every bearing to fall
    // in [0, 360): 0 included, 360 never.
    EXPECT_NEAR(bearing, c.expected, 1e-9);
    EXPECT_GE(bearing, 0);
    EXPECT_LT(bearing, 360);
}

// A 3-4-5 triangle: 3 km across and 4 km along gives atan(3/4) measured from the north or south
// line.
const double kAtan34 = std::atan(3.0 / 4.0) * 180 / M_PI; // 36.87 degrees
// 0.1 km sideways over 100 km along, which puts the point just off due north or due south.
const double kAtanTiny = std::atan(0.1 / 100) * 180 / M_PI;

// The four due directions must come out exact, while each diagonal carries the kScale error; for
// example south-east at (110, 190) is the reflection 180 - 45 * kScale.
const BearingCase kBearingCases[] = {
    {"due north", 100, 250, 0},
    {"due east", 130, 200, 90},
    {"due south", 100, 150, 180},
    {"due west", 70, 200, 270},
    {"north-east", 110, 210, 45 * kScale},
    {"south-east", 110, 190, 180 - 45 * kScale},
    {"south-west", 90, 190, 180 + 45 * kScale},
    {"north-west", 90, 210, 360 - 45 * kScale},
    {"3-4 north-east", 103, 204, kAtan34 * kScale},
    {"3-4 south-east", 103, 196, 180 - kAtan34 * kScale},
    {"3-4 south-west", 97, 196, 180 + kAtan34 * kScale},
    {"3-4 north-west", 97, 204, 360 - kAtan34 * kScale},
    {"just west of north", 99.9, 300, 360 - kAtanTiny * kScale},
    {"just east of south", 100.1, 100, 180 - kAtanTiny * kScale},
};

INSTANTIATE_TEST_SUITE_P(Quadrants, BearingDegreesKnown, ::testing::ValuesIn(kBearingCases));

TEST(BearingDegrees, NorthEastCarriesTheHalfTurnError)
{
    // 45 * kScale is about 45 * 1.0000000011, roughly 45.00000005, well outside a 2e-9 tolerance
    // of 45.
    EXPECT_NEAR(velk::BearingDegrees(0, 0, 1, 1), 45.00000005, 2e-9);
}

TEST(BearingDegrees, CoincidentPointIsZero)
{
    // Exactly 0.0, not just near it: a point on the centre has no direction, so it gets north.
    EXPECT_EQ(velk::BearingDegrees(412.3, 345.6, 412.3, 345.6), 0.0);
}

// --- Display texts ---------------------------------------------------------

struct TextCase
{
    double bearing;
    const char *degrees;
    const char *point8;
    const char *point16;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.bearing;
}

class FormatBearingKnown : public ::testing::TestWithParam<TextCase>
{
protected:
    // The English locale fixes '.' as the decimal point, which the expected texts use.
    velk::test::LocaleGuard locale_{velk::test::English()};
};

TEST_P(FormatBearingKnown, InEachMode)
{
    const TextCase &c = GetParam();
    // The three flags are degrees, 8 points and 16 points, in that order.
    EXPECT_EQ(velk::FormatBearing(c.bearing, {true, false, false}), QString::fromUtf8(c.degrees));
    EXPECT_EQ(velk::FormatBearing(c.bearing, {false, true, false}), QString::fromUtf8(c.point8));
    EXPECT_EQ(velk::FormatBearing(c.bearing, {false, false, true}), QString::fromUtf8(c.point16));
    // The buffer form gives the same bytes.
    const char *expected[] = {c.degrees, c.point8, c.point16};
    const velk::BearingMode modes[] = {{true, false, false}, {false, true, false},
                                       {false, false, true}};
    for (int m = 0; m < 3; ++m) {
        char buffer[velk::kFixedTextBytes];
        // The separator is passed explicitly, and only the n returned bytes are compared, so the
        // buffer needs no terminator.
        const size_t n = velk::FormatBearingTo(buffer, c.bearing, modes[m], ".");
        EXPECT_EQ(std::string(buffer, n), expected[m]) << m;
    }
}

// 45.00000005 is the output of the north-east bearing above. 348.7499 and 348.75 sit on either
// side of the NNW to N boundary. 359.96 rounds to 360.0 in degrees but still reads N. A negative
// bearing, one beyond 360 and NaN all read N.
const TextCase kTextCases[] = {
    {0, "0.0", "N", "N"},
    {90, "90.0", "E", "E"},
    {180, "180.0", "S", "S"},
    {270, "270.0", "W", "W"},
    {45.00000005, "45.0", "NE", "NE"},
    {315.00000036, "315.0", "NW", "NW"},
    {11.25, "11.3", "N", "NNE"}, // half a tenth rounds up
    {22.4999, "22.5", "N", "NNE"},
    {22.5, "22.5", "NE", "NNE"},
    {337.5, "337.5", "N", "NNW"},
    {348.7499, "348.7", "N", "NNW"},
    {348.75, "348.8", "N", "N"},
    {359.96, "360.0", "N", "N"},
    {360, "360.0", "N", "N"},
    {1234.5, "1234.5", "N", "N"}, // no thousands separator
    {-0.04, "0.0", "N", "N"},
    {-10, "-10.0", "N", "N"},
    {std::nan(""), "NaN", "N", "N"},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, FormatBearingKnown, ::testing::ValuesIn(kTextCases));

// Every sector reads its name from its lower bound (inclusive) to just below
// its upper bound.
struct Sector
{
    double from;
    double to;
    const char *name;
};

// North crosses 0, so it takes two rows: from 337.5 up to 360 and from 0 up to 22.5.
const Sector kSectors8[] = {
    {22.5, 67.5, "NE"},   {67.5, 112.5, "E"},  {112.5, 157.5, "SE"}, {157.5, 202.5, "S"},
    {202.5, 247.5, "SW"}, {247.5, 292.5, "W"}, {292.5, 337.5, "NW"}, {337.5, 360, "N"},
    {0, 22.5, "N"},
};

const Sector kSectors16[] = {
    {11.25, 33.75, "NNE"},   {33.75, 56.25, "NE"},    {56.25, 78.75, "ENE"},
    {78.75, 101.25, "E"},    {101.25, 123.75, "ESE"}, {123.75, 146.25, "SE"},
    {146.25, 168.75, "SSE"}, {168.75, 191.25, "S"},   {191.25, 213.75, "SSW"},
    {213.75, 236.25, "SW"},  {236.25, 258.75, "WSW"}, {258.75, 281.25, "W"},
    {281.25, 303.75, "WNW"}, {303.75, 326.25, "NW"},  {326.25, 348.75, "NNW"},
    {348.75, 360, "N"},      {0, 11.25, "N"},
};

TEST(CompassPoints, EverySectorHasItsName)
{
    for (const Sector &s : kSectors8) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(velk::CompassPoint8(s.from), QLatin1String(s.name)) << s.from;
        // Because `to` is positive, nextafter towards 0 gives the largest double below it, so the
        // upper bound itself is left out of the sector.
        EXPECT_EQ(velk::CompassPoint8(std::nextafter(s.to, 0.0)), QLatin1String(s.name)) << s.to;
    }
    for (const Sector &s : kSectors16) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(velk::CompassPoint16(s.from), QLatin1String(s.name)) << s.from;
        EXPECT_EQ(velk::CompassPoint16(std::nextafter(s.to, 0.0)), QLatin1String(s.name)) << s.to;
    }
}

// The three flags are read independently; the last one set decides.
struct ModeCase
{
    // With no flag set the text is empty.
    BearingMode mode;
    const char *expected; // for a bearing of 30 degrees
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << "D" << c.mode.degrees << " 8:" << c.mode.point8 << " 16:" << c.mode.point16;
}

class FormatBearingMode : public ::testing::TestWithParam<ModeCase>
{
protected:
    velk::test::LocaleGuard locale_{velk::test::English()};
};

TEST_P(FormatBearingMode, LastSetFlagDecides)
{
    EXPECT_EQ(velk::FormatBearing(30, GetParam().mode), QString::fromUtf8(GetParam().expected));
    char buffer[velk::kFixedTextBytes];
    const size_t n = velk::FormatBearingTo(buffer, 30, GetParam().mode, ".");
    EXPECT_EQ(std::string(buffer, n), GetParam().expected);
}

// With 30 degrees the eight-point and sixteen-point names differ (NE against NNE), so each case
// shows which set flag won.
const ModeCase kModeCases[] = {
    {{false, false, false}, ""},   {{true, false, false}, "30.0"}, {{false, true, false}, "NE"},
    {{false, false, true}, "NNE"}, {{true, true, false}, "NE"},    {{true, false, true}, "NNE"},
    {{false, true, true}, "NNE"},  {{true, true, true}, "NNE"},
};

INSTANTIATE_TEST_SUITE_P(Flags, FormatBearingMode, ::testing::ValuesIn(kModeCases));

} // namespace
