// SPDX-License-Identifier: GPL-3.0-or-later
// The association and region names the list windows show beside a list:
// read once, then found by a summit's reference.
#include "core/lists/areanames.h"
#include "support/planner_fixture.h"

using namespace velk;
using namespace velk::test;

namespace {

const QStringList kAreas = {
    AssociationRow("G", "England"),
    AssociationRow("GW", "Wales"),
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'SP', 'Peak District')",
    // The same region code in another association names another region.
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'SP', 'South Powys')",
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'NN', NULL)",
    // A region whose association has no row.
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('X', 'AA', 'Lost Hills')",
};

class AreaNamesTest : public PlannerTest {};

} // namespace

TEST_F(AreaNamesTest, NamesComeByTheReferencesAssociationAndRegionCodes)
{
    Load(kAreas);
    const AreaNames names(*form->database());
    struct Case {
        const char *reference;
        const char *association;
        const char *region;
    };
    // In turn, so that a name remembered from the row before is never
    // taken for the next summit's.
    const Case cases[] = {
        {"G/SP-001", "England", "Peak District"},
        {"G/SP-002", "England", "Peak District"},
        {"GW/SP-001", "Wales", "South Powys"},
        {"G/SP-003", "England", "Peak District"},
        {"G/LD-001", "England", ""},   // no region row
        {"G/NN-001", "England", ""},   // a region without a name
        {"X/AA-001", "", "Lost Hills"},
        {"Q/QQ-001", "", ""},
        {"g/sp-001", "", ""},          // codes match as the summit statement joins them
        {"G-SP-001", "", ""},          // no "/"
        {"G/SP", "", ""},              // no "-" after it
        {"", "", ""},
    };
    for (const Case &c : cases) {
        const AreaNames::Names found = names.of(c.reference);
        EXPECT_EQ(found.association, c.association) << c.reference;
        EXPECT_EQ(found.region, c.region) << c.reference;
    }

    const Utf8Row row{"GW/SP-001", "Name", "1", "2", "3", "4"};
    const Utf8RowWithAreas cells = names.withNames(row, 0);
    EXPECT_EQ(cells[0], "GW/SP-001");
    EXPECT_EQ(cells[5], "4");
    EXPECT_EQ(cells[kAssociationNameColumn], "Wales");
    EXPECT_EQ(cells[kRegionNameColumn], "South Powys");
}

TEST_F(AreaNamesTest, HiddenAtFirstAreTheAssociationAndRegionColumns)
{
    // The window settings' first value names the columns by number.
    EXPECT_EQ(Settings::Get(setting::kMainWindowHidden),
              QStringLiteral("%1,%2").arg(kAssociationNameColumn).arg(kRegionNameColumn));
    EXPECT_EQ(Settings::Get(setting::kNeighboursHidden),
              Settings::Get(setting::kMainWindowHidden));
}
