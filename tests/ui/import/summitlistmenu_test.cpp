// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import Summit List... in the main window: the file chosen, the
// progress bar, the counts and the summary afterwards, and a failure that
// changes nothing.
#include "core/lists/settings.h"
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "ui/import/summitlistmenu.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/progressdisplay.h"

#include "support/import_fixture.h"
#include "support/list_fixture.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

using namespace velk;
using namespace velk::test;

namespace {

// Starts from no saved settings, a QTH, and a velk.mdb holding one summit named Old, so each test
// can tell whether the import replaced it.
class PlannerListImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removed both here and in TearDown, so no test sees settings saved by another.
        QFile::remove(Settings::FilePath());
        Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK123456"));
        MakeDatabase(QStringLiteral("velk.mdb"),
                     {"INSERT INTO SUMMITS (REFERENCE, NAME, ASSOCIATION)"
                      " VALUES ('XG/LD-001', 'Old', 'XG')"});
        form = std::make_unique<MainWindow>();
        // The window must open the database before the import can run.
        ASSERT_TRUE(form->start());
        form->show();
        // The chooser in place before is kept for TearDown. The new one answers with chosen and
        // records the parent it was given.
        previous = SetSummitListChooser([this](QWidget *parent) {
            chooserParents << parent;
            return chosen;
        });
        action = form->findChild<QAction *>(QStringLiteral("importSummitListAction"));
        ASSERT_NE(action, nullptr);
    }
    void TearDown() override
    {
        SetSummitListChooser(previous);
        form.reset();
        QFile::remove(Settings::FilePath());
    }

    // The status bar's three counts: associations, regions and summits.
    QStringList panels() const
    {
        return {CountLabel(*form, 0)->text(), CountLabel(*form, 1)->text(),
                CountLabel(*form, 2)->text()};
    }

    // Declared first, so the current directory is the temporary folder before SetUp writes
    // velk.mdb, and it changes back only after the window is gone.
    TempWorkDir dir;
    MessageSpy spy;
    std::unique_ptr<MainWindow> form;
    QAction *action = nullptr;
    QString chosen;
    QList<QWidget *> chooserParents;
    SummitListChooser previous;
};

TEST_F(PlannerListImport, ImportsTheChosenListAndSaysWhatItDid)
{
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), QStringLiteral("Import Summit &List..."));
    WriteFile(QStringLiteral("list.csv"),
              kListHeader + ListLines(20) + ListLine("XG/LD-021", "Bad", "NY 215072,", "x,54"));
    chosen = dir.file(QStringLiteral("list.csv"));
    // Only the address is kept, to show that the import gives the window a different database
    // object.
    const Database *before = form->database();
    action->trigger();

    EXPECT_NE(form->database(), before);  // opened afresh
    EXPECT_EQ(chooserParents, QList<QWidget *>{form.get()});
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(spy.messages[0],
              QStringLiteral("Summit list list.csv: 19 summits added, 1 updated, 0 removed as"
                             " retired, 1 line left out.\nNew: 1 association, 1 region.\n")
                  + WithoutPeriodText(1)
                  + QStringLiteral("\n\nLines left out:\nlist.csv, line 22: the Longitude 'x'"
                                   " is not a number of degrees from -180 to 180"));
    EXPECT_EQ(spy.titles[0], QStringLiteral("VELK_Planner"));
    EXPECT_EQ(panels(), (QStringList{"Associations: 1", "Regions: 1", "Summits: 20"}));
    EXPECT_EQ(ProgressBar(*form)->maximum(), 21);
    EXPECT_FALSE(ProgressBar(*form)->isVisible());
    // The status bar must come back once the progress bar is hidden.
    EXPECT_TRUE(form->statusBar()->isVisible());
}

// Markers in the file's name and a value are shown as they are, and the
// terminal commands in the value as codes.
TEST_F(PlannerListImport, MessageShowsNamesAndValuesAsTheyAre)
{
    // If the file's name were passed through QString::arg, %1 and %2 would be replaced. The test
    // checks they stay as written.
    const QString name = QStringLiteral("list%1 %2.csv");
    WriteFile(name, kListHeader + ListLines(1)
                        + ListLine("XG/LD-002", "Bad", "NY 215072,", "\x1b[2J%1,54"));
    chosen = dir.file(name);
    action->trigger();
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(spy.messages[0].toStdString(),
              "Summit list list%1 %2.csv: 0 summits added, 1 updated, 0 removed as retired, 1 line"
              " left out.\nNew: 1 association, 1 region.\n"
                  + WithoutPeriodText(1).toStdString()
                  + "\n\nLines left out:\nlist%1 %2.csv, line 3:"
                    " the Longitude '\\x1b[2J%1' is not a number of degrees from -180 to 180");
}

TEST_F(PlannerListImport, CancelledDialogDoesNothing)
{
    chosen.clear();
    action->trigger();
    EXPECT_EQ(chooserParents.size(), 1);
    EXPECT_TRUE(spy.messages.isEmpty());
    // The existing summit keeps its name, so the database was not touched.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NAME FROM SUMMITS")), QStringList{"Old"});
}

TEST_F(PlannerListImport, FailureSaysSoAndChangesNothing)
{
    // A file in the older VELKDATA.TXT layout is refused as a summit list.
    WriteFile(QStringLiteral("list.csv"), kHeader + SummitLines(3));  // the older format
    chosen = dir.file(QStringLiteral("list.csv"));
    action->trigger();
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_TRUE(spy.messages[0].startsWith(QLatin1String("list.csv is not a summit list")))
        << spy.messages[0].toStdString();
    EXPECT_TRUE(spy.messages[0].endsWith(QLatin1String("Nothing was changed.")));
    // The counts are those of the starting database, which holds one summit and no associations or
    // regions.
    EXPECT_EQ(panels(), (QStringList{"Associations: 0", "Regions: 0", "Summits: 1"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT NAME FROM SUMMITS")), QStringList{"Old"});
}

} // namespace
