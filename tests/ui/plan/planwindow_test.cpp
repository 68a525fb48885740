// SPDX-License-Identifier: GPL-3.0-or-later
// The Plan a Day window as a user meets it: planning off the window's
// thread (a second press refused), the rounds and the selected round's
// legs, no home, the map of a round, the export of a round, copying, and a
// summit's neighbours from its leg.
#include "support/lists_fixture.h"

#include "core/plan/dayplanlist.h"
#include "core/store/database.h"
#include "ui/map/mapwindow.h"
#include "ui/plan/plancontext.h"
#include "ui/plan/planwindow.h"
#include "ui/widgets/longoperation.h"
#include "ui/widgets/windowgeometry.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSettings>
#include <QSpinBox>

namespace velk::test {
namespace {

// The main window's part, played by the test: the home at SK100400 on the
// list summits of the lists' tests.
class FakeContext : public PlanContext {
public:
    QMainWindow *ownerWindow() override { return nullptr; }
    const HomeLocation &home() const override { return homeLocation; }
    bool miles() const override { return false; }
    void planOptions(QueryOptions &options) const override
    {
        options.home = homeLocation;
        options.activationDate = QDate(2023, 6, 10);
    }
    BearingMode bearingMode() const override { return BearingMode{}; }
    Database *database() const override { return db.get(); }
    LongOperationFlag &longOperations() override { return flag; }
    void showNeighboursOf(const QString &reference) override { neighboursOf << reference; }

    HomeLocation homeLocation = ParseHome(QStringLiteral("SK100400")).home;
    std::unique_ptr<Database> db;
    LongOperationFlag flag;
    QStringList neighboursOf;
};

class PlanWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Maps without tiles: no test asks a tile server on the internet.
        Settings::SaveTextIn(QStringLiteral("Map"), QStringLiteral("TileUrl"), QString());
        MakeDatabase(QStringLiteral("velk.mdb"), kListSummits);
        context.db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        window = std::make_unique<PlanWindow>(&context);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T>
    T *Part(const char *name) const
    {
        T *part = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(part, nullptr) << name;
        return part;
    }

    // Plans `summits` a round and waits for the list.
    void PlanAndWait(int summits = 2)
    {
        Part<QSpinBox>("summitsBox")->setValue(summits);
        QSignalSpy shown(window.get(), &PlanWindow::planShown);
        QTest::mouseClick(Part<QPushButton>("planButton"), Qt::LeftButton);
        ASSERT_TRUE(shown.wait(20000));
    }

    QStringList GridRow(const char *grid, int row) const
    {
        ListGrid *g = Part<ListGrid>(grid);
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << g->cell(row, c);
        return cells;
    }

    QString Status() const { return Part<QLabel>("status")->text(); }

    TempWorkDir dir;
    LocaleGuard locale{English()};
    FakeContext context;
    std::unique_ptr<PlanWindow> window;
};

TEST_F(PlanWindowTest, PlansAndShowsTheSelectedRoundsLegs)
{
    EXPECT_EQ(Part<QSpinBox>("summitsBox")->value(), 3);
    EXPECT_EQ(Part<QDoubleSpinBox>("longestBox")->value(), 100.0);
    PlanAndWait();
    ListGrid *rounds = Part<ListGrid>("roundsGrid");
    EXPECT_EQ(rounds->rowCount(), 7);  // six pairs of the four summits
    EXPECT_EQ(GridRow("roundsGrid", 0), QStringList({"Position", "Summits", "Points",
                                                     "Length (km)", "Points/Distance"}));
    EXPECT_EQ(GridRow("roundsGrid", 1),
              QStringList({"1", "G/SP-001, G/SP-002", "14", "4.000", "3.5000000"}));
    EXPECT_EQ(Status(), "6 rounds from 4 summits within reach "
                        "Not listed: 1 without a grid reference or points");
    EXPECT_EQ(window->selectedRound(), 0);
    EXPECT_EQ(GridRow("legsGrid", 0), QStringList({"From", "To", "Distance (km)", "Bearing"}));
    EXPECT_EQ(GridRow("legsGrid", 2), QStringList({"G/SP-001", "G/SP-002", "1.000", "90.0"}));

    rounds->setCurrentRow(2);  // Beta and Gamma
    EXPECT_EQ(Part<ListGrid>("legsGrid")->rowCount(), 4);
    EXPECT_EQ(GridRow("legsGrid", 1), QStringList({"Home", "G/SP-002", "2.000", "90.0"}));
}

TEST_F(PlanWindowTest, ASecondPressWhileItPlansIsRefused)
{
    QSignalSpy shown(window.get(), &PlanWindow::planShown);
    window->plan();
    EXPECT_TRUE(window->planning());
    EXPECT_FALSE(Part<QPushButton>("planButton")->isEnabled());
    window->plan();  // as a key press that reaches plan() would
    EXPECT_EQ(Status(), "A plan is under way; wait for it to finish.");
    ASSERT_TRUE(shown.wait(20000));
    QTest::qWait(50);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_FALSE(window->planning());
    EXPECT_TRUE(Part<QPushButton>("planButton")->isEnabled());
}

TEST_F(PlanWindowTest, WithoutAHomeItSaysWhereToSetOne)
{
    context.homeLocation = HomeLocation{};
    window->plan();
    EXPECT_FALSE(window->planning());
    EXPECT_EQ(Status(), "Set your home first (Tools > Set QTH)");
}

TEST_F(PlanWindowTest, TheMapDrawsTheSelectedRound)
{
    window->showMap();  // nothing planned yet
    EXPECT_EQ(window->mapWindow(), nullptr);
    PlanAndWait(3);
    Part<QAction>("mapAction")->trigger();
    MapWindow *map = window->mapWindow();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->scene().dotCount(), 3u);
    EXPECT_EQ(map->scene().title(), "Round 1");
    Part<ListGrid>("roundsGrid")->setCurrentRow(3);
    EXPECT_EQ(map->scene().title(), "Round 3");

    // Its dots list their summits' neighbours.
    emit map->dotActivated(0);
    const PlannedDay &day = window->day();
    EXPECT_EQ(context.neighboursOf,
              QStringList({day.stops[size_t(day.rounds[2].order[0])].reference}));
}

TEST_F(PlanWindowTest, ExportsTheSelectedRoundAsARoute)
{
    EXPECT_FALSE(window->exportRoundTo("none.gpx"));  // nothing planned
    PlanAndWait();
    Part<ListGrid>("roundsGrid")->setCurrentRow(2);
    ASSERT_TRUE(window->exportRoundTo("round.gpx"));
    ASSERT_TRUE(window->exportRoundTo("round.kml"));
    QFile gpx("round.gpx"), kml("round.kml");
    ASSERT_TRUE(gpx.open(QIODevice::ReadOnly));
    ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
    const QByteArray route = gpx.readAll();
    EXPECT_EQ(route.count("<rtept"), 4);
    EXPECT_TRUE(route.contains("<name>Round 2</name>"));
    EXPECT_LT(route.indexOf("G/SP-002"), route.indexOf("G/SP-003"));
    EXPECT_EQ(kml.readAll().count("<LineString>"), 1);

    MessageSpy messages;
    EXPECT_FALSE(window->exportRoundTo("missing-folder/round.gpx"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("Cannot write")) << messages.messages[0];
}

TEST_F(PlanWindowTest, CopiesTheRoundsAsTheOtherListsDo)
{
    PlanAndWait();
    ListGrid *rounds = Part<ListGrid>("roundsGrid");
    rounds->setFocus();
    rounds->setCurrentRow(0);
    rounds->setCurrentColumn(0);
    rounds->setSelectionEnd(rounds->rowCount() - 1, rounds->columnCount() - 1);
    QGuiApplication::clipboard()->clear();
    Part<QAction>("copyAction")->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("Position\tSummits\tPoints\tLength (km)\tPoints/Distance\t\r\n"
                                  "1\tG/SP-001, G/SP-002\t14\t4.000\t3.5000000\t\r\n"))
        << copied;
}

// A double-click on a summit of a leg lists its neighbours; on the home,
// nothing.
TEST_F(PlanWindowTest, DoubleClickingALegsSummitListsItsNeighbours)
{
    PlanAndWait();
    ListGrid *legs = Part<ListGrid>("legsGrid");
    const auto doubleClick = [legs](int row, int column) {
        const QRect cell = legs->visualRect(legs->model()->index(row, column));
        QTest::mouseDClick(legs->viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClick(1, 0);  // Home
    doubleClick(1, 1);  // G/SP-001
    doubleClick(0, 1);  // the title
    EXPECT_EQ(context.neighboursOf, QStringList({"G/SP-001"}));
}

TEST_F(PlanWindowTest, ClosingWhilePlanningStopsThePlan)
{
    window->plan();
    window->close();
    window.reset();  // waits for the thread
    SUCCEED();
}

// Esc and Ctrl+W close it; opened again, it is where it was closed.
TEST_F(ListsTest, EscOrCtrlWClosesItAndItReopensWhereItWas)
{
    LoadAndRun();
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        form->planDay();
        PlanWindow *window = form->planWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setGeometry(60, 70, 640, 480);
        window->activateWindow();
        QTest::keySequence(window->findChild<QSpinBox *>("summitsBox"), key);
        EXPECT_FALSE(window->isVisible()) << key.toString().toStdString();
    }
    // A fresh window (as on the next start) takes the size kept.
    auto settings = Settings::File();
    ASSERT_NE(settings, nullptr);
    PlanWindow again(nullptr);
    EXPECT_TRUE(RestoreGeometry(&again, *settings, QString::fromLatin1(PlanWindow::kGeometryKey)));
    EXPECT_EQ(again.size(), QSize(640, 480));
}

// From the main window: Tools > Plan a Day... opens the window beside it
// (not modal), and its options apply, all but the distance limit.
TEST_F(ListsTest, PlanADayTakesTheMainWindowsOptions)
{
    LoadAndRun();
    LimitCheck(*form)->setChecked(true);
    DistanceLimit(*form)->setText("far");  // no number, and no matter
    SeasonalBonus(*form)->setChecked(false);
    PlanDayAction(*form)->trigger();
    PlanWindow *window = form->planWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    window->findChild<QSpinBox *>("summitsBox")->setValue(1);
    QSignalSpy shown(window, &PlanWindow::planShown);
    MessageSpy messages;
    window->plan();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|');
    ASSERT_EQ(window->day().rounds.size(), 4u);
    EXPECT_EQ(window->day().stops[size_t(window->day().rounds[0].order[0])].reference,
              "G/SP-002");

    PlanDayAction(*form)->trigger();  // the same window again
    EXPECT_EQ(form->planWindow(), window);
}

} // namespace
} // namespace velk::test
