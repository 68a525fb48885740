// SPDX-License-Identifier: GPL-3.0-or-later
// The associations form's bonus periods: which associations lack one, and
// one period given to several selected associations in one step.
#include "maint_fixture.h"

#include "core/store/bonusperiod.h"
#include "support/modal.h"
#include "ui/maintenance/bonusperioddialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace velk;
using namespace velk::test;

namespace {

// Four associations, one for each case the tests need. GW has a full period and a height. GI has a
// start only. G and GM have nothing. The INSERT has no column list, so its values follow the
// table's column order, which kPeriods reads back as start, end and height.
const QStringList kFourAssociations = {
    "INSERT INTO ASSOCIATIONS VALUES ('GW', 'Wales', '2005-12-01', '2006-03-15', 600), "
    "('G', 'England', NULL, NULL, NULL), ('GI', 'Northern Ireland', '2005-12-01', NULL, NULL), "
    "('GM', 'Scotland', NULL, NULL, NULL)"};

// Gives one string per association in code order, with '-' for each NULL, such as "GW 2005-12-01
// 2006-03-15 600" or "G - - -", so the whole table's period state compares as a single
// QStringList.
const QString kPeriods = QStringLiteral(
    "select ASSOCIATION || ' ' || ifnull(BONUS_START, '-') || ' ' || ifnull(BONUS_END, '-') || ' '"
    " || ifnull(BONUS_HEIGHT, '-') from ASSOCIATIONS order by ASSOCIATION");

class BonusPeriodTest : public MaintTest {
protected:
    // Each test starts from a fresh database holding exactly these four associations.
    void SetUp() override { MakeDb(kFourAssociations); }

    // The user selects the rows of these associations.
    static void Select(AssociationsForm &form, const QStringList &codes)
    {
        DataGrid *grid = form.grid();
        // Cleared first so that the selection ends up exactly the listed codes. Codes not shown in
        // the grid are ignored.
        grid->clearSelection();
        // Stops before newRowLine so the empty new-row line is never selected. Rows match on the
        // text of column 0.
        for (int r = 0; r < grid->newRowLine(); ++r)
            if (codes.contains(grid->model()->index(r, 0).data().toString()))
                grid->selectionModel()->select(
                    grid->model()->index(r, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

TEST_F(BonusPeriodTest, AssociationsWithoutAPeriodAreMarkedAndCanBeListedAlone)
{
    AssociationsForm form;
    DataGrid *grid = form.grid();
    EXPECT_EQ(GridColumn(grid, 0), QStringList({"G", "GI", "GM", "GW"}));
    EXPECT_EQ(GridColumn(grid, 2), QStringList({"no period", "01-Dec-2005", "no period",
                                                "01-Dec-2005"}));
    // GI has a start but no end, so its end column reads "no period" while its start column shows
    // the date.
    EXPECT_EQ(GridColumn(grid, 3), QStringList({"no period", "no period", "no period",
                                                "15-Mar-2006"}));

    // GI stays in the filtered list even though it has a start, so the filter keeps every
    // association without a complete period. Only GW is hidden.
    form.withoutPeriodFilter()->click();
    EXPECT_EQ(GridColumn(grid, 0), QStringList({"G", "GI", "GM"}));
    // Turning the filter off in code also unchecks the box, so the two cannot disagree.
    form.showOnlyWithoutPeriod(false);
    EXPECT_FALSE(form.withoutPeriodFilter()->isChecked());
    EXPECT_EQ(GridColumn(grid, 0).size(), 4);
    EXPECT_TRUE(spy.messages.isEmpty());
}

TEST_F(BonusPeriodTest, OnePeriodGoesToEverySelectedAssociationInOneStep)
{
    AssociationsForm form;
    // An edit still pending on another row is saved first, by the usual rule.
    TypeInto(form.grid(), 3, 1, "Cymru");
    Select(form, {"G", "GI", "GM"});
    EXPECT_EQ(form.selectedAssociations(), QStringList({"G", "GI", "GM"}));
    // Takes a start, an end and an optional height, and returns false when the change is refused.
    ASSERT_TRUE(form.applyBonusPeriod({QDate(2026, 12, 1), QDate(2027, 3, 31), 450}));
    EXPECT_EQ(Column(kPeriods),
              QStringList({"G 2026-12-01 2027-03-31 450", "GI 2026-12-01 2027-03-31 450",
                           "GM 2026-12-01 2027-03-31 450", "GW 2005-12-01 2006-03-15 600"}));
    EXPECT_EQ(Column("select NAME from ASSOCIATIONS where ASSOCIATION = 'GW'"),
              QStringList({"Cymru"}));
    // Value 2 is GM's end date, so the grid shows the new period without a refresh.
    EXPECT_EQ(GridColumn(form.grid(), 3).value(2), "31-Mar-2027");
    // The rows stay selected for the next step.
    EXPECT_EQ(form.selectedAssociations(), QStringList({"G", "GI", "GM"}));

    // No height; then no period at all.
    ASSERT_TRUE(form.applyBonusPeriod({QDate(2026, 6, 1), QDate(2026, 9, 30), std::nullopt}));
    EXPECT_EQ(Column(kPeriods).value(0), "G 2026-06-01 2026-09-30 -");
    // An empty period sets all three fields of each selected association to NULL. GW, not
    // selected, keeps its own.
    ASSERT_TRUE(form.applyBonusPeriod({}));
    EXPECT_EQ(Column(kPeriods).mid(0, 3), QStringList({"G - - -", "GI - - -", "GM - - -"}));
    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
    EXPECT_FALSE(HourglassShown());
}

TEST_F(BonusPeriodTest, RefusalOfOneAssociationChangesNone)
{
    // Aborts any update of GM. Because G was selected with it and also stays as before, the change
    // is all or nothing.
    plannerConnection->Execute(
        "CREATE TRIGGER keep BEFORE UPDATE ON ASSOCIATIONS WHEN old.ASSOCIATION = 'GM' "
        "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    const QStringList before = Column(kPeriods);
    AssociationsForm form;
    Select(form, {"G", "GM"});
    EXPECT_FALSE(form.applyBonusPeriod({QDate(2026, 12, 1), QDate(2027, 3, 31), 450}));
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_TRUE(spy.messages[0].startsWith("Data error event hit err:"));
    EXPECT_EQ(Column(kPeriods), before);
    EXPECT_FALSE(HourglassShown());
}

// The button asks for the period in a small dialog and gives it to the
// selection; Cancel changes nothing, and with nothing selected the user is
// told what to do.
TEST_F(BonusPeriodTest, ButtonAsksForThePeriodAndAppliesIt)
{
    AssociationsForm form;
    auto *button = form.findChild<QPushButton *>("setPeriodButton");
    ASSERT_NE(button, nullptr);
    Select(form, {"G", "GM"});
    QString named;
    // The handler fills in and closes the dialog that the button opens.
    WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<BonusPeriodDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        named = dialog->findChild<QLabel *>("forWhom")->text();
        EXPECT_TRUE(dialog->startEdit()->calendarPopup());
        dialog->startEdit()->setDate(QDate(2026, 12, 1));
        dialog->endEdit()->setDate(QDate(2027, 3, 15));
        // A height of 0 reads "none" and is stored as NULL, as the '-' below shows.
        dialog->heightEdit()->setValue(0);  // "none"
        EXPECT_EQ(dialog->heightEdit()->text(), "none");
        dialog->accept();
    });
    button->click();
    EXPECT_EQ(named, "For 2 associations: G, GM.");
    EXPECT_EQ(Column(kPeriods).value(0), "G 2026-12-01 2027-03-15 -");
    EXPECT_EQ(Column(kPeriods).value(2), "GM 2026-12-01 2027-03-15 -");

    WhenModalShows([](QWidget *modal) {
        auto *dialog = qobject_cast<BonusPeriodDialog *>(modal);
        dialog->noPeriodBox()->setChecked(true);
        // Cancelling after ticking "no period" must leave the stored period as it was.
        dialog->reject();
    });
    button->click();
    EXPECT_EQ(Column(kPeriods).value(0), "G 2026-12-01 2027-03-15 -");

    form.grid()->clearSelection();
    form.grid()->setCurrentIndex(form.grid()->model()->index(form.grid()->newRowLine(), 0));
    // setCurrentIndex also selects the index it moves to, so the selection is cleared a second
    // time.
    form.grid()->clearSelection();
    button->click();
    EXPECT_EQ(spy.messages, QStringList({"Select the associations to give a bonus period first."}));
}
