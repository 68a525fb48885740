// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout: its first size, the place, size and column
// widths it keeps between runs, every caption whole, and its controls in
// reading order.
#include "core/lists/settings.h"
#include "support/fixture_db.h"
#include "support/main_window_parts.h"
#include "support/temp_workdir.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/formattedlineedit.h"
#include "ui/widgets/listfilterbox.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velk;
using namespace velk::test;

namespace {

// The settings file is removed before and after each test so every test starts without saved place
// or widths. A database and a QTH setting exist before any start().
class LayoutTest : public ::testing::Test {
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

TEST_F(LayoutTest, EveryCaptionOfTheMainWindowFitsItsControl)
{
    // Runs once with each value of the Distance setting. The value is saved before the window is
    // built, so each window sees its own value.
    for (const bool miles : {false, true}) {
        Settings::SaveBool("Distance", miles);
        MainWindow form;
        ASSERT_TRUE(form.start());
        form.show();  // at its first size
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
            // The text as shown: a mnemonic's "&" is drawn as a line under
            // the letter after it.
            const QString text = w->property("text").toString().remove(QLatin1Char('&'));
            const QStyle *style = w->style();
            QSize need(w->fontMetrics().horizontalAdvance(text), w->fontMetrics().height());
            // A check box needs its indicator and the gap before the text; a button needs a margin
            // on each side. A label needs its text only.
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
        // The titles in the header row, each whole beside its sort arrow.
        const ListGrid *grid = ResultsGrid(form);
        const QHeaderView *header = grid->horizontalHeader();
        ASSERT_TRUE(header->isVisible());
        for (int c = 0; c < grid->columnCount(); ++c) {
            // The header shows the same titles as row 0 of the grid.
            EXPECT_EQ(header->model()->headerData(c, Qt::Horizontal).toString(), grid->cell(0, c));
            if (header->isSectionHidden(c))
                continue;
            // Strictly less, so some width is left for the arrow.
            EXPECT_LT(header->fontMetrics().horizontalAdvance(grid->cell(0, c)),
                      header->sectionSize(c))
                << grid->cell(0, c).toStdString();
        }
        // The titles show only in the header; their grid row stays hidden.
        EXPECT_TRUE(grid->isRowHidden(0));
    }
}

// Texts are compared exactly. An empty string means the control must have no tooltip.
TEST_F(LayoutTest, ControlsCarryTheirTooltipsAndNoOthers)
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

// For example, an available area of 1920x1080 gives 1280x720, capped to 1200x720, unless the
// minimum size hint is larger. The centre may be off by 2 pixels to allow for rounding.
TEST_F(LayoutTest, FirstStartIsTwoThirdsOfTheScreenAtMost1200By800AndCentred)
{
    MainWindow form;
    ASSERT_TRUE(form.start());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize expected = QSize(std::min(screen.width() * 2 / 3, 1200),
                                 std::min(screen.height() * 2 / 3, 800))
                               .expandedTo(form.minimumSizeHint());
    EXPECT_EQ(form.size(), expected);
    EXPECT_LE(std::abs(form.geometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(form.geometry().center().y() - screen.center().y()), 2);
}

TEST_F(LayoutTest, PlaceSizeAndColumnWidthsAreKeptBetweenRuns)
{
    const QRect place(QPoint(30, 40), QSize(720, 520));
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.setGeometry(place);
        // As the user drags the name column's edge.
        ResultsGrid(form)->horizontalHeader()->resizeSection(2, 333);
        QTest::qWait(20);
        form.close();
    }
    EXPECT_FALSE(Settings::Get(setting::kMainWindowPlace).isEmpty());
    MainWindow again;
    ASSERT_TRUE(again.start());
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.geometry(), place);
    EXPECT_EQ(ResultsGrid(again)->horizontalHeader()->sectionSize(2), 333);
    // A new list keeps the widths.
    again.runQuery();
    EXPECT_EQ(ResultsGrid(again)->horizontalHeader()->sectionSize(2), 333);

    // Widths that are no widths leave the columns at their first widths.
    ResultsGrid(again)->setColumnWidthsText("12,x,40");
    EXPECT_TRUE(ResultsGrid(again)->columnWidths().isEmpty());
    ResultsGrid(again)->setColumnWidthsText("1,2,3,4,5,99999");
    EXPECT_TRUE(ResultsGrid(again)->columnWidths().isEmpty());
}

TEST_F(LayoutTest, ControlsStandInReadingOrderAndTabFollowsIt)
{
    MainWindow form;
    ASSERT_TRUE(form.start());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Positions are in window coordinates, so controls in different boxes can be compared.
    auto at = [&form](const QWidget *w) { return w->mapTo(&form, QPoint(0, 0)); };
    const auto *filter = form.findChild<ListFilterBox *>("filterBox");
    ASSERT_NE(filter, nullptr);
    // The query left of the options, Run Query below it, the filter box
    // below both and the list below that.
    EXPECT_LT(at(QueryChoice(form)).x(), at(OptionsBox(form)).x());
    EXPECT_GT(at(RunQueryButton(form)).y(), at(QueryChoice(form)).y());
    EXPECT_GE(at(filter).y(), at(OptionsBox(form)).y() + OptionsBox(form)->height());
    EXPECT_GE(at(ResultsGrid(form)).y(), at(filter).y() + filter->height());
    EXPECT_FALSE(QueryChoice(form)->isEditable());
    // At the window's smallest the query's entry is still whole.
    form.resize(1, 1);
    QTest::qWait(20);
    EXPECT_GE(QueryChoice(form)->width(), QueryChoice(form)->sizeHint().width());
    EXPECT_GE(OptionsBox(form)->width(), OptionsBox(form)->minimumSizeHint().width());

    const QList<QWidget *> chain = {QueryChoice(form),    RunQueryButton(form),
                                    ActivationDateEdit(form), IncludeActivated(form),
                                    SeasonalBonus(form),  LimitCheck(form),
                                    DistanceLimit(form),
                                    form.findChild<QCheckBox *>("neverActivated"),
                                    form.findChild<QCheckBox *>("unactivated"),
                                    filter->edit(),       ResultsGrid(form)};
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    chain.first()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i + 1 < chain.size(); ++i) {
        // Each Tab is sent to whichever widget has the focus, so a wrong step shows up at the
        // index where it happens.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chain[i + 1])
            << i << " " << QApplication::focusWidget()->metaObject()->className();
    }
    // A mnemonic on each option and button.
    for (const QWidget *w : {static_cast<const QWidget *>(QueryLabel(form)),
                             static_cast<const QWidget *>(RunQueryButton(form)),
                             static_cast<const QWidget *>(ActivationDateLabel(form)),
                             static_cast<const QWidget *>(IncludeActivated(form)),
                             static_cast<const QWidget *>(SeasonalBonus(form)),
                             static_cast<const QWidget *>(LimitCheck(form))})
        EXPECT_TRUE(w->property("text").toString().contains('&')) << w->objectName().toStdString();
}
