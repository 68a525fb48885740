// SPDX-License-Identifier: GPL-3.0-or-later
// The geodesics from a home worked out before Run Query is clicked: the
// list a run makes with them is the list of a cold run, whatever state the
// warm-up is in and whatever changed in the table meanwhile, and the main
// window drops the warm-up when the home changes, the window closes, or
// before it writes the file.
#include "core/geo/earth.h"
#include "core/lists/runquery.h"
#include "core/measure/geodesicprefetch.h"
#include "core/measure/geodesicwarmup.h"
#include "core/measure/summitmeasurer.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/planner_fixture.h"
#include "ui/widgets/listgridmodel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <sqlite3.h>

#include <functional>
#include <vector>

using namespace velk;
using namespace velk::test;

namespace {

const QString kHome = QStringLiteral("-12.5, 130.25");

// `count` summits over the world; every 89th has no position and every
// 97th is on the grid as well, so that a row out of step would show.
QStringList WorldSummits(int count)
{
    return {AssociationRow("W", "World"),
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION, "
                "LATITUDE, LONGITUDE) SELECT 'W/AA-' || i, 'Summit ' || i, 100, "
                "CASE WHEN i % 97 = 0 THEN 'SK100400' END, 1 + i % 10, 'W', "
                "CASE WHEN i % 89 <> 0 THEN -60 + (i * 7919 % 12000) / 100.0 END, "
                "CASE WHEN i % 89 <> 0 THEN -180 + (i * 104729 % 36000) / 100.0 END FROM n")
                .arg(count - 1)};
}

struct Listed {
    QStringList cells;
    double distance;
    double bearing;
};

// The memo of this thread forgets the geodesics of the last list: the
// next run from any home is a first run.
void ForgetTheMemo() { MemoOfThisThread().setOrigin(LatLon{-90, 0}); }

void WaitUntilFinished(const GeodesicWarmup &warmup)
{
    for (int i = 0; i < 60000 && !warmup.finished(); ++i)
        QThread::msleep(1);
    ASSERT_TRUE(warmup.finished());
}

// Rows that differ in a text or in a bit of the distance or bearing, the
// first few reported.
int Differences(const std::vector<Listed> &cold, const std::vector<Listed> &warm)
{
    EXPECT_EQ(warm.size(), cold.size());
    int differences = 0;
    for (size_t i = 0; i < std::min(cold.size(), warm.size()); ++i) {
        const Listed &c = cold[i], &w = warm[i];
        if ((c.cells != w.cells || c.distance != w.distance || c.bearing != w.bearing)
            && ++differences <= 5)
            ADD_FAILURE() << "row " << i << ": " << w.cells.join(' ') << " " << w.distance << " "
                          << w.bearing << " where a cold run lists " << c.cells.join(' ') << " "
                          << c.distance << " " << c.bearing;
    }
    return differences;
}

// True when another connection can take the file for writing at once: no
// reader holds it.
bool NobodyReads(const QString &file)
{
    sqlite3 *db = nullptr;
    bool free = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
                    == SQLITE_OK
                && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return free;
}

class WarmupTest : public PlannerTest {
protected:
    std::vector<Listed> Run(GeodesicWarmup *warmup, const QString &home = kHome)
    {
        QueryOptions options;
        options.home = ParseHome(home).home;
        options.activationDate = QDate(2023, 6, 10);
        options.includeActivated = true;
        options.warmup = warmup;
        std::vector<Listed> rows;
        RunQuery(*form->database(), options, NoProgress(), [&](const Utf8Row &row, const MeasuredSummit &m) {
            Listed listed{{}, m.distance, m.bearing};
            for (const std::string_view cell : row)
                listed.cells << QString::fromUtf8(cell.data(), qsizetype(cell.size()));
            rows.push_back(listed);
        });
        return rows;
    }

    std::vector<Listed> ColdRun(const QString &home = kHome)
    {
        ForgetTheMemo();
        return Run(nullptr, home);
    }
};

} // namespace

TEST_F(WarmupTest, ARunGivenAWarmUpListsWhatAColdRunLists)
{
    // From the home on the same file the warm-up's geodesics are taken,
    // finished or with its threads still at work, the home on the grid or
    // not; one from another home or on another file (whose positions
    // differ) must be passed by.
    const QString gridHome = QStringLiteral("SK100400");
    struct Case {
        const char *what;
        QString warmHome;
        QString runHome;
        bool otherFile;
        bool waitForIt;
    };
    const Case cases[] = {
        {"finished, from the home", kHome, kHome, false, true},
        {"still at work when the run starts", kHome, kHome, false, false},
        {"from another home", QStringLiteral("48.5, 2.25"), kHome, false, true},
        {"on another file", kHome, kHome, true, true},
        {"finished, from a home on the grid", gridHome, gridHome, false, true},
        {"from a home on the grid, still at work", gridHome, gridHome, false, false},
        {"from a grid home, the run from another", gridHome, kHome, false, true},
        {"from a home, the run from a grid home", kHome, gridHome, false, true},
    };
    Load(WorldSummits(6000));
    QFile::copy(QStringLiteral("velk.mdb"), QStringLiteral("other.mdb"));
    const auto other = Database::OpenDatabase(QStringLiteral("other.mdb"));
    other->Execute(QStringLiteral("UPDATE SUMMITS SET LATITUDE = LATITUDE / 2"));
    const std::vector<Listed> cold = ColdRun();
    ASSERT_EQ(cold.size(), 6000u - 67u);
    const std::vector<Listed> coldFromGrid = ColdRun(gridHome);
    ASSERT_EQ(coldFromGrid.size(), cold.size());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTheMemo();
        const auto warmup =
            GeodesicWarmup::Start(c.otherFile ? *other : *form->database(),
                                  QueryHomePlace(ParseHome(c.warmHome).home));
        ASSERT_NE(warmup, nullptr);
        if (c.waitForIt)
            WaitUntilFinished(*warmup);
        EXPECT_EQ(Differences(c.runHome == kHome ? cold : coldFromGrid,
                              Run(warmup.get(), c.runHome)),
                  0);
    }
}

TEST_F(WarmupTest, AGridHomeWarmsUpOnlyWhereSummitsOffTheGridHavePositions)
{
    // From a home on the grid the summits on it are measured on the grid;
    // with no other summit placed there is nothing to work out ahead.
    Load(WorldSummits(3000));
    ForgetTheMemo();
    const Place grid = QueryHomePlace(ParseHome(QStringLiteral("SK100400")).home);
    EXPECT_NE(GeodesicWarmup::Start(*form->database(), grid), nullptr);
    form->database()->Execute(
        QStringLiteral("UPDATE SUMMITS SET LATITUDE = NULL WHERE LOCATION IS NULL"));
    EXPECT_EQ(GeodesicWarmup::Start(*form->database(), grid), nullptr);
    EXPECT_NE(GeodesicWarmup::Start(*form->database(), QueryHomePlace(ParseHome(kHome).home)),
              nullptr);
}

TEST_F(WarmupTest, RowsChangedAfterTheWarmUpAreMeasuredAfresh)
{
    // Written by another connection once the warm-up has finished: a moved
    // summit, and rows gone or added that put the others at other places
    // in the statement's order.
    struct Case {
        const char *what;
        QString sql;
    };
    const Case cases[] = {
        {"a summit moved",
         QStringLiteral("UPDATE SUMMITS SET LATITUDE = 10.125 WHERE REFERENCE = 'W/AA-1000'")},
        {"summits removed", QStringLiteral("DELETE FROM SUMMITS WHERE REFERENCE < 'W/AA-2'")},
        {"summits added",
         QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, POINTS, ASSOCIATION, LATITUDE, "
                        "LONGITUDE) SELECT REFERENCE || 'x', NAME, POINTS, ASSOCIATION, "
                        "LONGITUDE / 2, LATITUDE * 2 FROM SUMMITS")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QStringLiteral("velk.mdb"));
        Load(WorldSummits(3000));
        ForgetTheMemo();
        const auto warmup =
            GeodesicWarmup::Start(*form->database(), QueryHomePlace(ParseHome(kHome).home));
        ASSERT_NE(warmup, nullptr);
        WaitUntilFinished(*warmup);
        Database::OpenDatabase(QStringLiteral("velk.mdb"))->Execute(c.sql);

        const std::vector<Listed> warm = Run(warmup.get());
        EXPECT_EQ(Differences(ColdRun(), warm), 0);
        if (&c == &cases[0]) {
            // Measured to where it is now (longitude -130 as made).
            const double km = GeodesicInverse(LatLon{-12.5, 130.25}, LatLon{10.125, -130}).km;
            int found = 0;
            for (const Listed &row : warm) {
                if (row.cells.at(1) == QLatin1String("W/AA-1000")) {
                    ++found;
                    EXPECT_EQ(row.distance, km);
                }
            }
            EXPECT_EQ(found, 1);
        }
        form.reset();
    }
}

TEST_F(WarmupTest, TheWindowDropsItsWarmUpWhenTheHomeChangesOrItCloses)
{
    // Long enough for the warm-up the window starts with its home to be
    // still reading when the window is done starting (a few tenths of a
    // second of geodesics). Once the window has dropped it, no thread of it
    // holds the file. A new home on the grid gets a warm-up of its own, from
    // its converted position, in place of the old one: the old home's
    // geodesics are never handed to a run from the new home.
    struct Case {
        const char *what;
        std::function<void(MainWindow &)> act;
        bool newWarmup;
    };
    const Case cases[] = {
        {"the home changed to a grid reference",
         [](MainWindow &window) {
             WhenModalShows([](QWidget *modal) {
                 modal->findChild<QLineEdit *>(QStringLiteral("homeEdit"))
                     ->setText(QStringLiteral("SK100400"));
                 QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("okButton")),
                                   Qt::LeftButton);
             });
             window.askForHome();
             EXPECT_EQ(window.home().text, QStringLiteral("SK100400"));
         },
         true},
        {"the window closed", [](MainWindow &window) { window.close(); }, false},
    };
    Place gridHome = QueryHomePlace(ParseHome(QStringLiteral("SK100400")).home);
    ASSERT_TRUE(FillPosition(gridHome));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QStringLiteral("velk.mdb"));
        Settings::SaveText(QStringLiteral("QTH"), kHome);
        ForgetTheMemo();
        Load(WorldSummits(100000));
        const GeodesicWarmup *first = form->homeWarmup();
        ASSERT_NE(first, nullptr);
        c.act(*form);
        GeodesicWarmup *now = form->homeWarmup();
        if (c.newWarmup) {
            ASSERT_NE(now, nullptr);
            EXPECT_TRUE(now->serves(*form->database(), gridHome.position));
            EXPECT_FALSE(now->serves(*form->database(), LatLon{-12.5, 130.25}));
            WaitUntilFinished(*now);
        }
        EXPECT_TRUE(NobodyReads(QStringLiteral("velk.mdb")));
        form.reset();
    }
}

TEST_F(WarmupTest, TheWindowDropsItsWarmUpBeforeRecordingAnActivation)
{
    // The warm-up's threads read the file while the window starts; a write
    // that met one of them still reading would have to wait for it, which
    // the window's connection would report to its busy handler.
    Settings::SaveText(QStringLiteral("QTH"), kHome);
    ForgetTheMemo();
    Load(WorldSummits(100000));
    int waits = 0;
    sqlite3_busy_handler(
        form->database()->handle(),
        [](void *count, int tries) {
            ++*static_cast<int *>(count);
            QThread::msleep(1);
            return tries < 5000 ? 1 : 0;
        },
        &waits);

    ListGrid *grid = ResultsGrid(*form);
    grid->setRowCount(2);
    grid->setCell(1, 1, QStringLiteral("W/AA-5"));
    grid->setCell(1, 2, QStringLiteral("Summit 5"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect position = grid->visualRect(grid->gridModel()->index(1, 0));
    MessageSpy spy;  // answers the question with OK
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, position.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, position.center());

    // The question alone: no message that the activation could not be saved.
    ASSERT_EQ(spy.messages.size(), 1) << spy.messages.join('\n');
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(NobodyReads(QStringLiteral("velk.mdb")));
    const QueryRows saved =
        Query(*form->database(), "SELECT REFERENCE, DATE_ACTIVATED FROM ACTIVATIONS");
    ASSERT_EQ(saved.rows.size(), 1);
    EXPECT_EQ(saved.rows[0].at(0).toString(), "W/AA-5");
    EXPECT_EQ(saved.rows[0].at(1).toString(), "2023-06-10");
}
