// SPDX-License-Identifier: GPL-3.0-or-later
// Rows another program deletes while a form shows them: an edit saved to
// such a row is not reported as saved and does not bring the row back, and
// the form goes on working.
#include "maint_fixture.h"

#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace velk;
using velk::test::MaintTest;

namespace {

const QString kRowGone =
    QStringLiteral("This row has been deleted by another program. Your changes were not saved.");

const QStringList kEveryTable = {
    "INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES "
    "('GW/NW-002', '2005-01-05'), ('GW/NW-001', '2004-12-25'), ('GW/NW-003', '2005-03-01')",
    "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, POINTS, ASSOCIATION) VALUES "
    "('GW/NW-001', 'Snowdon', 1085, 10, 'GW'), ('GW/NW-002', 'Carnedd Llewelyn', 1064, 10, 'GW')",
    "INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales'), ('G', 'England')",
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'MW', 'Mid Wales'), "
    "('GW', 'NW', 'North Wales')"};

template <typename Form>
std::unique_ptr<TableForm> Open()
{
    return std::make_unique<Form>();
}

QString Cell(DataGrid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// The user types into a grid cell, and clicks a grid row.
void TypeIntoCell(DataGrid *grid, int row, int column, const QString &text)
{
    grid->model()->setData(grid->model()->index(row, column), text);
}
void ClickGridRow(DataGrid *grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }

DataGrid *GridOf(TableForm &form) { return static_cast<GridTableForm &>(form).grid(); }
RegionsForm &Regions(TableForm &form) { return static_cast<RegionsForm &>(form); }

struct GoneCase {
    const char *what;
    std::unique_ptr<TableForm> (*open)();
    const char *deleteElsewhere;           // run by the other program
    const char *contents;                  // the table, one line a row
    std::function<QString(TableForm &)> shown;   // the edited value where the form shows it
    const char *shownBefore;
    std::function<void(TableForm &)> edit;
    std::function<void(TableForm &)> save;
    const char *captionAfter;              // of the control whose row was edited
    std::function<DataControl *(TableForm &)> control;
};

void PrintTo(const GoneCase &c, std::ostream *os) { *os << c.what; }

DataControl *Records(TableForm &form) { return form.records(); }

const GoneCase kGoneCases[] = {
    {"activation saved by Update", Open<ActivationsForm>,
     "DELETE FROM ACTIVATIONS WHERE REFERENCE = 'GW/NW-001'",
     "select REFERENCE || ' ' || DATE_ACTIVATED from ACTIVATIONS order by 1",
     [](TableForm &f) { return Cell(GridOf(f), 0, 0); }, "GW/NW-001",
     [](TableForm &f) { TypeIntoCell(GridOf(f), 0, 0, "GW/NW-011"); },
     [](TableForm &f) { f.updateRecord(); }, "Record: 1", Records},
    {"activation saved by clicking another row", Open<ActivationsForm>,
     "DELETE FROM ACTIVATIONS WHERE REFERENCE = 'GW/NW-001'",
     "select REFERENCE || ' ' || DATE_ACTIVATED from ACTIVATIONS order by 1",
     [](TableForm &f) { return Cell(GridOf(f), 0, 1); }, "25-Dec-2004",
     [](TableForm &f) { TypeIntoCell(GridOf(f), 0, 1, "26-Dec-2004"); },
     [](TableForm &f) { ClickGridRow(GridOf(f), 2); }, "Record: 3", Records},
    {"summit saved as the form closes", Open<SummitsForm>,
     "DELETE FROM SUMMITS WHERE REFERENCE = 'GW/NW-001'",
     "select REFERENCE || ' ' || NAME || ' ' || ALT from SUMMITS order by 1",
     [](TableForm &f) { return Cell(GridOf(f), 0, 1); }, "Snowdon",
     [](TableForm &f) { TypeIntoCell(GridOf(f), 0, 1, "Yr Wyddfa"); },
     [](TableForm &f) { f.closeForm(); }, "Record: 1", Records},
    {"association saved by the Next button", Open<AssociationsForm>,
     "DELETE FROM ASSOCIATIONS WHERE ASSOCIATION = 'G'",
     "select ASSOCIATION || ' ' || NAME from ASSOCIATIONS order by 1",
     [](TableForm &f) { return f.records()->model()->index(0, 1).data().toString(); }, "England",
     [](TableForm &f) { TypeIntoCell(GridOf(f), 0, 1, "Lloegr"); },
     [](TableForm &f) { f.records()->nextButton()->click(); }, "Record: 2", Records},
    {"association in the regions form saved by Update", Open<RegionsForm>,
     "DELETE FROM ASSOCIATIONS WHERE ASSOCIATION = 'GW'",
     "select ASSOCIATION || ' ' || NAME from ASSOCIATIONS order by 1",
     [](TableForm &f) { return f.records()->field("NAME").toString(); }, "Wales",
     [](TableForm &f) { TypeIntoCell(Regions(f).associationsGrid(), 0, 1, "Cymru"); },
     [](TableForm &f) { f.updateRecord(); }, "Record: 1", Records},
    {"region saved by clicking another region", Open<RegionsForm>,
     "DELETE FROM REGIONS WHERE REGION = 'MW'",
     "select ASSOCIATION || ' ' || REGION || ' ' || NAME from REGIONS order by 1",
     [](TableForm &f) { return Cell(Regions(f).regionsGrid(), 0, 1); }, "Mid Wales",
     [](TableForm &f) { TypeIntoCell(Regions(f).regionsGrid(), 0, 1, "Canolbarth"); },
     [](TableForm &f) { ClickGridRow(Regions(f).regionsGrid(), 1); }, nullptr,
     [](TableForm &f) { return Regions(f).regionRecords(); }},
};

class RowGoneTest : public MaintTest, public ::testing::WithParamInterface<GoneCase> {};

} // namespace

TEST_P(RowGoneTest, EditOfARowDeletedElsewhereIsReportedAndNotWritten)
{
    const GoneCase &c = GetParam();
    MakeDb(kEveryTable);
    std::unique_ptr<TableForm> form = c.open();
    ASSERT_EQ(c.shown(*form), c.shownBefore);

    plannerConnection->Execute(QString::fromLatin1(c.deleteElsewhere));
    const QStringList left = Column(QString::fromLatin1(c.contents));
    c.edit(*form);
    c.save(*form);

    EXPECT_EQ(spy.messages, QStringList({kRowGone}));
    EXPECT_EQ(Column(QString::fromLatin1(c.contents)), left);
    // The row shows as gone, not with the values that were not saved.
    EXPECT_EQ(c.shown(*form), "");
    DataControl *control = c.control(*form);
    if (c.captionAfter) {
        EXPECT_EQ(control->caption(), c.captionAfter);
    }
    EXPECT_FALSE(HourglassShown());

    // Nothing of the dropped edit is left pending to be tried again.
    control->refresh();
    EXPECT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(Column(QString::fromLatin1(c.contents)), left);
}

INSTANTIATE_TEST_SUITE_P(Forms, RowGoneTest, ::testing::ValuesIn(kGoneCases));

TEST_F(MaintTest, FormSavesTheNextEditAfterARowFoundGone)
{
    MakeDb(kEveryTable);
    ActivationsForm form;
    DataGrid *grid = form.grid();
    ASSERT_EQ(Cell(grid, 1, 0), "GW/NW-002");
    plannerConnection->Execute("DELETE FROM ACTIVATIONS WHERE REFERENCE = 'GW/NW-002'");
    ClickRow(grid, 1);
    TypeInto(grid, 1, 0, "GW/NW-022");
    form.updateRecord();
    ASSERT_EQ(spy.messages, QStringList({kRowGone}));

    // The user types the change again, into the row still there.
    ClickRow(grid, 2);
    TypeInto(grid, 2, 0, "GW/NW-033");
    form.updateRecord();
    EXPECT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS order by DATE_ACTIVATED"),
              QStringList({"GW/NW-001", "GW/NW-033"}));
    EXPECT_EQ(form.records()->caption(), "Record: 3");
}

// Deleting a row that another program deleted first leaves the table as
// the user wanted it: the row leaves the list without a message beyond the
// question before it, and no other row is touched.
TEST_F(MaintTest, DeletingARowAlreadyDeletedElsewhereDropsItQuietly)
{
    MakeDb(kEveryTable);
    ActivationsForm form;
    ASSERT_EQ(Cell(form.grid(), 0, 0), "GW/NW-001");
    plannerConnection->Execute("DELETE FROM ACTIVATIONS WHERE REFERENCE = 'GW/NW-001'");
    form.deleteRecord();
    EXPECT_EQ(spy.messages, QStringList({"Delete the activation of GW/NW-001 on 25-Dec-2004?"}));
    EXPECT_EQ(GridColumn(form.grid(), 0), QStringList({"GW/NW-002", "GW/NW-003"}));
    EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS order by 1"),
              QStringList({"GW/NW-002", "GW/NW-003"}));
    EXPECT_EQ(form.records()->caption(), "Record: 1");
}
