// SPDX-License-Identifier: GPL-3.0-or-later
// The activations form: browsing in date order, adding through the grid's
// new-row line, deleting, and the engine's refusals reported through the
// form's data error handler.
#include "maint_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velk;
using velk::test::MaintTest;

namespace {

const QStringList kThreeActivations = {
    "INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES "
    "('GW/NW-003', '2005-03-01'), ('GW/NW-001', '2004-12-25'), ('GW/NW-002', '2005-01-05')"};

class ActivationsFormTest : public MaintTest {
protected:
    void SetUp() override { MakeDb(kThreeActivations); }
};

} // namespace

TEST_F(ActivationsFormTest, OpensAtTheFirstRowInDateOrder)
{
    ActivationsForm form;
    EXPECT_EQ(form.windowTitle(), "Activations");
    EXPECT_EQ(form.records()->caption(), "Record: 1");
    EXPECT_EQ(Headers(form.grid()->model()), QStringList({"Summit", "Activated on"}));
    EXPECT_EQ(Headers(form.grid()->model(), Qt::ToolTipRole),
              QStringList({"REFERENCE", "DATE_ACTIVATED"}));
    EXPECT_EQ(GridColumn(form.grid(), 0),
              QStringList({"GW/NW-001", "GW/NW-002", "GW/NW-003"}));
    EXPECT_EQ(GridColumn(form.grid(), 1),
              QStringList({"25-Dec-2004", "05-Jan-2005", "01-Mar-2005"}));
    EXPECT_EQ(form.grid()->currentIndex().row(), 0);
    EXPECT_TRUE(form.findChild<QPushButton *>("deleteButton")->isVisibleTo(&form));
    EXPECT_FALSE(HourglassShown());
    EXPECT_TRUE(spy.messages.isEmpty());
}

TEST_F(ActivationsFormTest, AddStepsOntoTheNewRowLine)
{
    ActivationsForm form;
    form.show();
    form.addRecord();
    QCoreApplication::processEvents();  // the posted Down-arrow key
    EXPECT_EQ(form.grid()->newRowLine(), 3);
    EXPECT_EQ(form.grid()->currentIndex().row(), 3);
    EXPECT_TRUE(form.records()->atEnd());
    EXPECT_EQ(form.records()->caption(), "Record: 0");
    EXPECT_FALSE(HourglassShown());
}

TEST_F(ActivationsFormTest, RowTypedIntoTheNewRowLineIsSavedWhenLeft)
{
    ActivationsForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.addRecord();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.grid()->currentIndex().row(), 3);

    // Typed at the keyboard: the first key opens the cell's editor.
    DataGrid *grid = form.grid();
    grid->setCurrentIndex(grid->model()->index(3, 0));
    QTest::keyClick(grid, 'G');
    QTest::keyClicks(QApplication::focusWidget(), "W/NW-009");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 1));
    EXPECT_EQ(grid->newRowLine(), 4);  // the row has started; a fresh line follows
    EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS").size(), 3);  // not saved yet
    // Tab has opened the next cell's editor: a date editor with a calendar,
    // starting at today on an empty cell.
    auto *date = qobject_cast<DateCellEditor *>(QApplication::focusWidget());
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->calendarPopup());
    EXPECT_EQ(date->date(), QDate::currentDate());
    date->setDate(QDate(2006, 2, 14));
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor closes
    QTest::keyClick(grid, Qt::Key_Up);  // leave the row

    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('\n').toStdString();
    EXPECT_EQ(Column("select DATE_ACTIVATED from ACTIVATIONS where REFERENCE = 'GW/NW-009'"),
              QStringList({"2006-02-14"}));
    EXPECT_EQ(grid->model()->index(3, 1).data().toString(), "14-Feb-2006");
    EXPECT_EQ(form.records()->caption(), "Record: 3");
    EXPECT_FALSE(HourglassShown());
}

struct DateCase {
    const char *typed;
    const char *stored;   // nullptr: refused
    bool madeElsewhere;   // a database whose tables have no CHECK constraints
};

class ActivationDateTest : public MaintTest, public ::testing::WithParamInterface<DateCase> {
protected:
    void SetUp() override
    {
        QStringList statements;
        if (GetParam().madeElsewhere)
            statements << "DROP TABLE ACTIVATIONS"
                       << "CREATE TABLE ACTIVATIONS (REFERENCE TEXT, DATE_ACTIVATED TEXT)";
        MakeDb(statements + kThreeActivations);
    }
};

TEST_P(ActivationDateTest, DateIsSavedOrRefusedInTheUsersTermsAndKeptForCorrection)
{
    const DateCase c = GetParam();
    ActivationsForm form;
    DataGrid *grid = form.grid();
    ClickRow(grid, 3);
    TypeInto(grid, 3, 0, "GW/NW-010");
    TypeInto(grid, 3, 1, c.typed);
    ClickRow(grid, 0);
    QCoreApplication::processEvents();

    const QString saved = "select DATE_ACTIVATED from ACTIVATIONS where REFERENCE = 'GW/NW-010'";
    if (c.stored) {
        EXPECT_TRUE(spy.messages.isEmpty());
        EXPECT_EQ(Column(saved), QStringList({c.stored}));
        EXPECT_EQ(form.records()->caption(), "Record: 1");
        return;
    }
    // Refused by the form itself: the row stays current with what was typed.
    EXPECT_EQ(spy.messages,
              QStringList({"DATE_ACTIVATED: Date must be a real date like 05-Mar-2026"}));
    EXPECT_EQ(spy.titles, QStringList({"VELK_Planner"}));
    EXPECT_EQ(spy.hourglass, QList<bool>({false}));
    EXPECT_TRUE(Column(saved).isEmpty());
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(grid->model()->index(3, 0).data().toString(), "GW/NW-010");
    EXPECT_EQ(grid->model()->index(3, 1).data().toString(), c.typed);
    EXPECT_FALSE(HourglassShown());

    // Corrected, the row is saved when it is left.
    TypeInto(grid, 3, 1, "05-Mar-2026");
    ClickRow(grid, 0);
    EXPECT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(Column(saved), QStringList({"2026-03-05"}));
    EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS").size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Dates, ActivationDateTest,
                         ::testing::Values(DateCase{"14-feb-2006", "2006-02-14", false},
                                           DateCase{"2006-02-14", "2006-02-14", true},
                                           DateCase{"31-Feb-2006", nullptr, false},
                                           DateCase{"31-Feb-2006", nullptr, true},
                                           DateCase{"2006-02-30", nullptr, true},
                                           DateCase{"next Tuesday", nullptr, true}));

TEST_F(ActivationsFormTest, RefusedEditOfASavedRowStaysForCorrection)
{
    ActivationsForm form;
    DataGrid *grid = form.grid();
    TypeInto(grid, 0, 1, "2005-13-01");
    ClickRow(grid, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.messages,
              QStringList({"DATE_ACTIVATED: Date must be a real date like 05-Mar-2026"}));
    EXPECT_EQ(Column("select DATE_ACTIVATED from ACTIVATIONS where REFERENCE = 'GW/NW-001'"),
              QStringList({"2004-12-25"}));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "2005-13-01");
    EXPECT_EQ(form.records()->caption(), "Record: 1");
}

TEST_F(ActivationsFormTest, DeletingTheLastRowLeavesThePositionPastTheEnd)
{
    ActivationsForm form;
    form.records()->moveLast();
    form.deleteRecord();
    EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS order by REFERENCE"),
              QStringList({"GW/NW-001", "GW/NW-002"}));
    EXPECT_TRUE(form.records()->atEnd());
    EXPECT_EQ(form.records()->position(), -1);
    EXPECT_EQ(form.records()->caption(), "Record: 0");
    EXPECT_EQ(form.grid()->currentIndex().row(), form.grid()->newRowLine());
    EXPECT_FALSE(HourglassShown());

    // Deleting in the middle goes on to the row that followed.
    form.records()->moveFirst();
    form.deleteRecord();
    EXPECT_EQ(form.records()->caption(), "Record: 1");
    EXPECT_EQ(form.records()->field("REFERENCE").toString(), "GW/NW-002");
}

// Several activations selected and deleted in one step, after a question;
// No leaves them, and a refusal of one leaves every one of them.
TEST_F(ActivationsFormTest, DeleteAsksThenDeletesTheSelectedRowsTogether)
{
    ActivationsForm form;
    DataGrid *grid = form.grid();
    const QString all = "select REFERENCE from ACTIVATIONS order by DATE_ACTIVATED";
    grid->selectionModel()->select(grid->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);

    spy.answer(MessageAnswer::Cancel);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(spy.messages, QStringList({"Delete these 2 activations?"}));
    EXPECT_EQ(Column(all).size(), 3);

    // The engine refuses one of them: none is deleted.
    plannerConnection->Execute(
        "CREATE TRIGGER keep BEFORE DELETE ON ACTIVATIONS WHEN old.REFERENCE = 'GW/NW-003' "
        "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    spy.answer(MessageAnswer::Ok);
    spy.messages.clear();
    form.deleteRecord();
    ASSERT_EQ(spy.messages.size(), 2);
    EXPECT_TRUE(spy.messages[1].startsWith("Data error event hit err:")) << spy.messages[1].toStdString();
    EXPECT_EQ(Column(all), QStringList({"GW/NW-001", "GW/NW-002", "GW/NW-003"}));
    EXPECT_EQ(GridColumn(grid, 0), QStringList({"GW/NW-001", "GW/NW-002", "GW/NW-003"}));

    plannerConnection->Execute("DROP TRIGGER keep");
    spy.messages.clear();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(spy.messages, QStringList({"Delete these 2 activations?"}));
    EXPECT_EQ(Column(all), QStringList({"GW/NW-002"}));
    EXPECT_EQ(GridColumn(grid, 0), QStringList({"GW/NW-002"}));
    // The row that followed the first deleted one is current.
    EXPECT_EQ(form.records()->field("REFERENCE").toString(), "GW/NW-002");
    EXPECT_EQ(form.records()->caption(), "Record: 1");
    EXPECT_FALSE(HourglassShown());

    // One row: the question names it.
    spy.messages.clear();
    form.deleteRecord();
    EXPECT_EQ(spy.messages, QStringList({"Delete the activation of GW/NW-002 on 05-Jan-2005?"}));
    EXPECT_TRUE(Column(all).isEmpty());
    EXPECT_TRUE(form.records()->atEnd());
}

TEST_F(ActivationsFormTest, ChangesPendingAtCloseAreSaved)
{
    ActivationsForm form;
    form.show();
    TypeInto(form.grid(), 1, 0, "GW/NW-022");
    form.closeForm();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS where DATE_ACTIVATED = '2005-01-05'"),
              QStringList({"GW/NW-022"}));
    EXPECT_FALSE(HourglassShown());
}

// Escape and Ctrl+W close the form as Close does: the row being edited is
// saved first. The grid has the focus when the form opens.
TEST_F(ActivationsFormTest, EscapeAndCtrlWCloseTheFormAndSaveThePendingRow)
{
    const QKeySequence keys[] = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    int n = 0;
    for (const QKeySequence &key : keys) {
        SCOPED_TRACE(key.toString().toStdString());
        ActivationsForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(QApplication::focusWidget(), form.grid());
        const QString name = QStringLiteral("GW/NW-05%1").arg(++n);
        TypeInto(form.grid(), 1, 0, name);
        QTest::keySequence(form.grid(), key);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS where DATE_ACTIVATED = '2005-01-05'"),
                  QStringList({name}));
    }
    EXPECT_TRUE(spy.messages.isEmpty());
}

TEST_F(ActivationsFormTest, TheMainConnectionWorksWhileTheFormIsOpen)
{
    ActivationsForm form;
    // The form holds no lock between its actions: the main connection writes.
    plannerConnection->Execute("INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES (?, ?)",
                       {"GW/NW-004", "2003-06-01"});
    form.refreshRecords();
    EXPECT_EQ(GridColumn(form.grid(), 0).value(0), "GW/NW-004");
    // ... and sees the form's changes at once.
    TypeInto(form.grid(), 0, 0, "GW/NW-044");
    form.updateRecord();
    EXPECT_EQ(Column("select REFERENCE from ACTIVATIONS where DATE_ACTIVATED = '2003-06-01'"),
              QStringList({"GW/NW-044"}));
    EXPECT_EQ(form.records()->caption(), "Record: 1");
    EXPECT_TRUE(spy.messages.isEmpty());
}

// Buttons whose action cannot be done: a clear message or nothing.
TEST_F(MaintTest, ButtonsOnAnEmptyTableDoNotFail)
{
    MakeDb();
    ActivationsForm form;
    form.show();
    EXPECT_EQ(form.records()->caption(), "Record: 0");

    form.updateRecord();  // nothing changed
    EXPECT_TRUE(spy.messages.isEmpty());

    form.deleteRecord();  // no current row
    EXPECT_EQ(spy.messages, QStringList({"No current record."}));

    form.addRecord();  // the new-row line is all there is
    QCoreApplication::processEvents();
    EXPECT_EQ(form.grid()->currentIndex().row(), 0);
    EXPECT_EQ(form.grid()->newRowLine(), 0);
    EXPECT_FALSE(HourglassShown());

    // A record source that no longer runs.
    plannerConnection->Execute("DROP TABLE ACTIVATIONS");
    spy.messages.clear();
    form.refreshRecords();
    EXPECT_EQ(spy.messages, QStringList({"Data error event hit err:no such table: ACTIVATIONS"}));
    EXPECT_EQ(form.records()->caption(), "Record: 0");
    form.addRecord();
    form.deleteRecord();
    QCoreApplication::processEvents();
    EXPECT_FALSE(HourglassShown());
}

TEST_F(MaintTest, MissingDatabaseIsReportedAndNotCreated)
{
    ActivationsForm form;
    EXPECT_EQ(spy.messages, QStringList({"Data error event hit err:Cannot find 'velk.mdb'"}));
    EXPECT_FALSE(QFile::exists(dir.file("velk.mdb")));
    EXPECT_EQ(form.records()->caption(), "Record: 0");
}
