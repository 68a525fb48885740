// SPDX-License-Identifier: GPL-3.0-or-later
// The results grid's columns follow the grid's width, and every caption of
// the main window fits its control at the design size.
#include "core/lists/settings.h"
#include "support/fixture_db.h"
#include "support/main_window_parts.h"
#include "support/temp_workdir.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/columnwidths.h"
#include "ui/widgets/formattedlineedit.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace velk;
using namespace velk::test;

namespace {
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

// The grid is the window's outer width less 150 twips wide: the design's
// 7740 gives every column its base width, and twice that doubles the first
// five.
TEST(ColumnWidthsTest, MainWindowAppliesThemOnResize)
{
    velk::test::TempWorkDir dir;
    QFile::remove(Settings::FilePath());
    velk::test::MakeDatabase("velk.mdb");
    Settings::SaveText("QTH", "SK123456");
    MainWindow form;
    ASSERT_TRUE(form.start());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const struct {
        int outerWidth;  // twips
        std::vector<int> columns;
    } cases[] = {
        {7890, {700, 1200, 2500, 1200, 550, 1240}},
        {15630, {1400, 2400, 5000, 2400, 1100, 2830}},
    };
    for (const auto &c : cases) {
        const int frame = form.frameGeometry().width() - form.width();
        form.resize(TwipsToPixelsX(c.outerWidth) - frame, TwipsToPixelsY(8000));
        QTest::qWait(20);
        // Exact at 96 dots an inch, 15 twips a pixel.
        ASSERT_EQ(OuterWidthTwips(&form), c.outerWidth);
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(ResultsGrid(form)->columnWidthTwips(col), c.columns[size_t(col)])
                << c.outerWidth << " " << col;
    }
    QFile::remove(Settings::FilePath());
}

namespace {

// The room a cell gives its text: the column less the cell's margins.
int TextRoom(const ListGrid *grid, int col)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->columnWidth(col) - 2 * margin;
}

class DesignSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Settings::FilePath());
        velk::test::MakeDatabase("velk.mdb");
        Settings::SaveText("QTH", "SK123456");
    }
    void TearDown() override { QFile::remove(Settings::FilePath()); }
    velk::test::TempWorkDir dir;
};

} // namespace

TEST_F(DesignSizeTest, EveryCaptionOfTheMainWindowFitsItsControl)
{
    for (const bool miles : {false, true}) {
        Settings::SaveBool("Distance", miles);
        MainWindow form;
        ASSERT_TRUE(form.start());
        form.show();  // at the design size
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        // What each caption needs: its text, and a check box's box beside it
        // or a button's margins around it.
        const QList<QWidget *> controls = {QueryLabel(form),          RunQueryButton(form),
                                           ActivationDateLabel(form), IncludeActivated(form),
                                           SeasonalBonus(form),       LimitCheck(form),
                                           UnitLabel(form),
                                           form.findChild<QCheckBox *>("neverActivated"),
                                           form.findChild<QCheckBox *>("unactivated")};
        for (const QWidget *w : controls) {
            const QString text = w->property("text").toString();
            const QStyle *style = w->style();
            QSize need(w->fontMetrics().horizontalAdvance(text), w->fontMetrics().height());
            if (qobject_cast<const QCheckBox *>(w)) {
                need.rwidth() += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                                 + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
                need.rheight() = std::max(
                    need.height(), style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w));
            } else if (qobject_cast<const QPushButton *>(w)) {
                need.rwidth() += 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
            }
            EXPECT_LE(need.width(), w->width()) << text.toStdString();
            EXPECT_LE(need.height(), w->height()) << text.toStdString();
        }
        const ListGrid *grid = ResultsGrid(form);
        const QFontMetrics titles(ListGridModel::titleFont());
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_LE(titles.horizontalAdvance(grid->cell(0, c)), TextRoom(grid, c))
                << grid->cell(0, c).toStdString();
        EXPECT_LE(titles.height(), grid->rowHeight(0));
    }
}

TEST_F(DesignSizeTest, TitleRowsCurrentCellIsNotDrawnSelected)
{
    MainWindow form;
    ASSERT_TRUE(form.start());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ListGrid *grid = ResultsGrid(form);
    ASSERT_EQ(grid->currentRow(), 0);
    ASSERT_EQ(grid->currentColumn(), 0);

    // A pixel in each title cell's right margin, clear of its text.
    auto margin = [grid](int col) {
        const QRect cell = grid->visualRect(grid->gridModel()->index(0, col));
        return QPoint(cell.right() - 2, cell.center().y());
    };
    QImage shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(margin(0)), shot.pixelColor(margin(1)));

    // A block the user selects across the titles shows as selected.
    grid->setSelectionEnd(grid->selectionEndRow(), 2);
    shot = grid->viewport()->grab().toImage();
    EXPECT_NE(shot.pixelColor(margin(0)), shot.pixelColor(margin(4)));
}

TEST_F(DesignSizeTest, ControlsCarryTheirTooltipsAndNoOthers)
{
    MainWindow form;
    ASSERT_TRUE(form.start());
    const struct {
        const QWidget *control;
        const char *tip;
    } cases[] = {
        {IncludeOutOfBounds(form),
         "Some summits are private property with no rights of way and are flagged as 'out of "
         "bounds'"},
        {IncludeActivated(form), "Include summits arlready activated this calendar year"},
        {ResultsGrid(form),
         "Double-click on data to display local summits, or on header to sort, or on position "
         "number to flag summit as activated"},
        {SeasonalBonus(form), ""},
        {LimitCheck(form), ""},
        {DistanceLimit(form), ""},
        {ActivationDateEdit(form), ""},
        {QueryChoice(form), ""},
        {RunQueryButton(form), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.control->toolTip().toStdString(), c.tip);
}
