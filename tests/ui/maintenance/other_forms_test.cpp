// SPDX-License-Identifier: GPL-3.0-or-later
// The summits form, the associations form, the associations-and-regions
// form, the data control's events and the Tools > Maintenance menu.
#include "maint_fixture.h"

#include "support/main_window_parts.h"
#include "support/modal.h"
#include "ui/planner/mainwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace velk;
using namespace velk::test;
using velk::test::MaintTest;

namespace {

// Three summits inserted in reference order, with heights 1085, 1064 and 1001. The form first
// lists them in that order (Snowdon, Carnedd Llewelyn, Glyder Fawr), which the sort test checks
// before it sorts.
const QStringList kSummits = {
    "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION) VALUES "
    "('GW/NW-001', 'Snowdon', 1085, 'SH609543', 10, 'GW'), "
    "('GW/NW-002', 'Carnedd Llewelyn', 1064, 'SH683643', 10, 'GW'), "
    "('GW/NW-003', 'Glyder Fawr', 1001, 'SH642579', 10, 'GW')"};

// The tests expect the regions form to list associations in insertion order (GW, G, GI), not by
// code. GW's regions are inserted SW, NW, MW, so the region query's ORDER BY shows MW, NW, SW. G
// has one region (LD), and GI has none, which gives the empty-list case.
const QStringList kAssociationsAndRegions = {
    "INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales'), ('G', 'England'), "
    "('GI', 'Northern Ireland')",
    "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'SW', 'South Wales'), "
    "('GW', 'NW', 'North Wales'), ('G', 'LD', 'Lake District'), ('GW', 'MW', 'Mid Wales')"};

} // namespace

// --- summits -----------------------------------------------------------------

TEST_F(MaintTest, SummitsFormShowsEveryFieldAndItsHiddenDeleteEndsOnTheNewLastRow)
{
    // MakeDb also opens the planner's connection, so the form works beside a second open
    // connection, and Column reads back through it.
    MakeDb(kSummits);
    SummitsForm form;
    EXPECT_EQ(form.windowTitle(), "Summits");
    // Display titles are words, while the tool-tip role carries the raw field names. Both list
    // twelve columns, including LATITUDE and LONGITUDE.
    EXPECT_EQ(Headers(form.grid()->model()),
              QStringList({"Reference", "Name", "Height (m)", "Grid reference", "Points",
                           "Out of bounds", "Activations", "Last activated by",
                           "Last activated on", "Association", "Latitude", "Longitude"}));
    EXPECT_EQ(Headers(form.grid()->model(), Qt::ToolTipRole),
              QStringList({"REFERENCE", "NAME", "ALT", "LOCATION", "POINTS", "OUT_OF_BOUNDS",
                           "ACTIVATIONS", "ACTIVATED_BY", "ACTIVATED_WHEN", "ASSOCIATION",
                           "LATITUDE", "LONGITUDE"}));
    // The button is hidden, but the test calls deleteRecord directly, so deleting still works
    // through the form.
    EXPECT_FALSE(form.findChild<QPushButton *>("deleteButton")->isVisibleTo(&form));

    // Deleting the last of three rows must land on the new last row (GW/NW-002, record 2, grid row
    // 1), not past the end.
    form.records()->moveLast();
    form.deleteRecord();
    EXPECT_EQ(Column("select REFERENCE from SUMMITS order by REFERENCE"),
              QStringList({"GW/NW-001", "GW/NW-002"}));
    EXPECT_FALSE(form.records()->atEnd());
    EXPECT_EQ(form.records()->field("REFERENCE").toString(), "GW/NW-002");
    EXPECT_EQ(form.records()->caption(), "Record: 2");
    EXPECT_EQ(form.grid()->currentIndex().row(), 1);
    EXPECT_FALSE(HourglassShown());
}

TEST_F(MaintTest, SummitsFormRefusesTextInANumberFieldAndKeepsIt)
{
    MakeDb(kSummits);
    SummitsForm form;
    // Column 2 is ALT. The refusal only happens when the control leaves the row, so the move is
    // what triggers the check.
    TypeInto(form.grid(), 0, 2, "very high");
    form.records()->moveNext();
    // The move is refused: the stored height stays 1085, the caption stays on record 1, and the
    // grid keeps the typed text for correction.
    EXPECT_EQ(spy.messages, QStringList({"ALT: Number must be a whole number like 250"}));
    EXPECT_EQ(Column("select ALT from SUMMITS where REFERENCE = 'GW/NW-001'"), QStringList({"1085"}));
    EXPECT_EQ(form.records()->caption(), "Record: 1");
    EXPECT_EQ(form.grid()->model()->index(0, 2).data().toString(), "very high");
}

// A damaged database is refused before the save writes anything; the edit
// stays in the form.
TEST_F(MaintTest, SummitsFormRefusesToSaveIntoADamagedDatabase)
{
    // No MakeDb here, so plannerConnection stays null and TearDown skips closing it. The form
    // opens the cut-short file itself.
    MakeCutShortDatabase(QStringLiteral("velk.mdb"));
    // Reads the whole file, or gives an empty array if it cannot be opened. Comparing two reads
    // shows whether the save touched the file.
    const auto bytes = [] {
        QFile file(QStringLiteral("velk.mdb"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    SummitsForm form;
    TypeInto(form.grid(), 0, 1, "Renamed");
    form.records()->moveNext();
    // Exactly one message. Only its start is fixed; the detail inside the parentheses is not
    // checked.
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_TRUE(spy.messages.first().contains(
        QLatin1String("velk.mdb is damaged (")))
        << spy.messages.first().toStdString();
    EXPECT_EQ(form.grid()->model()->index(0, 1).data().toString(), "Renamed");
    // The pending edit is dropped before the file is compared, so the comparison checks the file
    // with nothing left pending in the form.
    form.records()->model()->revertRow();
    EXPECT_EQ(bytes(), before);
}

// The grid takes what the window gives: a larger window, a larger grid;
// the buttons and the navigation bar stay whole along the bottom.
TEST_F(MaintTest, SummitsGridGrowsWithTheWindowAndTheBarsStayBelowIt)
{
    MakeDb(kSummits);
    SummitsForm form;
    form.show();
    const QWidget *buttonBar = form.findChild<QWidget *>("buttonBar");
    int previous = 0;
    // Three growing sizes. previous starts at 0, so the first size only needs a grid with some
    // height.
    for (const QSize size : {QSize(500, 300), QSize(800, 600), QSize(1200, 900)}) {
        SCOPED_TRACE(size.height());
        form.resize(size);
        // Lets the layout apply the resize before any geometry is read.
        QCoreApplication::processEvents();
        const QRect grid = form.grid()->geometry();
        EXPECT_GT(grid.height(), previous);
        previous = grid.height();
        // The stacking grid, then button bar, then navigation control must hold at every size. The
        // bar's height at least matching its size hint means the buttons are never squeezed.
        EXPECT_LE(grid.bottom(), buttonBar->y());
        EXPECT_LE(buttonBar->geometry().bottom(), form.records()->y());
        EXPECT_LE(form.records()->geometry().bottom(), form.height());
        EXPECT_GE(buttonBar->height(), buttonBar->sizeHint().height());
    }
}

// Sorting by a column's title re-reads the rows in that order (the
// engine's, so that a large set stays read by pages) and keeps the
// current row.
TEST_F(MaintTest, ClickOnATitleSortsAndASecondReverses)
{
    MakeDb(kSummits);
    SummitsForm form;
    DataGrid *grid = form.grid();
    EXPECT_EQ(GridColumn(grid, 1), QStringList({"Snowdon", "Carnedd Llewelyn", "Glyder Fawr"}));
    // Moves to row 1 before sorting, to show that the current record follows its row when the row
    // moves to the top.
    form.records()->moveNext();  // Carnedd Llewelyn
    grid->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(GridColumn(grid, 1), QStringList({"Carnedd Llewelyn", "Glyder Fawr", "Snowdon"}));
    // The current record is still Carnedd Llewelyn although its row index changed from 1 to 0.
    EXPECT_EQ(form.records()->field("NAME").toString(), "Carnedd Llewelyn");
    grid->sortByColumn(2, Qt::DescendingOrder);  // height, as a number
    EXPECT_EQ(GridColumn(grid, 2), QStringList({"1085", "1064", "1001"}));
    EXPECT_TRUE(grid->horizontalHeader()->isSortIndicatorShown());
    EXPECT_TRUE(spy.messages.isEmpty());
}

// --- associations ------------------------------------------------------------

TEST_F(MaintTest, AssociationsTableShowsEveryFieldInWordsAndAddsThroughTheGrid)
{
    // Positional insert of all five columns. G's bonus start, end and height are NULL.
    MakeDb({"INSERT INTO ASSOCIATIONS VALUES ('GW', 'Wales', '2005-01-01', '2005-03-15', 600), "
            "('G', 'England', NULL, NULL, NULL)"});
    AssociationsForm form;
    DataGrid *grid = form.grid();
    EXPECT_EQ(form.windowTitle(), "Associations");
    EXPECT_EQ(Headers(grid->model()), QStringList({"Association", "Name", "Bonus starts",
                                                   "Bonus ends", "Bonus height (m)"}));
    // Ordered by code: G first, whose period is missing.
    EXPECT_EQ(GridColumn(grid, 0), QStringList({"G", "GW"}));
    EXPECT_EQ(GridColumn(grid, 2), QStringList({"no period", "01-Jan-2005"}));
    EXPECT_EQ(GridColumn(grid, 4), QStringList({"", "600"}));
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::EditRole).toString(), "");

    // newRowLine is the grid row just past the data rows; clicking it starts a new record there.
    const int line = grid->newRowLine();
    ClickRow(grid, line);
    TypeInto(grid, line, 0, "EA");
    TypeInto(grid, line, 1, "Spain");
    // The date is typed as ISO. It is stored as 2005-06-01 and shown as 01-Jun-2005.
    TypeInto(grid, line, 2, "2005-06-01");
    TypeInto(grid, line, 4, "1500");
    form.updateRecord();
    EXPECT_TRUE(spy.messages.isEmpty());
    EXPECT_EQ(Column("select BONUS_START from ASSOCIATIONS where ASSOCIATION = 'EA'"),
              QStringList({"2005-06-01"}));
    // The added row EA stays at row 2 (record 3) rather than moving to its code's place before G.
    EXPECT_EQ(form.records()->caption(), "Record: 3");
    EXPECT_EQ(grid->model()->index(2, 2).data().toString(), "01-Jun-2005");
    EXPECT_FALSE(HourglassShown());
}

// One width case: the grid column, its field, the longest text the cell editor and the form
// accept, and the form's refusal message.
struct WidthCase {
    int column;
    const char *field;
    int longest;
    const char *message;
};

// The fixture plus a WidthCase parameter, so one test body runs for both text fields.
class AssociationWidthTest : public MaintTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(AssociationWidthTest, CellEditorsAndTheFormEnforceTheWidths)
{
    const WidthCase c = GetParam();
    MakeDb({"INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales')"});
    AssociationsForm form;
    // The form must be shown for grid->edit to open a real line editor inside the viewport.
    form.show();
    DataGrid *grid = form.grid();
    const QModelIndex cell = grid->model()->index(0, c.column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *box = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->maxLength(), c.longest);
    box->clear();
    // Types three characters past the limit; the editor keeps only `longest`. For ASSOCIATION,
    // seven X's leave "XXXX".
    QTest::keyClicks(box, QString(c.longest + 3, QLatin1Char('X')));
    EXPECT_EQ(box->text().size(), c.longest);
    QTest::keyClick(box, Qt::Key_Escape);  // the edit is dropped

    // Without the editor's limit, the form refuses the longer value itself.
    TypeInto(grid, 0, c.column, QString(c.longest + 1, QLatin1Char('Y')));
    form.updateRecord();
    // The refused row changes neither field in the table, and the form stays open with the long
    // value still in the cell.
    EXPECT_EQ(spy.messages, QStringList({c.message}));
    // kept for correction
    EXPECT_EQ(grid->model()->index(0, c.column).data().toString().size(), c.longest + 1);
    EXPECT_EQ(Column("select NAME from ASSOCIATIONS"), QStringList({"Wales"}));
    EXPECT_EQ(Column("select ASSOCIATION from ASSOCIATIONS"), QStringList({"GW"}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(HourglassShown());
}

// Widths 4 and 50, which match the fieldMaxLength values checked in
// NewUnsavedAssociationShowsNoRegions.
INSTANTIATE_TEST_SUITE_P(
    Widths, AssociationWidthTest,
    ::testing::Values(
        WidthCase{0, "ASSOCIATION", 4, "ASSOCIATION: Text must be at most 4 characters long"},
        WidthCase{1, "NAME", 50, "NAME: Text must be at most 50 characters long"}));

TEST_F(MaintTest, AssociationRowWithOneBadFieldKeepsEveryEditForCorrection)
{
    MakeDb({"INSERT INTO ASSOCIATIONS VALUES ('GW', 'Wales', '2005-01-01', '2005-03-15', 600), "
            "('ZL', 'New Zealand', NULL, NULL, NULL)"});
    AssociationsForm form;
    DataGrid *grid = form.grid();
    // Three edits on GW's row, one of them an impossible date (30 February).
    TypeInto(grid, 0, 1, "Cymru");
    TypeInto(grid, 0, 2, "30-Feb-2005");
    TypeInto(grid, 0, 4, "650");
    form.records()->moveNext();

    // Only the bad field is named. The row stays on record 1 with all three typed values, and the
    // table still says Wales.
    EXPECT_EQ(spy.messages,
              QStringList({"BONUS_START: Date must be a real date like 05-Mar-2026"}));
    EXPECT_EQ(form.records()->caption(), "Record: 1");
    EXPECT_EQ(GridColumn(grid, 0).value(0), "GW");
    EXPECT_EQ(GridColumn(grid, 1).value(0), "Cymru");
    EXPECT_EQ(GridColumn(grid, 2).value(0), "30-Feb-2005");
    EXPECT_EQ(GridColumn(grid, 4).value(0), "650");
    EXPECT_EQ(Column("select NAME from ASSOCIATIONS where ASSOCIATION = 'GW'"),
              QStringList({"Wales"}));

    // A dd-MMM-yyyy date is accepted as typed. After the fix the same move succeeds without a
    // second message, and all three edits are saved together, the date stored as ISO.
    TypeInto(grid, 0, 2, "28-Feb-2005");
    form.records()->moveNext();
    EXPECT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(form.records()->field("ASSOCIATION").toString(), "ZL");
    EXPECT_EQ(Column("select NAME || ' ' || BONUS_START || ' ' || BONUS_HEIGHT from ASSOCIATIONS "
                     "where ASSOCIATION = 'GW'"),
              QStringList({"Cymru 2005-02-28 650"}));
}

// --- associations and regions ------------------------------------------------

TEST_F(MaintTest, RegionListFollowsTheAssociation)
{
    MakeDb(kAssociationsAndRegions);
    RegionsForm form;
    EXPECT_EQ(form.windowTitle(), "Associations and Regions");
    EXPECT_EQ(Headers(form.associationsGrid()->model()), QStringList({"Association", "Name"}));
    EXPECT_EQ(form.records()->caption(), "Record: 1");
    EXPECT_EQ(form.records()->field("ASSOCIATION").toString(), "GW");
    // The region list is a parameterised query whose single value is the current association's
    // code.
    EXPECT_EQ(form.regionRecords()->recordSource(),
              "select [REGION],[NAME] from [REGIONS] where [ASSOCIATION]=? Order by [REGION]");
    EXPECT_EQ(form.regionRecords()->recordSourceValues(), QVariantList({"GW"}));
    EXPECT_EQ(Headers(form.regionsGrid()->model()), QStringList({"Region", "Name"}));
    EXPECT_EQ(GridColumn(form.regionsGrid(), 0), QStringList({"MW", "NW", "SW"}));

    // Clicking an association row re-queries the regions with the new code.
    ClickRow(form.associationsGrid(), 1);
    EXPECT_EQ(form.records()->field("ASSOCIATION").toString(), "G");
    EXPECT_EQ(GridColumn(form.regionsGrid(), 0), QStringList({"LD"}));
    EXPECT_EQ(GridColumn(form.regionsGrid(), 1), QStringList({"Lake District"}));

    // An association without regions leaves the region grid empty, but its column titles stay.
    form.records()->moveNext();  // no regions: headers only
    EXPECT_EQ(form.records()->field("ASSOCIATION").toString(), "GI");
    EXPECT_TRUE(GridColumn(form.regionsGrid(), 0).isEmpty());
    EXPECT_EQ(Headers(form.regionsGrid()->model()), QStringList({"Region", "Name"}));
    EXPECT_EQ(form.records()->caption(), "Record: 3");
    EXPECT_FALSE(HourglassShown());
}

TEST_F(MaintTest, NewUnsavedAssociationShowsNoRegions)
{
    // Adds a region whose association is NULL.
    MakeDb(kAssociationsAndRegions
           + QStringList{"INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES (NULL, 'ZZ', 'Lost')"});
    RegionsForm form;
    form.addRecord();
    EXPECT_EQ(form.records()->caption(), "Record: 0");
    EXPECT_TRUE(form.records()->field("ASSOCIATION").toString().isEmpty());
    // The new record's code is bound as an empty string; since NULL never equals '', the
    // NULL-association region is not listed.
    EXPECT_EQ(form.regionRecords()->recordSourceValues(), QVariantList({""}));
    EXPECT_TRUE(GridColumn(form.regionsGrid(), 0).isEmpty());
    // Field lengths 4 and 50, the same limits the width test enforces through the editor and the
    // form.
    EXPECT_EQ(form.records()->model()->fieldMaxLength(0), 4);
    EXPECT_EQ(form.records()->model()->fieldMaxLength(1), 50);
}

TEST_F(MaintTest, RegionEditsAreSavedAndAddedRegionsBelongToTheirAssociation)
{
    MakeDb(kAssociationsAndRegions);
    RegionsForm form;
    DataGrid *grid = form.regionsGrid();
    // A changed region name still pending when the association changes.
    TypeInto(grid, 0, 1, "Canolbarth Cymru");
    // Changing the association saves the pending region edit first.
    form.records()->moveNext();
    EXPECT_EQ(Column("select NAME from REGIONS where REGION = 'MW'"),
              QStringList({"Canolbarth Cymru"}));
    form.records()->moveFirst();

    const int line = grid->newRowLine();
    ClickRow(grid, line);
    TypeInto(grid, line, 0, "NE");
    TypeInto(grid, line, 1, "North East Wales");
    // Leaving the new region's row saves it, with ASSOCIATION filled in from the current
    // association, GW.
    ClickRow(grid, 0);
    EXPECT_TRUE(spy.messages.isEmpty());
    EXPECT_EQ(Column("select ASSOCIATION from REGIONS where REGION = 'NE'"), QStringList({"GW"}));

    // Moving away and back lists it with the others, in order.
    form.records()->moveNext();
    form.records()->movePrevious();
    // The freshly saved NE is listed in REGION order only after the regions are re-read.
    EXPECT_EQ(GridColumn(grid, 0), QStringList({"MW", "NE", "NW", "SW"}));
}

TEST_F(MaintTest, RegionAddedToANewAssociationTakesItsCodeAsSaved)
{
    // One scenario: a label for failures and the actions to run on a form that already has a new
    // association added.
    struct Case {
        const char *what;
        std::function<void(RegionsForm &)> steps;
    };
    // The new association's code typed into its row of the grid.
    auto typeCode = [](RegionsForm &form, const char *code) {
        // The records model's newRow is the associations grid row of the record added by
        // addRecord.
        TypeInto(form.associationsGrid(), form.records()->model()->newRow(), 0, code);
    };
    auto addRegion = [](RegionsForm &form) {
        DataGrid *grid = form.regionsGrid();
        const int line = grid->newRowLine();
        ClickRow(grid, line);
        TypeInto(grid, line, 0, "QQ");
        TypeInto(grid, line, 1, "Quiet Quarter");
    };
    // Each order of typing and saving must end with region QQ under NEW2 and exactly one NEW
    // association. Case two checks that a region saved under NEW1 follows the code when it changes
    // to NEW2.
    const Case cases[] = {
        {"region pending when the form closes",
         [&](RegionsForm &form) {
             typeCode(form, "NEW2");
             addRegion(form);
         }},
        {"region saved first, the code changed afterwards",
         [&](RegionsForm &form) {
             typeCode(form, "NEW1");
             addRegion(form);
             ClickRow(form.regionsGrid(), form.regionsGrid()->newRowLine());  // leaves the region
             typeCode(form, "NEW2");
         }},
        {"association saved by Update while the region is pending",
         [&](RegionsForm &form) {
             typeCode(form, "NEW2");
             addRegion(form);
             form.updateRecord();
         }},
        {"region typed before the code",
         [&](RegionsForm &form) {
             addRegion(form);
             ClickRow(form.regionsGrid(), form.regionsGrid()->newRowLine());
             typeCode(form, "NEW2");
             form.records()->moveFirst();
         }},
    };
    for (const Case &c : cases) {
        MakeDb(kAssociationsAndRegions);
        {
            RegionsForm form;
            form.addRecord();
            c.steps(form);
            form.closeForm();
        }
        EXPECT_TRUE(spy.messages.isEmpty()) << c.what << ": " << spy.messages.join('\n').toStdString();
        EXPECT_EQ(Column("select ASSOCIATION from REGIONS where REGION = 'QQ'"),
                  QStringList({"NEW2"}))
            << c.what;
        EXPECT_EQ(Column("select ASSOCIATION from ASSOCIATIONS where ASSOCIATION like 'NEW%'"),
                  QStringList({"NEW2"}))
            << c.what;
        // Closes the connection and deletes the file, so the next case's MakeDb starts from a
        // fresh database.
        plannerConnection->Close();
        plannerConnection.reset();
        QFile::remove("velk.mdb");
    }
}

// --- the data control ---------------------------------------------------------

TEST_F(MaintTest, DataControlRaisesBeforeLeavingRowWithEachAction)
{
    MakeDb(kSummits);
    SummitsForm form;
    DataControl *dat = form.records();
    using Action = DataControl::Action;
    QList<Action> actions;
    // Records, at each signal, whether the hourglass is up; each action must raise it while the
    // signal fires.
    QList<bool> hourglass;  // at each beforeLeavingRow: the control works under the hourglass
    int repositions = 0;
    // The bool pointer is ignored here, so no action is stopped.
    QObject::connect(dat, &DataControl::beforeLeavingRow, [&](Action action, bool *) {
        actions << action;
        hourglass << HourglassShown();
    });
    QObject::connect(dat, &DataControl::repositioned, [&] { ++repositions; });

    struct Step {
        std::function<void()> run;
        Action action;
        bool repositions;
    };
    // The steps run in order on one form. Moves, AddNew and a grid click (Bookmark) must
    // reposition once; Update, Delete and Close must not. Close comes last because it ends the
    // record set.
    const Step steps[] = {
        {[&] { dat->moveLast(); }, Action::MoveLast, true},
        {[&] { dat->movePrevious(); }, Action::MovePrevious, true},
        {[&] { dat->moveNext(); }, Action::MoveNext, true},
        {[&] { dat->moveFirst(); }, Action::MoveFirst, true},
        {[&] { dat->addNew(); }, Action::AddNew, true},
        {[&] { dat->updateRecord(); }, Action::Update, false},
        {[&] { ClickRow(form.grid(), 2); }, Action::Bookmark, true},
        {[&] { dat->deleteCurrent(); }, Action::Delete, false},
        {[&] { dat->closeRecords(); }, Action::Close, false},
    };
    for (const Step &s : steps) {
        actions.clear();
        hourglass.clear();
        repositions = 0;
        s.run();
        // Each action raises beforeLeavingRow exactly once, with its own Action value, and removes
        // the hourglass afterwards.
        EXPECT_EQ(actions, QList<Action>({s.action})) << int(s.action);
        EXPECT_EQ(hourglass, QList<bool>({true})) << int(s.action);
        EXPECT_FALSE(HourglassShown()) << int(s.action);
        EXPECT_EQ(repositions, s.repositions ? 1 : 0) << int(s.action);
    }
}

TEST_F(MaintTest, NavigationBarStopsAtTheEnds)
{
    MakeDb(kSummits);
    SummitsForm form;
    DataControl *dat = form.records();
    EXPECT_EQ(dat->caption(), "Record: 1");
    // The navigation buttons clamp at the ends: Previous on record 1 and Next on record 3 leave
    // the caption unchanged.
    dat->previousButton()->click();
    EXPECT_EQ(dat->caption(), "Record: 1");
    dat->lastButton()->click();
    EXPECT_EQ(dat->caption(), "Record: 3");
    dat->nextButton()->click();
    EXPECT_EQ(dat->caption(), "Record: 3");
    dat->firstButton()->click();
    EXPECT_EQ(dat->caption(), "Record: 1");
}

// The record set's own moves go one step beyond the ends, and back.
TEST_F(MaintTest, RecordSetMovesGoPastTheEnds)
{
    MakeDb(kSummits);
    SummitsForm form;
    DataControl *dat = form.records();
    // Unlike the buttons, the control's own moves step one past the start or end, where position
    // is -1.
    dat->movePrevious();
    EXPECT_TRUE(dat->atStart());
    EXPECT_EQ(dat->position(), -1);
    dat->moveNext();
    EXPECT_EQ(dat->position(), 0);
    dat->moveLast();
    dat->moveNext();
    EXPECT_TRUE(dat->atEnd());
    EXPECT_EQ(dat->position(), -1);
    // A second move past the end stays there; one step back returns to the last row, position 2.
    dat->moveNext();  // no further
    EXPECT_TRUE(dat->atEnd());
    dat->movePrevious();
    EXPECT_EQ(dat->position(), 2);
}

// --- Tools > Maintenance --------------------------------------------------------

TEST_F(MaintTest, MenuEntriesShowTheirFormsModalOwnedByTheMainWindow)
{
    MakeDb(kAssociationsAndRegions);
    MainWindow main;
    // Every entry is enabled: a real list needs its associations' bonus
    // rules set and its summits corrected. The entries are triggered as the
    // menu does, so a disabled or unconnected one shows nothing.
    struct Entry {
        QAction *action;
        const char *formClass;
    };
    // ActivationsForm is expected too, and only TableForm forms are closed through their close
    // button.
    const Entry entries[] = {
        {ActivationsAction(main), "velk::ActivationsForm"},
        {AssociationsAction(main), "velk::AssociationsForm"},
        {RegionsAction(main), "velk::RegionsForm"},
        {SummitsAction(main), "velk::SummitsForm"},
    };
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.formClass);
        EXPECT_TRUE(e.action->isEnabled());
        QString shown;
        bool owned = false;
        // The callback runs while the modal form is showing. It records the form's class and
        // owner, then closes it, so trigger() returns.
        velk::test::WhenModalShows([&](QWidget *modal) {
            shown = QString::fromLatin1(modal->metaObject()->className());
            owned = modal->parentWidget() == &main;
            if (auto *form = qobject_cast<TableForm *>(modal))
                QTest::mouseClick(form->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        });
        // Triggered as the menu would, so a disabled or unconnected entry shows no form and the
        // class check fails.
        e.action->trigger();
        EXPECT_EQ(shown, e.formClass);
        EXPECT_TRUE(owned);
        EXPECT_FALSE(HourglassShown());
    }
    EXPECT_TRUE(spy.messages.isEmpty());
}
