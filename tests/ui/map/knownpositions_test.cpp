// SPDX-License-Identifier: GPL-3.0-or-later
// The positions a list's map takes from the computation that made the list:
// found by reference, a summit known only on the grid at its square's
// centre, the first of a reference given twice.
#include "ui/map/knownpositions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

velk::Place OnGrid(double eastingKm, double northingKm)
{
    velk::Place place;
    place.onGrid = true;
    place.gridEasting = eastingKm;
    place.gridNorthing = northingKm;
    return place;
}

velk::Place At(double latitude, double longitude)
{
    velk::Place place;
    place.hasPosition = true;
    place.position = {latitude, longitude};
    return place;
}

TEST(KnownPositions, FindsEachSummitByReference)
{
    velk::KnownPositions positions;
    positions.add("G/LD-001", OnGrid(321.5, 507.2));     // grid only
    velk::Place both = OnGrid(300, 400);
    both.hasPosition = true;
    both.position = {52.1, -2.4};
    positions.add("G/WB-001", both);
    positions.add("F/AB-001", At(45.5, 6.25));
    positions.add("F/AB-001", At(10, 10));                // the first counts
    positions.add("XX/NO-001", velk::Place());             // nowhere
    positions.finish();
    positions.finish(); // again: nothing

    const velk::KnownPositions::Known *lakes = positions.find("G/LD-001");
    ASSERT_NE(lakes, nullptr);
    EXPECT_TRUE(lakes->onGrid);
    EXPECT_DOUBLE_EQ(lakes->grid.easting, 321550);
    EXPECT_DOUBLE_EQ(lakes->grid.northing, 507250);
    velk::LatLon expected;
    ASSERT_TRUE(velk::GridToWgs84(lakes->grid, expected));
    EXPECT_NEAR(lakes->position.latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(lakes->position.longitude, expected.longitude, 1e-9);

    const velk::KnownPositions::Known *both_ = positions.find("G/WB-001");
    ASSERT_NE(both_, nullptr);
    EXPECT_TRUE(both_->onGrid);
    EXPECT_DOUBLE_EQ(both_->position.latitude, 52.1); // its own position, not the square's

    const velk::KnownPositions::Known *alps = positions.find("F/AB-001");
    ASSERT_NE(alps, nullptr);
    EXPECT_FALSE(alps->onGrid);
    EXPECT_DOUBLE_EQ(alps->position.latitude, 45.5);
    EXPECT_EQ(positions.find("XX/NO-001"), nullptr);
    EXPECT_EQ(positions.find("G/LD-00"), nullptr);
    EXPECT_EQ(positions.find(""), nullptr);
}

} // namespace
