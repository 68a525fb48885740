// SPDX-License-Identifier: GPL-3.0-or-later
// The summits form on a summit's position (LATITUDE, LONGITUDE): shown when
// the database has those fields, edited with the form's own checks, and
// used by the main window's next Run Query.
#include "maint_fixture.h"

#include "core/lists/settings.h"
#include "support/main_window_parts.h"
#include "support/modal.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace velk;
using namespace velk::test;

namespace {

const QString kSnowdon =
    QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION)"
                   " VALUES ('GW/NW-001', 'Snowdon', 1085, 'SH609543', 10, 'GW')");
const QString kSnowdonPosition =
    QStringLiteral("UPDATE SUMMITS SET LATITUDE = 53.0685, LONGITUDE = -4.0763");

// The database as it was before the position fields, and the fields added
// back as another tool might add them: plain REAL, without the range checks
// a new database has, so that only the form stands between a bad value and
// the table.
const QStringList kOlderSchema = {QStringLiteral("ALTER TABLE SUMMITS DROP COLUMN LATITUDE"),
                                  QStringLiteral("ALTER TABLE SUMMITS DROP COLUMN LONGITUDE")};
const QStringList kUncheckedPositions =
    kOlderSchema
    + QStringList{QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN LATITUDE REAL"),
                  QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN LONGITUDE REAL")};

const QStringList kTenFields = {"REFERENCE",     "NAME",        "ALT",          "LOCATION",
                                "POINTS",        "OUT_OF_BOUNDS", "ACTIVATIONS", "ACTIVATED_BY",
                                "ACTIVATED_WHEN", "ASSOCIATION"};

constexpr int kLatitude = 10;
constexpr int kLongitude = 11;

QString Cell(DataGrid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

} // namespace

TEST_F(MaintTest, SummitsFormShowsThePositionFieldsOnlyWhereTheTableHasThem)
{
    struct Case {
        const char *what;
        QStringList schema;
        QStringList headers;
        QStringList lastCells;  // the cells after ASSOCIATION on Snowdon's row
    };
    const Case cases[] = {
        {"newer database", {}, kTenFields + QStringList{"LATITUDE", "LONGITUDE"},
         {"53.0685", "-4.0763"}},
        {"older database", kOlderSchema, kTenFields, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Snowdon's position is stored where the fields are.
        MakeDb(c.schema + QStringList{kSnowdon}
               + (c.schema.isEmpty() ? QStringList{kSnowdonPosition} : QStringList()));
        {
            SummitsForm form;
            DataGrid *grid = form.grid();
            EXPECT_EQ(Headers(grid->model(), Qt::ToolTipRole), c.headers);
            QStringList last;
            for (int col = kTenFields.size(); col < grid->model()->columnCount(); ++col)
                last << Cell(grid, 0, col);
            EXPECT_EQ(last, c.lastCells);
            // The form edits as before.
            TypeInto(grid, 0, 1, "Yr Wyddfa");
            form.updateRecord();
        }
        EXPECT_EQ(Column("select NAME from SUMMITS"), QStringList({"Yr Wyddfa"}));
        EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
        plannerConnection->Close();
        plannerConnection.reset();
        QFile::remove("velk.mdb");
    }
}

// Typed positions on a database with the range checks and on one without:
// a number in range is saved, an empty cell saves no position, anything
// else is refused with a message, stays typed and leaves the table as it
// was.
TEST_F(MaintTest, SummitsFormSavesAPositionInRangeAndRefusesAnyOther)
{
    struct Case {
        const char *latitude, *longitude;  // as typed
        const char *stored;                // "latitude longitude" afterwards; null: refused
        const char *message;
    };
    const char *const badLatitude =
        "LATITUDE: Position must be a number of degrees from -90 to 90, like 53.0685";
    const char *const badLongitude =
        "LONGITUDE: Position must be a number of degrees from -180 to 180, like -4.0763";
    const Case cases[] = {
        {"53.5", "-4.25", "53.5 -4.25", nullptr},
        {" 90 ", "-180", "90.0 -180.0", nullptr},
        {"-90", "180", "-90.0 180.0", nullptr},
        {"5.3e1", "-4", "53.0 -4.0", nullptr},
        {"", "", "<null> <null>", nullptr},
        {"90.0001", "-4.25", nullptr, badLatitude},
        {"53.5", "-180.5", nullptr, badLongitude},
        {"abc", "-4.25", nullptr, badLatitude},
        {"53.5", "4.2.5", nullptr, badLongitude},
        {"53,07", "-4.25", nullptr, badLatitude},
        {"nan", "-4.25", nullptr, badLatitude},
        {"53.5", "inf", nullptr, badLongitude},
        {"1e999", "-4.25", nullptr, badLatitude},
    };
    const char *const positions =
        "select typeof(LATITUDE) || ' ' || typeof(LONGITUDE) || ':' ||"
        " ifnull(LATITUDE, '<null>') || ' ' || ifnull(LONGITUDE, '<null>') from SUMMITS";
    for (const bool checked : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(checked ? "checked: " : "unchecked: ") + c.latitude + " / "
                         + c.longitude);
            MakeDb((checked ? QStringList() : kUncheckedPositions)
                   + QStringList{kSnowdon, kSnowdonPosition});
            spy.messages.clear();
            {
                SummitsForm form;
                DataGrid *grid = form.grid();
                TypeInto(grid, 0, kLatitude, c.latitude);
                TypeInto(grid, 0, kLongitude, c.longitude);
                form.updateRecord();
                const QStringList stored = Column(positions);
                if (c.stored) {
                    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
                    const QString type = QString::fromLatin1(c.stored).startsWith("<null>")
                                             ? QStringLiteral("null null:")
                                             : QStringLiteral("real real:");
                    EXPECT_EQ(stored, QStringList({type + c.stored}));
                } else {
                    EXPECT_EQ(spy.messages, QStringList({c.message}));
                    EXPECT_EQ(stored, QStringList({"real real:53.0685 -4.0763"}));
                    // The typed values stay for correction.
                    EXPECT_EQ(Cell(grid, 0, kLatitude), c.latitude);
                    EXPECT_EQ(Cell(grid, 0, kLongitude), c.longitude);
                    EXPECT_EQ(form.records()->caption(), "Record: 1");
                    // Corrected, the row is saved.
                    TypeInto(grid, 0, kLatitude, "53");
                    TypeInto(grid, 0, kLongitude, "-4");
                    spy.messages.clear();
                    form.updateRecord();
                    EXPECT_TRUE(spy.messages.isEmpty());
                    EXPECT_EQ(Column(positions), QStringList({"real real:53.0 -4.0"}));
                }
            }
            plannerConnection->Close();
            plannerConnection.reset();
            QFile::remove("velk.mdb");
        }
    }
}

// A position given in the form reaches the main window's next Run Query,
// also on a list whose summits had none when the window last ran it (a run
// that found no positions may skip them while nothing has changed), and
// each later correction does too: the long-open window lists what a window
// opened afresh on the same file lists.
TEST_F(MaintTest, PositionCorrectedInTheFormIsUsedByTheNextRunQuery)
{
    MakeDb({"INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('G', 'England')",
            "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION) VALUES "
            "('G/SP-001', 'Alpha', 700, 'SK100410', 3, 'G'), "
            "('G/SP-002', 'Beta', 300, 'SK100420', 1, 'G'), "
            "('G/SP-003', 'Gamma', 300, NULL, 2, 'G')"});
    plannerConnection->Close();
    plannerConnection.reset();
    QFile::remove(Settings::FilePath());
    Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK100400"));

    auto listing = [](MainWindow &window) {
        window.runQuery();
        QStringList rows;
        const ListGrid *grid = ResultsGrid(window);
        for (int r = 1; r < grid->rowCount(); ++r)
            rows << grid->cell(r, 1) + QLatin1Char(' ') + grid->cell(r, 3);
        return rows;
    };
    MainWindow main;
    ASSERT_TRUE(main.start());
    main.setActivationDate(QDate(2023, 6, 10));
    // Twice, so that the window has seen the list without positions.
    listing(main);
    const QStringList before = listing(main);
    ASSERT_EQ(before.size(), 2);

    struct Step {
        const char *latitude, *longitude;
        int listed;
    };
    const Step steps[] = {{"52.5", "-1.25", 3}, {"53.5", "-1.25", 3}, {"52.5", "-1.75", 3},
                          {"", "", 2}};
    QStringList previous = before;
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.latitude) + " " + s.longitude);
        WhenModalShows([&](QWidget *modal) {
            auto *form = qobject_cast<SummitsForm *>(modal);
            if (form) {
                TypeInto(form->grid(), 2, kLatitude, s.latitude);
                TypeInto(form->grid(), 2, kLongitude, s.longitude);
            }
            QTest::mouseClick(modal->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        });
        SummitsAction(main)->trigger();
        const QStringList after = listing(main);
        EXPECT_EQ(after.size(), s.listed);
        EXPECT_NE(after, previous);
        MainWindow fresh;
        ASSERT_TRUE(fresh.start());
        fresh.setActivationDate(QDate(2023, 6, 10));
        EXPECT_EQ(after, listing(fresh));
        previous = after;
    }
    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
    QFile::remove(Settings::FilePath());
}
