// The results grid's columns follow the grid's width.
#include "planner/columns.h"
#include "planner/flexgrid.h"
#include "planner/form1.h"
#include "planner/settings.h"
#include "planner/twips.h"
#include "support/fixture_db.h"
#include "support/temp_workdir.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

using namespace velk;

namespace {
// The first five columns scale by gridWidth / 7740, rounded, but never fall below their base. The
// last column takes gridWidth − 350 − the other five, at least 1200. At 7740: 7740 − 350 − 6150 =
// 1240. At 3000 the remainder is negative, so it stays 1200.
const ColumnRule kResults{{700, 1200, 2500, 1200, 550, 1200}, 7740, 350};
}

TEST(ColumnWidthsTest, FollowTheGridWidthWithBaseWidthsAsMinimum)
{
    struct Case {
        double gridWidth;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {7740, {700, 1200, 2500, 1200, 550, 1240}},
        {15480, {1400, 2400, 5000, 2400, 1100, 2830}},
        // Narrow: every column keeps its base width; together wider than the grid.
        {3000, {700, 1200, 2500, 1200, 550, 1200}},
        // Rounded to the nearest twip: 7750 * 550 / 7740 = 550.71 -> 551.
        {7750, {701, 1202, 2503, 1202, 551, 1241}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComputeColumnWidths(c.gridWidth, kResults, 6), c.expected) << c.gridWidth;
}

TEST(ColumnWidthsTest, MainWindowAppliesThemOnResize)
{
    velk::test::TempWorkDir dir;
    QFile::remove(Settings::FilePath());
    velk::test::MakeDatabase("velk.mdb");
    Settings::SaveText("QTH", "SK123456");
    Form1 form;
    ASSERT_TRUE(form.Form_Load());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.resize(TwipsToPixelsX(15630), TwipsToPixelsY(8000));
    // Lets the resize events be handled before the widths are read.
    QTest::qWait(20);
    // The test expects the grid to be 150 twips narrower than the window's outer width.
    const double gridWidth = OuterWidthTwips(&form) - 150;
    const std::vector<int> expected = ComputeColumnWidths(gridWidth, kResults, 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(form.MSFLEXGrid1->ColWidth(c), expected[c]) << c;
    // At this window size the grid is wider than 7740 twips, so the widest column must grow past
    // its base.
    EXPECT_GT(form.MSFLEXGrid1->ColWidth(2), 2500);
    QFile::remove(Settings::FilePath());
}
