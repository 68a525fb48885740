// Start-up of the main window: the database, the settings with their
// defaults, the QTH dialog, the menus and toggles, the table counts.
#include "planner/mainwindow.h"
#include "planner/homedialog.h"
#include "planner/settings.h"
#include "support/fixture_db.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "widgets/formattedlineedit.h"
#include "widgets/listgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace velk;
using velk::test::MessageSpy;
using velk::test::TempWorkDir;

namespace {

// Deletes the INI file that Settings reads and writes, so no stored QTH, option or unit carries
// over from an earlier run or test.
void ClearSettings()
{
    QFile::remove(Settings::FilePath());
}

// Reads a key straight from the INI file rather than through Settings, so a test sees what was
// really written. Keys sit under the "Config/" group. A key that is absent reads as an empty
// string.
QString StoredSetting(const QString &key)
{
    QSettings s(Settings::FilePath(), QSettings::IniFormat);
    return s.value(QStringLiteral("Config/") + key).toString();
}

// Clears the settings both before and after every test, so each test starts with defaults and
// leaves none behind. Tests open velk.mdb by its bare relative name, and the missing-database test
// looks for it through dir.file().
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ClearSettings(); }
    void TearDown() override { ClearSettings(); }
    TempWorkDir dir;
};

} // namespace

// With no stored QTH, start() must open a modal HomeDialog before the main window is shown, and
// every option must take its default.
TEST_F(StartupTest, FirstStartAsksForQthBeforeTheWindowAndUsesDefaults)
{
    // start() fails without a database (see MissingDatabaseIsReportedAndNotCreated), so one with
    // empty tables is made first.
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    MainWindow form;
    bool dialogSeen = false;
    bool windowHidden = false;
    // Runs when a modal widget appears. It records whether that widget is the HomeDialog and
    // whether the main window was still hidden at that moment. It then types a lower-case, spaced
    // QTH and clicks cmdOK.
    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<HomeDialog *>(modal);
        dialogSeen = dialog != nullptr;
        windowHidden = !form.isVisible();
        if (dialog) {
            dialog->Text1->setText(QStringLiteral("sk 123 456"));
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        }
    });
    ASSERT_TRUE(form.start());
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(windowHidden);
    // The typed "sk 123 456" must come back as "SK123456", with spaces dropped and letters
    // upper-cased, both in m_home and in the stored QTH key.
    EXPECT_EQ(form.m_home, "SK123456");
    EXPECT_EQ(StoredSetting("QTH"), "SK123456");

    // Defaults with an empty settings file: seasonal bonus and out-of-bounds on, include-activated
    // and limit off, a limit of 100, bearings in degrees, distances in kilometres, and printing
    // disabled.
    EXPECT_TRUE(form.m_seasonalBonus->isChecked());
    EXPECT_FALSE(form.m_includeActivated->isChecked());
    EXPECT_FALSE(form.m_limitCheck->isChecked());
    EXPECT_TRUE(form.m_includeOutOfBounds->isChecked());
    EXPECT_EQ(form.m_distanceLimit->typedText(), "100");
    EXPECT_TRUE(form.m_degreesAction->isChecked());
    EXPECT_FALSE(form.m_compass8Action->isChecked());
    EXPECT_FALSE(form.m_compass16Action->isChecked());
    EXPECT_FALSE(form.m_miles);
    EXPECT_TRUE(form.m_kilometresAction->isChecked());
    EXPECT_EQ(form.m_unitLabel->text(), "km.");
    EXPECT_FALSE(form.m_printAction->isEnabled());
    EXPECT_EQ(form.m_queryChoice->currentText(), "Most points per mile travel");
    // The activation date starts at today, both as the text FormatDmy gives and as the held QDate.
    EXPECT_EQ(form.m_activationDateEdit->typedText(), FormatDmy(QDate::currentDate()));
    EXPECT_EQ(form.m_activationDate.date(), QDate::currentDate());

    // With no query run, the grid holds only its title row: six titles, with the distance titled
    // in km.
    ASSERT_EQ(form.m_resultsGrid->rowCount(), 1);
    ASSERT_EQ(form.m_resultsGrid->columnCount(), 6);
    const char *titles[] = {"Position", "Reference", "Name", "Distance (km)", "Points",
                            "Points/Distance"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(form.m_resultsGrid->cell(0, c), titles[c]);
    // Each count label reads zero because the database was made with no rows.
    EXPECT_EQ(form.m_countLabels[0]->text(), "Associations: 0");
    EXPECT_EQ(form.m_countLabels[1]->text(), "Regions: 0");
    EXPECT_EQ(form.m_countLabels[2]->text(), "Summits: 0");
}

// Typing a valid QTH and then clicking Command1 must still let start() succeed, but nothing may be
// kept, in memory or in the file.
TEST_F(StartupTest, CancelAtFirstStartLeavesQthEmptyAndStoresNothing)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    MainWindow form;
    velk::test::WhenModalShows([](QWidget *modal) {
        auto *dialog = qobject_cast<HomeDialog *>(modal);
        if (dialog) {
            dialog->Text1->setText(QStringLiteral("SK123456"));
            QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        }
    });
    ASSERT_TRUE(form.start());
    EXPECT_TRUE(form.m_home.isEmpty());
    EXPECT_TRUE(StoredSetting("QTH").isEmpty());
}

// Gives two associations, one region and three summits. XX/YY-001 names an association with no row
// of its own and is still counted, so each label shows the plain row count of its table.
TEST_F(StartupTest, CountsTheTables)
{
    velk::test::MakeDatabase(
        QStringLiteral("velk.mdb"),
        {"INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales'), ('G', 'England')",
         "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'NW', 'North Wales')",
         "INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('GW/NW-001', 'GW'), "
         "('GW/NW-002', 'GW'), ('XX/YY-001', 'XX')"});
    // Stores a QTH first, so this start is not a first start.
    Settings::SaveText("QTH", "SK123456");
    MainWindow form;
    ASSERT_TRUE(form.start());
    EXPECT_EQ(form.m_countLabels[0]->text(), "Associations: 2");
    EXPECT_EQ(form.m_countLabels[1]->text(), "Regions: 1");
    EXPECT_EQ(form.m_countLabels[2]->text(), "Summits: 3");
}

// Without velk.mdb, start() fails with exactly one message under the program's title. The open
// attempt must not leave an empty database file behind, which is SQLite's default when opening a
// missing file.
TEST_F(StartupTest, MissingDatabaseIsReportedAndNotCreated)
{
    MessageSpy spy;
    MainWindow form;
    EXPECT_FALSE(form.start());
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(spy.messages[0], "Cannot find 'velk.mdb'");
    EXPECT_EQ(spy.titles[0], "VELK_Planner");
    EXPECT_FALSE(QFile::exists(dir.file("velk.mdb")));
}

TEST_F(StartupTest, FileThatIsNotADatabaseIsReportedAndLeftAlone)
{
    // Writes CSV text under the database's name. start() must refuse it with one message naming
    // the file and leave its bytes unchanged.
    const QByteArray content = "REFERENCE,NAME\nGW/NW-001,Snowdon\n";
    {
        QFile f(QStringLiteral("velk.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    MessageSpy spy;
    MainWindow form;
    EXPECT_FALSE(form.start());
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_TRUE(spy.messages[0].contains("velk.mdb")) << spy.messages[0].toStdString();
    QFile f(QStringLiteral("velk.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

// The first window switches to miles and stores Distance as "True". The second window, built after
// the first is destroyed, must read that back into its flag, its menu checks, its label and its
// grid title.
TEST_F(StartupTest, UnitsAreRememberedAcrossRestarts)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        form.m_milesAction->trigger();
        EXPECT_TRUE(form.m_miles);
        EXPECT_EQ(form.m_unitLabel->text(), "miles.");
        EXPECT_EQ(StoredSetting("Distance"), "True");
    }
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        EXPECT_TRUE(form.m_miles);
        EXPECT_TRUE(form.m_milesAction->isChecked());
        EXPECT_FALSE(form.m_kilometresAction->isChecked());
        EXPECT_EQ(form.m_unitLabel->text(), "miles.");
        EXPECT_EQ(form.m_resultsGrid->cell(0, 3), "Distance (Miles)");
        // Switching back to kilometres in the same window stores "False" at once.
        form.m_kilometresAction->trigger();
        EXPECT_FALSE(form.m_miles);
        EXPECT_EQ(form.m_unitLabel->text(), "Km");
        EXPECT_EQ(StoredSetting("Distance"), "False");
    }
}

// The three bearing entries act as one exclusive choice. Triggering the 16 point compass unchecks
// the other two, and each entry is stored under its own key (BD, B8, B16) as True/False text.
TEST_F(StartupTest, BearingEntriesActAsOneChoiceAndAreStored)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        form.m_compass16Action->trigger();
        EXPECT_FALSE(form.m_degreesAction->isChecked());
        EXPECT_FALSE(form.m_compass8Action->isChecked());
        EXPECT_TRUE(form.m_compass16Action->isChecked());
        EXPECT_EQ(StoredSetting("BD"), "False");
        EXPECT_EQ(StoredSetting("B8"), "False");
        EXPECT_EQ(StoredSetting("B16"), "True");
    }
    // A fresh window must restore the 16 point choice from those keys.
    MainWindow form;
    ASSERT_TRUE(form.start());
    EXPECT_TRUE(form.m_compass16Action->isChecked());
    EXPECT_FALSE(form.m_degreesAction->isChecked());
}

// Each click is stored at once, as "0"/"1" text rather than the True/False used for units. Bonus
// goes from its checked default to "0"; Worked and Distf go from unchecked to "1".
TEST_F(StartupTest, OptionsAndLimitAreStoredAsTheUserChangesThem)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    MainWindow form;
    ASSERT_TRUE(form.start());
    // The window is shown and exposed first, because mouse clicks and focus changes need a visible
    // window.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.m_seasonalBonus, Qt::LeftButton);
    QTest::mouseClick(form.m_includeActivated, Qt::LeftButton);
    QTest::mouseClick(form.m_limitCheck, Qt::LeftButton);
    EXPECT_EQ(StoredSetting("Bonus"), "0");
    EXPECT_EQ(StoredSetting("Worked"), "1");
    EXPECT_EQ(StoredSetting("Distf"), "1");

    // Selecting all makes the typed "2500" replace the default "100" instead of being appended to
    // it.
    form.m_distanceLimit->setFocus();
    form.m_distanceLimit->selectAll();
    QTest::keyClicks(form.m_distanceLimit, "2500");
    // Moving focus away is what commits the limit. The stored and typed value has no grouping,
    // while the box displays the grouped form.
    form.m_runQueryButton->setFocus();
    EXPECT_EQ(StoredSetting("Distl"), "2500");
    EXPECT_EQ(form.m_distanceLimit->text(), "2,500");  // shown through "#,##0"
    EXPECT_EQ(form.m_distanceLimit->typedText(), "2500");
}

// Checks each menu action's caption with its & mnemonic, its shortcut as text (empty when it has
// none) and its starting enabled state. Import, Print and Neighbours start disabled.
TEST_F(StartupTest, MenusHaveTheirCaptionsShortcutsAndStates)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    MainWindow form;
    ASSERT_TRUE(form.start());
    struct Entry {
        QAction *action;
        const char *caption;
        const char *shortcut;
        bool enabled;
    };
    const Entry entries[] = {
        {form.m_importAction, "Import", "", false},
        {form.m_printAction, "&Print...", "Ctrl+P", false},
        {form.m_printSetupAction, "Printer &Setup...", "", true},
        {form.m_exitAction, "E&xit", "", true},
        {form.m_copyAction, "&Copy", "Ctrl+C", true},
        {form.m_setHomeAction, "&Set QTH", "", true},
        {form.m_degreesAction, "&Degrees", "", true},
        {form.m_compass8Action, "&8 point compass", "", true},
        {form.m_compass16Action, "&16 point compass", "", true},
        {form.m_kilometresAction, "&Kilometers", "", true},
        {form.m_milesAction, "&Miles", "", true},
        {form.m_neighboursAction, "&Neighbours", "", false},
        {form.m_activationsAction, "A&ctivations", "", true},
        {form.m_associationsAction, "&Associations", "", true},
        {form.m_regionsAction, "&Regions", "", true},
        {form.m_summitsAction, "&Summits", "", true},
        {form.m_userGuideAction, "&Contents", "F1", true},
        {form.m_aboutAction, "&About", "", true},
    };
    for (const Entry &e : entries) {
        EXPECT_EQ(e.action->text(), e.caption);
        // The caption is streamed so a failure names the entry.
        EXPECT_EQ(e.action->shortcut().toString(), e.shortcut) << e.caption;
        EXPECT_EQ(e.action->isEnabled(), e.enabled) << e.caption;
    }
    // The Help menu: the guide, a separator, the about box.
    const QList<QAction *> help = form.m_helpMenu->actions();
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0], form.m_userGuideAction);
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_EQ(help[2], form.m_aboutAction);
}

// Leaves unparsable text in the date box with the focus still there, then destroys the window. No
// message may appear while the window is being torn down.
TEST_F(StartupTest, ClosingWithTheFocusInTheDateBoxDoesNotCallBackIntoTheWindow)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    // The spy is made outside the window's scope, so it also catches any message raised during the
    // window's destruction.
    MessageSpy spy;
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        form.m_activationDateEdit->setFocus();
        QTest::keyClicks(form.m_activationDateEdit, "not a date");
    }
    // On failure, prints every caught message joined by '|'.
    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
}

// --- settings -----------------------------------------------------------

TEST(SettingsTest, UnreadableValuesGiveTheDefault)
{
    // Each case stores a text, then reads it as an int and as a bool with the given defaults. For
    // example, "abc" gives the int default 1 and the bool default true. "True" gives the int
    // default 7 but bool true. "-1" gives -1 and true. "2.5" gives the int default 3 but bool
    // true. "" gives both defaults.
    struct Case {
        const char *stored;
        int intDefault;
        int expectInt;
        bool boolDefault;
        bool expectBool;
    };
    const Case cases[] = {
        {"1", 0, 1, false, true},       {"0", 1, 0, true, false},
        {"abc", 1, 1, true, true},      {"maybe", 0, 0, false, false},
        {"True", 7, 7, false, true},    {"false", 7, 7, true, false},
        {"-1", 0, -1, false, true},     {"", 5, 5, true, true},
        {"2.5", 3, 3, false, true},
    };
    for (const Case &c : cases) {
        Settings::SaveText("Probe", c.stored);
        EXPECT_EQ(Settings::GetInt("Probe", c.intDefault), c.expectInt) << c.stored;
        EXPECT_EQ(Settings::GetBool("Probe", c.boolDefault), c.expectBool) << c.stored;
    }
    // With the file removed, each getter returns the default it is given.
    QFile::remove(Settings::FilePath());
    EXPECT_EQ(Settings::GetText("Distl", "100"), "100");
    EXPECT_EQ(Settings::GetInt("Bonus", 1), 1);
    EXPECT_TRUE(Settings::GetBool("BD", true));
}

// A bool is written as "Distance=True" under [Config], in a file whose path ends in
// VELK_Planner/VELK_Planner.ini. The file is removed at the end, since this suite has no fixture
// to clear it.
TEST(SettingsTest, LivesInTheConfigSectionOfTheApplicationsIniFile)
{
    Settings::SaveBool("Distance", true);
    EXPECT_TRUE(Settings::FilePath().endsWith("VELK_Planner/VELK_Planner.ini"));
    QFile f(Settings::FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("[Config]"));
    EXPECT_TRUE(text.contains("Distance=True"));
    f.close();
    QFile::remove(Settings::FilePath());
}
