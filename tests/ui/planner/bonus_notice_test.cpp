// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's notice of associations whose bonus summits have no
// bonus period, the way it leads to them, and the facts of a listed summit
// in its row's tooltip.
#include "core/store/bonusperiod.h"
#include "support/modal.h"
#include "support/planner_fixture.h"
#include "ui/maintenance/associationsform.h"
#include "ui/planner/bonusperiodnotice.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QToolTip>

using namespace velk;
using namespace velk::test;

namespace {

// The caller's `extra` text is pasted raw as the last four values: bonus points, activations, last
// activator and last activation date. So strings must carry their own quotes, and NULL stands for
// none.
QString ListSummit(const QString &reference, const QString &association, const QString &extra)
{
    return QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION,"
                          " BONUS_POINTS, ACTIVATIONS, ACTIVATED_BY, ACTIVATED_WHEN) VALUES"
                          " ('%1', 'n', 500, 'SK110400', 4, '%2', %3)")
        .arg(reference, association, extra);
}

// Only GA counts towards the notice: it has bonus points and no period. GB has no bonus points,
// and GC has a period, which gives a count of 1.
const QStringList kSummits = {
    AssociationRow("GA", "No period"),
    AssociationRow("GB", "Also none"),
    AssociationRow("GC", "Winter", "2000-12-01", "2001-03-15"),
    ListSummit("GA/AA-001", "GA", "3, 23, 'G4ABC', '2026-11-12'"),
    ListSummit("GB/AA-001", "GB", "0, 0, NULL, NULL"),  // no bonus: needs no period
    ListSummit("GC/AA-001", "GC", "3, 0, NULL, NULL"),
    ActivationRow("GA/AA-001", "2025-03-01"),
};

class BonusNoticeTest : public PlannerTest {
protected:
    // findChild without a name returns the first BonusPeriodNotice under the window, or null if
    // there is none.
    BonusPeriodNotice *notice() const { return form->findChild<BonusPeriodNotice *>(); }
};

} // namespace

TEST_F(BonusNoticeTest, SaysHowManyAssociationsLackAPeriodAndLeadsToThem)
{
    Load(kSummits, QDate(2026, 12, 13));
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->isHidden());
    EXPECT_EQ(notice()->count(), 1);
    EXPECT_TRUE(notice()->text().startsWith("1 association has bonus summits but no bonus period."));

    bool onlyWithout = false;
    // The callback runs when a modal window opens and ignores any that is not the associations
    // form. It records whether the form opened filtered to associations without a period, then
    // gives the listed ones a period and closes.
    WhenModalShows([&](QWidget *modal) {
        auto *associations = qobject_cast<AssociationsForm *>(modal);
        if (!associations)
            return;
        onlyWithout = associations->withoutPeriodFilter()->isChecked();
        associations->applyBonusPeriod(
            BonusPeriod{QDate(2000, 12, 1), QDate(2001, 3, 31), std::nullopt});
        associations->close();
    });
    // Emitting the signal with "set" stands in for the user clicking the notice's link.
    emit notice()->linkActivated(QStringLiteral("set"));
    EXPECT_TRUE(onlyWithout);
    // The period given, the notice goes.
    EXPECT_EQ(notice()->count(), 0);
    EXPECT_TRUE(notice()->isHidden());
}

TEST_F(BonusNoticeTest, EachListedSummitsRowTellsItsLastActivations)
{
    Load(kSummits, QDate(2026, 12, 13));
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->runQuery();
    ListGrid *grid = ResultsGrid(*form);
    // The row is the reference's index in column 1 plus one, because row 0 holds the titles. A
    // ToolTip help event at that cell's centre makes the view show its tip. The tip is hidden
    // after reading so the next call cannot read stale text, and only the text before the first
    // blank line is kept.
    const auto tipOf = [&](const QString &reference) {
        const int row = int(Column(1).indexOf(reference)) + 1;
        EXPECT_GT(row, 0) << reference.toStdString();
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text.section(QStringLiteral("\n\n"), 0, 0);
    };
    // These values come from GA's `extra` string (G4ABC, 23, 2026-11-12) and from its
    // ActivationRow (2025-03-01).
    EXPECT_EQ(tipOf("GA/AA-001"), "Last activated 12-Nov-2026 by G4ABC (23 activations)\n"
                                  "Your last activation: 01-Mar-2025");
    // GB's NULL activator and date give the "not yet" line. It has no ActivationRow, so none is
    // recorded.
    EXPECT_EQ(tipOf("GB/AA-001"), "Not activated by anyone yet\nYour last activation: none recorded");
}
