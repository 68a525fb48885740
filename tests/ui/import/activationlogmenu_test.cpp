// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import Activation Log... in the main window: the file chosen, the
// summary, the rows in the Activations form, the next Run Query leaving the
// summits out, and a failure that changes nothing.
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/planner_fixture.h"
#include "ui/import/activationlogmenu.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/datagrid.h"
#include "ui/maintenance/tableform.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/progressdisplay.h"

#include "support/import_fixture.h"

#include <QAction>

using namespace velk;
using namespace velk::test;

namespace {

// Three summits of association G, a shown main window, and a chooser that returns chosen and
// records the parent it was given.
class PlannerLogImport : public PlannerTest {
protected:
    void SetUp() override
    {
        PlannerTest::SetUp();
        Load({AssociationRow("G", "England"),
              SummitRow("G/SP-001", "Alpha", 500, "SK110400", 4, "G"),
              SummitRow("G/SP-002", "Beta", 300, "SK120400", 10, "G"),
              SummitRow("G/SP-003", "Gamma", 310, "SK130440", 1, "G")});
        form->show();
        // The chooser in place before is kept, so TearDown can put it back.
        previous = SetActivationLogChooser([this](QWidget *parent) {
            chooserParents << parent;
            return chosen;
        });
        // Found by object name; the ASSERT ends the test before any dereference if the action is
        // missing.
        action = form->findChild<QAction *>(QStringLiteral("importActivationLogAction"));
        ASSERT_NE(action, nullptr);
    }
    void TearDown() override
    {
        SetActivationLogChooser(previous);
        PlannerTest::TearDown();
    }

    // Every cell of Run Query's list.
    QStringList ListedCells() const
    {
        QStringList cells;
        // Starts at row 1, so the grid's first row is not counted among the listed cells.
        for (int r = 1; r < ResultsGrid(*form)->rowCount(); ++r)
            cells << Row(r);
        return cells;
    }

    MessageSpy spy;
    QAction *action = nullptr;
    QString chosen;
    QList<QWidget *> chooserParents;
    ActivationLogChooser previous;
};

TEST_F(PlannerLogImport, RecordsTheLogShowsTheSummaryAndRunQueryLeavesThemOut)
{
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), QStringLiteral("Import &Activation Log..."));
    form->runQuery();
    EXPECT_TRUE(ListedCells().contains(QStringLiteral("G/SP-002")));

    WriteFile(QStringLiteral("log.csv"), "V2,M0ABC,G/SP-002,03/05/23,1200,14MHz,CW,G4XYZ\n"
                                         "V2,M0ABC,g/sp-002,03/05/23,1201,14MHz,CW,G4XYY\n"
                                         "V2,M0ABC,G/SP-003,04/05/2023,12:10,7MHz,SSB,G4XYZ\n"
                                         "V2,M0ABC,,04/05/2023,12:10,7MHz,SSB,G4XYZ\n"
                                         "V2,M0ABC,G/SP-003,31/02/2023,12:10,7MHz,SSB,G4XYZ\n");
    chosen = dir.file(QStringLiteral("log.csv"));
    action->trigger();

    EXPECT_EQ(chooserParents, QList<QWidget *>{form.get()});
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(spy.messages[0],
              QStringLiteral("Activation log log.csv: 2 activations of 2 summits added, 0 already"
                             " recorded, 0 lines for summits not in the database left out, 1"
                             " chaser line left out, 1 line with a date that is no day or lies"
                             " ahead left out.\n\nLines left out:\nlog.csv, line 5: the date"
                             " '31/02/2023' is no day (dd/mm/yy or dd/mm/yyyy)"));
    EXPECT_EQ(spy.titles[0], QStringLiteral("VELK_Planner"));
    // One progress step per line of the file: five.
    EXPECT_EQ(ProgressBar(*form)->maximum(), 5);
    EXPECT_FALSE(ProgressBar(*form)->isVisible());

    ActivationsForm activations;
    QStringList shown;
    // Reads every row above the new-row line: reference and date, as the Activations form shows
    // them.
    for (int r = 0; r < activations.grid()->newRowLine(); ++r)
        shown << activations.grid()->model()->index(r, 0).data().toString() + QLatin1Char(' ')
                     + activations.grid()->model()->index(r, 1).data().toString();
    EXPECT_EQ(shown, (QStringList{"G/SP-002 03-May-2023", "G/SP-003 04-May-2023"}));

    form->runQuery();  // activated this year: left out unless the options say otherwise
    const QStringList listed = ListedCells();
    EXPECT_TRUE(listed.contains(QStringLiteral("G/SP-001")));
    EXPECT_FALSE(listed.contains(QStringLiteral("G/SP-002")));
    EXPECT_FALSE(listed.contains(QStringLiteral("G/SP-003")));
}

TEST_F(PlannerLogImport, CancelledDialogAndFailureChangeNothing)
{
    // An empty choice stands for a cancelled dialog; the chooser is asked, but nothing else
    // happens.
    chosen.clear();
    action->trigger();
    EXPECT_EQ(chooserParents.size(), 1);
    EXPECT_TRUE(spy.messages.isEmpty());

    // A file in the summit-list format has no line beginning with V2, so it is refused as a whole.
    WriteFile(QStringLiteral("log.csv"), kHeader + SummitLines(3));  // a summit list
    chosen = dir.file(QStringLiteral("log.csv"));
    action->trigger();
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(spy.messages[0], QStringLiteral("log.csv is no activation log: none of its lines"
                                              " begins with V2\nNothing was changed."));
    // Checks the database itself, not only the message, to show that nothing was written.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM ACTIVATIONS")).isEmpty());
}

} // namespace
