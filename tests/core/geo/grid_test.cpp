// SPDX-License-Identifier: GPL-3.0-or-later
// Grid reference conversion and distances.
#include "core/geo/geo.h"

#include <gtest/gtest.h>

namespace {

struct NgrCase
{
    const char *ngr;
    double easting;  // km
    double northing; // km
};

void PrintTo(const NgrCase &c, std::ostream *os)
{
    *os << c.ngr;
}

class NgrToKmKnown : public ::testing::TestWithParam<NgrCase>
{
};

// NgrToKm takes northing before easting, the reverse of the struct's order. EXPECT_DOUBLE_EQ
// allows a few units in the last place.
TEST_P(NgrToKmKnown, GivesPosition)
{
    const NgrCase &c = GetParam();
    double northing = -1;
    double easting = -1;
    EXPECT_TRUE(velk::NgrToKm(QString::fromUtf8(c.ngr), northing, easting));
    EXPECT_DOUBLE_EQ(easting, c.easting);
    EXPECT_DOUBLE_EQ(northing, c.northing);
    // The byte form gives the very same position.
    double n2 = -1, e2 = -1;
    // The byte form must give bit-identical doubles, hence EXPECT_EQ.
    EXPECT_TRUE(velk::NgrToKmLatin1(c.ngr, n2, e2));
    EXPECT_EQ(n2, northing);
    EXPECT_EQ(e2, easting);
}

// Results are kilometres from the grid origin. SK starts at 400, 300, and its digit groups 123 and
// 456 add 12.3 and 45.6, giving 412.3, 345.6. In SV+1204A the groups +12 and 04A read as 12 and 4,
// giving 1.2 and 0.4.
const NgrCase kNgrCases[] = {
    {"SV000000", 0, 0},
    {"TV000000", 500, 0},
    {"SJ000000", 300, 300},
    {"SK123456", 412.3, 345.6},
    {"TQ300800", 530, 180},
    {"NN123456", 212.3, 745.6},
    {"HP400100", 440, 1210},
    {"IA000000", 500, 1400}, // I counts as J
    {"JA000000", 500, 1400},
    {"SV999999", 99.9, 99.9},
    // Digit groups that are not all digits: their leading whole number.
    {"SV 12 34", 1.2, 3.4},
    {"SV1 2345", 1.2, 34.5},
    {"SVX12-45", 0, -4.5},
    {"SV+1204A", 1.2, 0.4},
    {"SV1.5000", 0.1, 0},
    // Letters are not checked; lower case and digits give far squares.
    {"sv000000", 1200, -3600},
    {"00000000", 800, 4300},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, NgrToKmKnown, ::testing::ValuesIn(kNgrCases));

class NgrToKmWrongLength : public ::testing::TestWithParam<const char *>
{
};

// Only length is judged here: a leading space, or inner spaces that make nine or ten characters,
// are refused, and neither output is written.
TEST_P(NgrToKmWrongLength, LeavesOutputsUntouched)
{
    double northing = 12.5;
    double easting = -7.25;
    EXPECT_FALSE(velk::NgrToKm(QString::fromUtf8(GetParam()), northing, easting));
    EXPECT_FALSE(velk::NgrToKmLatin1(GetParam(), northing, easting));
    EXPECT_EQ(northing, 12.5);
    EXPECT_EQ(easting, -7.25);
}

INSTANTIATE_TEST_SUITE_P(Texts, NgrToKmWrongLength,
                         ::testing::Values("", "SK12345", "SK1234567", " SK123456", "SK 123 456"));

struct DistanceCase
{
    const char *from;
    const char *to;
    bool miles;
    double expected;
};

void PrintTo(const DistanceCase &c, std::ostream *os)
{
    *os << c.from << " to " << c.to << (c.miles ? " (miles)" : " (km)");
}

class GridDistanceKnown : public ::testing::TestWithParam<DistanceCase>
{
};

// GridDistance takes easting before northing for each end, unlike NgrToKm's outputs.
TEST_P(GridDistanceKnown, BetweenReferences)
{
    const DistanceCase &c = GetParam();
    double n1 = 0, e1 = 0, n2 = 0, e2 = 0;
    ASSERT_TRUE(velk::NgrToKm(QString::fromUtf8(c.from), n1, e1));
    ASSERT_TRUE(velk::NgrToKm(QString::fromUtf8(c.to), n2, e2));
    EXPECT_DOUBLE_EQ(velk::GridDistance(e1, n1, e2, n2, c.miles), c.expected);
    // The distance does not depend on the direction.
    EXPECT_DOUBLE_EQ(velk::GridDistance(e2, n2, e1, n1, c.miles), c.expected);
}

// SV003004 lies 0.3 km east and 0.4 km north of SV000000, so the distance is 0.5 km, and 0.5 /
// 1.6093 ≈ 0.310694 miles. SJ000000, at 300, 300 km, is √(300² + 300²) ≈ 424.264 km from the
// origin.
const DistanceCase kDistanceCases[] = {
    {"SV000000", "SV003004", false, 0.5},
    {"SV000000", "SV003004", true, 0.3106940905983968},
    {"SK123456", "SK123456", false, 0},
    {"SK123456", "SK123456", true, 0},
    {"SV000000", "TV000000", false, 500},
    {"SV000000", "TV000000", true, 500 / 1.6093},
    {"SJ000000", "SV000000", false, 424.26406871192853},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, GridDistanceKnown, ::testing::ValuesIn(kDistanceCases));

} // namespace
