// SPDX-License-Identifier: GPL-3.0-or-later
// The stored QTH read as a home where it comes in from the settings file.
#include "core/lists/settings.h"

#include <gtest/gtest.h>

using namespace velk;

TEST(HomeFromSetting, ReadsEachFormAndKeepsTheOldReadingOfAnythingElse)
{
    // A text that is no home is measured from as the planner always did:
    // the grid place NgrToKm gives an 8-character text, the grid's origin
    // otherwise; the text stays as stored, for the QTH dialog to show.
    struct Case {
        const char *stored;
        bool ok;
        HomeForm form;
        const char *text;
        double easting, northing;
    };
    const Case cases[] = {
        {"sk 100 400", true, HomeForm::GridReference, "SK100400", 410, 340},
        {"io81ed", true, HomeForm::Locator, "IO81ed", 0, 0},
        {"51.5, -0.1", true, HomeForm::LatLon, "51.5, -0.1", 0, 0},
        {"", false, HomeForm::GridReference, "", 0, 0},
        {"nowhere", false, HomeForm::GridReference, "nowhere", 0, 0},
        {"SK10040A", false, HomeForm::GridReference, "SK10040A", 410, 304},
    };
    for (const Case &c : cases) {
        const HomeParse read = HomeFromSetting(QString::fromLatin1(c.stored));
        EXPECT_EQ(read.ok, c.ok) << c.stored;
        EXPECT_EQ(read.error.isEmpty(), c.ok) << c.stored;
        EXPECT_EQ(read.home.form, c.form) << c.stored;
        EXPECT_EQ(read.home.text, QString::fromLatin1(c.text)) << c.stored;
        EXPECT_DOUBLE_EQ(read.home.gridEasting, c.easting) << c.stored;
        EXPECT_DOUBLE_EQ(read.home.gridNorthing, c.northing) << c.stored;
    }
}
