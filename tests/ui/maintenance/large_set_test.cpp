// SPDX-License-Identifier: GPL-3.0-or-later
// The forms over sets larger than the rows they keep in memory: each row
// shows its own values wherever the user looks, however far the set was
// paged through first, and edits, saves and deletions touch the right row.
#include "maint_fixture.h"

#include <QPushButton>

using namespace velk;
using velk::test::MaintTest;

namespace {

// More rows than the model keeps in memory at once, so that paging through
// them lets early pages go and reads them again.
constexpr int kRows = 40000;

// Summit i (1..kRows) is "GW/NW-i" in five digits, named "Summit i".
QString Reference(int i) { return QStringLiteral("GW/NW-%1").arg(i, 5, 10, QLatin1Char('0')); }

// Rows 1..kRows of a recursive count feed each INSERT below.
QString ForEachOfTheRows(const char *insert)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ")
           + QString::number(kRows) + QStringLiteral(") ") + QLatin1String(insert);
}

const QString kManySummits =
    ForEachOfTheRows("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, POINTS, ASSOCIATION) "
                     "SELECT printf('GW/NW-%05d', i), 'Summit ' || i, i % 1000, 1, 'GW' FROM n");

// Activation i is of summit i, dated i days before 2109-06-01: the form's
// date order is the reverse of the order the rows were stored in.
const QString kManyActivations =
    ForEachOfTheRows("INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) "
                     "SELECT printf('GW/NW-%05d', i), date('2109-06-01', '-' || i || ' days') "
                     "FROM n");

// Reads every row the grid would show, first to last.
void LookAtEveryRow(DataGrid *grid)
{
    for (int r = 0; r < grid->newRowLine(); ++r)
        grid->model()->index(r, 0).data();
}

QString Cell(DataGrid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

} // namespace

TEST_F(MaintTest, LargeSetShowsEachRowInTheSetsOrderAfterPagingThroughIt)
{
    MakeDb({kManyActivations});
    ActivationsForm form;
    DataGrid *grid = form.grid();
    ASSERT_EQ(form.records()->recordCount(), kRows);
    // Row r is activation kRows - r: rows on page edges, far apart, and
    // read again once the pages read since have pushed them out.
    const int rows[] = {0, 1, 255, 256, 257, 20000, kRows - 1};
    for (int pass = 0; pass < 2; ++pass) {
        for (int r : rows) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Cell(grid, r, 0), Reference(kRows - r));
        }
        LookAtEveryRow(grid);
    }
    form.records()->moveLast();
    EXPECT_EQ(form.records()->caption(), QStringLiteral("Record: %1").arg(kRows));
    EXPECT_EQ(form.records()->field("REFERENCE").toString(), Reference(1));
    EXPECT_TRUE(spy.messages.isEmpty());
}

TEST_F(MaintTest, LargeSetKeepsAnEditThroughPagingAndSavesAndDeletesTheRightRow)
{
    MakeDb({kManySummits});
    SummitsForm form;
    DataGrid *grid = form.grid();
    DataControl *dat = form.records();
    const int name = dat->model()->fieldIndex("NAME");

    // An edit far down the list survives the user scrolling through the
    // rest before saving it.
    const int edited = 30000;
    ClickRow(grid, edited);
    TypeInto(grid, edited, name, "Moel Famau");
    LookAtEveryRow(grid);
    EXPECT_EQ(Cell(grid, edited, name), "Moel Famau");
    form.updateRecord();
    EXPECT_EQ(Column(QStringLiteral("select NAME from SUMMITS where REFERENCE = '%1'")
                         .arg(Reference(edited + 1))),
              QStringList({"Moel Famau"}));
    EXPECT_EQ(dat->caption(), QStringLiteral("Record: %1").arg(edited + 1));
    EXPECT_EQ(Column("select count(*) from SUMMITS where NAME = 'Moel Famau'"), QStringList({"1"}));

    // Deleting a row moves every later row up by one, also rows on pages
    // read before the deletion and pages not read yet.
    LookAtEveryRow(grid);
    const int deleted = 20000;
    ClickRow(grid, deleted);
    ASSERT_TRUE(dat->deleteCurrent());
    EXPECT_EQ(Column(QStringLiteral("select count(*) from SUMMITS where REFERENCE = '%1'")
                         .arg(Reference(deleted + 1))),
              QStringList({"0"}));
    EXPECT_EQ(Cell(grid, deleted, 0), Reference(deleted + 2));
    EXPECT_EQ(Cell(grid, deleted - 1, 0), Reference(deleted));
    EXPECT_EQ(Cell(grid, edited - 1, name), "Moel Famau");
    EXPECT_EQ(Cell(grid, kRows - 2, 0), Reference(kRows));
    EXPECT_EQ(dat->recordCount(), kRows - 1);
    EXPECT_TRUE(spy.messages.isEmpty());
}

TEST_F(MaintTest, SummitDeletedElsewhereWhileTheFormIsOpenShowsEmptyUntilRefresh)
{
    MakeDb({kManySummits});
    SummitsForm form;
    DataGrid *grid = form.grid();
    // Another connection deletes a summit the form has not shown yet.
    plannerConnection->Execute(QStringLiteral("DELETE FROM SUMMITS WHERE REFERENCE = ?"), {Reference(35001)});
    EXPECT_EQ(Cell(grid, 35000, 0), "");
    EXPECT_EQ(Cell(grid, 35001, 0), Reference(35002));
    form.refreshRecords();
    EXPECT_EQ(form.records()->recordCount(), kRows - 1);
    EXPECT_EQ(Cell(grid, 35000, 0), Reference(35002));
    EXPECT_TRUE(spy.messages.isEmpty());
}

// A list imported with positions has two more columns and an index on the
// reference: the summits form shows the positions after its ten fields and
// saves rows as before.
TEST_F(MaintTest, SummitsFormWorksOnATableWithPositionColumns)
{
    MakeDb({"CREATE INDEX SUMMITS_REFERENCE ON SUMMITS (REFERENCE)",
            "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, POINTS, ASSOCIATION, LATITUDE, LONGITUDE) "
            "VALUES ('HB/BE-001', 'Niesen', 2362, 10, 'HB', 46.6453, 7.6515)"});
    SummitsForm form;
    DataGrid *grid = form.grid();
    EXPECT_EQ(grid->model()->columnCount(), 12);
    EXPECT_EQ(Cell(grid, 0, 1), "Niesen");
    EXPECT_EQ(Cell(grid, 0, 10), "46.6453");
    EXPECT_EQ(Cell(grid, 0, 11), "7.6515");
    TypeInto(grid, 0, 1, "Niesen Kulm");
    TypeInto(grid, 1, 0, "HB/BE-002");
    TypeInto(grid, 1, 1, "Stockhorn");
    form.records()->moveFirst();
    EXPECT_EQ(Column("select NAME || ' ' || ifnull(LATITUDE, '-') from SUMMITS order by REFERENCE"),
              QStringList({"Niesen Kulm 46.6453", "Stockhorn -"}));
    EXPECT_TRUE(spy.messages.isEmpty());
}
