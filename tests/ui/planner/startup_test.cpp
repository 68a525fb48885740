// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the main window: the database, the settings with their
// defaults, the QTH dialog, the menus and toggles, the table counts.
#include "core/lists/settings.h"
#include "support/fixture_db.h"
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "ui/planner/homedialog.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/formattedlineedit.h"
#include "ui/widgets/listgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace velk;
using namespace velk::test;
using velk::test::MessageSpy;
using velk::test::TempWorkDir;

namespace {

// Deleting the file is all it takes to return every key to its default, because every Settings
// getter falls back to its default when a key is missing (see the end of
// UnreadableValuesGiveTheDefault).
void ClearSettings()
{
    QFile::remove(Settings::FilePath());
}

// Reads the INI file directly with QSettings instead of going through Settings, so each check sees
// what reached the disk. Keys sit in the Config group, so StoredSetting("QTH") reads "Config/QTH".
// A key that is absent comes back as an empty string, which is what
// CancelAtFirstStartLeavesQthEmptyAndStoresNothing relies on.
QString StoredSetting(const QString &key)
{
    QSettings s(Settings::FilePath(), QSettings::IniFormat);
    return s.value(QStringLiteral("Config/") + key).toString();
}

// Clears the settings both before and after each test, so no stored QTH or unit carries over into
// the next one. The tests create and check velk.mdb by its bare name, and
// MissingDatabaseIsReportedAndNotCreated looks for it through dir.file, so they rely on dir being
// where relative names resolve.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ClearSettings(); }
    void TearDown() override { ClearSettings(); }
    TempWorkDir dir;
};

} // namespace

// With an empty settings file there is no QTH, so start() must ask for one. The callback runs
// while the dialog is modal, inside start(), so form.isVisible() there shows whether the window
// had appeared yet.
TEST_F(StartupTest, FirstStartAsksForQthBeforeTheWindowAndUsesDefaults)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    MainWindow form;
    bool dialogSeen = false;
    bool windowHidden = false;
    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<HomeDialog *>(modal);
        dialogSeen = dialog != nullptr;
        windowHidden = !form.isVisible();
        if (dialog) {
            // Lower case and spaces are typed on purpose: the home and the stored setting must
            // both come back as the normal form "SK123456".
            dialog->findChild<QLineEdit *>("homeEdit")->setText(QStringLiteral("sk 123 456"));
            QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        }
    });
    ASSERT_TRUE(form.start());
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(windowHidden);
    EXPECT_EQ(form.home().text, "SK123456");
    EXPECT_EQ(StoredSetting("QTH"), "SK123456");

    // The defaults read from an empty settings file: bonus and out-of-bounds checked, activated
    // and limit unchecked, limit 100, bearings in degrees, distances in km, today's date.
    EXPECT_TRUE(SeasonalBonus(form)->isChecked());
    EXPECT_FALSE(IncludeActivated(form)->isChecked());
    EXPECT_FALSE(LimitCheck(form)->isChecked());
    EXPECT_TRUE(IncludeOutOfBounds(form)->isChecked());
    EXPECT_EQ(DistanceLimit(form)->typedText(), "100");
    EXPECT_TRUE(DegreesAction(form)->isChecked());
    EXPECT_FALSE(Compass8Action(form)->isChecked());
    EXPECT_FALSE(Compass16Action(form)->isChecked());
    EXPECT_FALSE(form.miles());
    EXPECT_TRUE(KilometresAction(form)->isChecked());
    EXPECT_EQ(UnitLabel(form)->text(), "km.");
    EXPECT_FALSE(PrintAction(form)->isEnabled());
    EXPECT_EQ(QueryChoice(form)->currentText(), "Most points per mile travel");
    EXPECT_EQ(ActivationDateEdit(form)->typedText(), FormatDmy(QDate::currentDate()));
    EXPECT_EQ(form.activationDate(), QDate::currentDate());

    // Before any query the grid holds only its title row, so there is exactly one row. Six columns
    // are shown and two are hidden.
    ASSERT_EQ(ResultsGrid(form)->rowCount(), 1);
    ASSERT_EQ(ResultsGrid(form)->columnCount(), 8);
    const char *titles[] = {"Position", "Reference", "Name", "Distance (km)", "Points",
                            "Points/Distance", "Association", "Region"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(ResultsGrid(form)->cell(0, c), titles[c]);
    // The association and region wait in the titles' menu.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(ResultsGrid(form)->isColumnShown(c), c < 6) << c;
    // MakeDatabase with no statements gives empty tables, so every count is 0.
    EXPECT_EQ(CountLabel(form, 0)->text(), "Associations: 0");
    EXPECT_EQ(CountLabel(form, 1)->text(), "Regions: 0");
    EXPECT_EQ(CountLabel(form, 2)->text(), "Summits: 0");
}

TEST_F(StartupTest, CancelAtFirstStartLeavesQthEmptyAndStoresNothing)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    MainWindow form;
    velk::test::WhenModalShows([](QWidget *modal) {
        auto *dialog = qobject_cast<HomeDialog *>(modal);
        if (dialog) {
            // Text is typed before Cancel, to show that Cancel throws away what was typed: neither
            // the home nor the file picks it up.
            dialog->findChild<QLineEdit *>("homeEdit")->setText(QStringLiteral("SK123456"));
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        }
    });
    ASSERT_TRUE(form.start());
    EXPECT_TRUE(form.home().text.isEmpty());
    EXPECT_TRUE(StoredSetting("QTH").isEmpty());

    // With no home, nothing is measured from the grid's origin: each of
    // these says so and does nothing.
    const std::pair<const char *, std::function<void()>> asks[] = {
        {"Run Query", [&form] { form.runQuery(); }},
        {"Plan a Day", [&form] { form.planDay(); }},
        {"Map", [&form] { form.showMap(); }},
    };
    // Each request gets its own spy, so a message from one cannot count for another. Each must
    // show exactly the one message and nothing more.
    for (const auto &[what, ask] : asks) {
        velk::test::MessageSpy spy;
        ask();
        EXPECT_EQ(spy.messages, QStringList{"Set your home first (Tools > Set QTH)"}) << what;
    }
    // None of the three did anything: the grid still holds only its titles, and no plan or map
    // window was created.
    EXPECT_EQ(ResultsGrid(form)->rowCount(), 1);
    EXPECT_EQ(form.planWindow(), nullptr);
    EXPECT_EQ(form.mapWindow(), nullptr);
}

// A settings file too large to read is told before the home is asked for,
// and the defaults stand; the file is kept as it is.
TEST_F(StartupTest, SettingsFileTooLargeIsToldAndTheDefaultsStand)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    // The settings folder may not exist yet in a fresh work dir, so it is created before the file
    // is written by hand.
    QDir().mkpath(QFileInfo(Settings::FilePath()).path());
    QFile file(Settings::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid keys first, then 2 MiB of newlines to push the file past the 1 MB limit. The valid QTH
    // and Distance=True are what show the file was not read: the home is still asked for, and
    // miles stays off.
    file.write("[Config]\nQTH=SK123456\nDistance=True\n" + QByteArray(2 * 1024 * 1024, '\n'));
    file.close();
    // The size is taken now so the test can later prove the file was neither rewritten nor
    // trimmed.
    const qint64 size = QFileInfo(Settings::FilePath()).size();

    MessageSpy spy;
    QStringList seen;
    velk::test::WhenModalShows([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<HomeDialog *>(modal)) {
            // The messages are copied at the moment the dialog appears. Exactly one message by
            // then proves the size warning came before the home was asked for.
            seen = spy.messages;
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        }
    });
    MainWindow form;
    ASSERT_TRUE(form.start());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().endsWith(
        "' is larger than 1 MB, so it is not read: the settings are the defaults, and changes"
        " to them are not saved."))
        << seen.first().toStdString();
    EXPECT_FALSE(form.miles());
    EXPECT_EQ(QFileInfo(Settings::FilePath()).size(), size);
}

TEST_F(StartupTest, CountsTheTables)
{
    // The summit 'XX/YY-001' names an association that is not in ASSOCIATIONS, yet it is still
    // counted: 3 summits against 2 associations.
    velk::test::MakeDatabase(
        QStringLiteral("velk.mdb"),
        {"INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales'), ('G', 'England')",
         "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'NW', 'North Wales')",
         "INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('GW/NW-001', 'GW'), "
         "('GW/NW-002', 'GW'), ('XX/YY-001', 'XX')"});
    Settings::SaveText("QTH", "SK123456");
    MainWindow form;
    ASSERT_TRUE(form.start());
    EXPECT_EQ(CountLabel(form, 0)->text(), "Associations: 2");
    EXPECT_EQ(CountLabel(form, 1)->text(), "Regions: 1");
    EXPECT_EQ(CountLabel(form, 2)->text(), "Summits: 3");

    // Another program imports meanwhile: Run Query counts again.
    {
        // The second connection lives in its own block, so it goes out of scope before runQuery
        // reads the counts again.
        auto other = velk::Database::OpenDatabase(QStringLiteral("velk.mdb"));
        other->Execute("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('EA', 'Spain')");
        other->Execute("INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('EA/CT-001', 'EA')");
    }
    // The window's own connection picks up the outside inserts: associations 2+1=3, summits 3+1=4.
    form.runQuery();
    EXPECT_EQ(CountLabel(form, 0)->text(), "Associations: 3");
    EXPECT_EQ(CountLabel(form, 2)->text(), "Summits: 4");
}

TEST_F(StartupTest, MissingDatabaseIsReportedAndNotCreated)
{
    MessageSpy spy;
    MainWindow form;
    // No velk.mdb in the work dir: start() fails with a single message, titled like every other
    // message box in the program.
    EXPECT_FALSE(form.start());
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_EQ(spy.messages[0], "Cannot find 'velk.mdb'");
    EXPECT_EQ(spy.titles[0], "VELK_Planner");
    // The failed open must not leave an empty database behind.
    EXPECT_FALSE(QFile::exists(dir.file("velk.mdb")));
}

TEST_F(StartupTest, FileThatIsNotADatabaseIsReportedAndLeftAlone)
{
    // Text that looks like CSV, saved under the database's name, so opening it must fail.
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
    // The file is read back to prove the failed open left its bytes untouched.
    QFile f(QStringLiteral("velk.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

TEST_F(StartupTest, UnitsAreRememberedAcrossRestarts)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        // Triggering the action both switches the window and saves the choice at once, as "True",
        // before the window is destroyed.
        MilesAction(form)->trigger();
        EXPECT_TRUE(form.miles());
        EXPECT_EQ(UnitLabel(form)->text(), "miles.");
        EXPECT_EQ(StoredSetting("Distance"), "True");
    }
    {
        // A fresh window reads Distance=True back: the miles entry is checked, and the grid's
        // distance title changes with it.
        MainWindow form;
        ASSERT_TRUE(form.start());
        EXPECT_TRUE(form.miles());
        EXPECT_TRUE(MilesAction(form)->isChecked());
        EXPECT_FALSE(KilometresAction(form)->isChecked());
        EXPECT_EQ(UnitLabel(form)->text(), "miles.");
        EXPECT_EQ(ResultsGrid(form)->cell(0, 3), "Distance (Miles)");
        KilometresAction(form)->trigger();
        EXPECT_FALSE(form.miles());
        EXPECT_EQ(UnitLabel(form)->text(), "Km");
        EXPECT_EQ(StoredSetting("Distance"), "False");
    }
}

TEST_F(StartupTest, BearingEntriesActAsOneChoiceAndAreStored)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        // Compass16 is picked and the other two clear. Each entry is saved as its own boolean key
        // (BD, B8, B16), all three written.
        Compass16Action(form)->trigger();
        EXPECT_FALSE(DegreesAction(form)->isChecked());
        EXPECT_FALSE(Compass8Action(form)->isChecked());
        EXPECT_TRUE(Compass16Action(form)->isChecked());
        EXPECT_EQ(StoredSetting("BD"), "False");
        EXPECT_EQ(StoredSetting("B8"), "False");
        EXPECT_EQ(StoredSetting("B16"), "True");
    }
    // A second window restores the 16-point choice from those keys, not the degrees default.
    MainWindow form;
    ASSERT_TRUE(form.start());
    EXPECT_TRUE(Compass16Action(form)->isChecked());
    EXPECT_FALSE(DegreesAction(form)->isChecked());
}

TEST_F(StartupTest, OptionsAndLimitAreStoredAsTheUserChangesThem)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    MainWindow form;
    ASSERT_TRUE(form.start());
    // The window is shown and exposed first, because QTest::mouseClick needs widgets that are
    // actually on screen.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Each click flips a default: bonus from checked to unchecked gives "0", the other two go to
    // "1". These keys are stored as 0/1, unlike the True/False of Distance and the bearing keys.
    QTest::mouseClick(SeasonalBonus(form), Qt::LeftButton);
    QTest::mouseClick(IncludeActivated(form), Qt::LeftButton);
    QTest::mouseClick(LimitCheck(form), Qt::LeftButton);
    EXPECT_EQ(StoredSetting("Bonus"), "0");
    EXPECT_EQ(StoredSetting("Worked"), "1");
    EXPECT_EQ(StoredSetting("Distf"), "1");

    // selectAll makes the typing replace the default 100 rather than add to it.
    DistanceLimit(form)->setFocus();
    DistanceLimit(form)->selectAll();
    QTest::keyClicks(DistanceLimit(form), "2500");
    // The limit is checked only after the focus moves away, which is when the stored value is
    // expected to have caught up.
    RunQueryButton(form)->setFocus();
    EXPECT_EQ(StoredSetting("Distl"), "2500");
    EXPECT_EQ(DistanceLimit(form)->text(), "2,500");  // shown through "#,##0"
    EXPECT_EQ(DistanceLimit(form)->typedText(), "2500");
}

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
    // An empty shortcut string means the action has none. Import, Print and Neighbours start
    // disabled.
    const Entry entries[] = {
        {ImportAction(form), "Import", "", false},
        {PrintAction(form), "&Print...", "Ctrl+P", false},
        {PrintSetupAction(form), "Printer &Setup...", "", true},
        {ExitAction(form), "E&xit", "Ctrl+Q", true},
        {CopyAction(form), "&Copy", "Ctrl+C", true},
        {SetHomeAction(form), "&Set QTH", "", true},
        {DegreesAction(form), "&Degrees", "", true},
        {Compass8Action(form), "&8 point compass", "", true},
        {Compass16Action(form), "&16 point compass", "", true},
        {KilometresAction(form), "&Kilometers", "", true},
        {MilesAction(form), "&Miles", "", true},
        {NeighboursAction(form), "&Neighbours", "", false},
        {ActivationsAction(form), "A&ctivations", "", true},
        {AssociationsAction(form), "&Associations", "", true},
        {RegionsAction(form), "&Regions", "", true},
        {SummitsAction(form), "&Summits", "", true},
        {UserGuideAction(form), "&Contents", "F1", true},
        {AboutAction(form), "&About", "", true},
    };
    for (const Entry &e : entries) {
        EXPECT_EQ(e.action->text(), e.caption);
        EXPECT_EQ(e.action->shortcut().toString(), e.shortcut) << e.caption;
        EXPECT_EQ(e.action->isEnabled(), e.enabled) << e.caption;
    }
    // The Help menu: the guide, a separator, the about box.
    const QList<QAction *> help = HelpMenu(form)->actions();
    // Exactly three actions: the guide, a separator, the about box, in that order.
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0], UserGuideAction(form));
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_EQ(help[2], AboutAction(form));
}

TEST_F(StartupTest, ClosingWithTheFocusInTheDateBoxDoesNotCallBackIntoTheWindow)
{
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
    Settings::SaveText("QTH", "SK123456");
    // The spy is made before the block, so it outlives the window and still catches any message
    // raised while the window is torn down.
    MessageSpy spy;
    {
        MainWindow form;
        ASSERT_TRUE(form.start());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ActivationDateEdit(form)->setFocus();
        // The date box keeps the focus, holding text that is not a date, at the moment the block
        // ends and the window is destroyed.
        QTest::keyClicks(ActivationDateEdit(form), "not a date");
    }
    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
}

// --- settings -----------------------------------------------------------

TEST(SettingsTest, UnreadableValuesGiveTheDefault)
{
    struct Case {
        const char *stored;
        int intDefault;
        int expectInt;
        bool boolDefault;
        bool expectBool;
    };
    // GetInt takes only whole numbers: "2.5" gives the default 3, "-1" gives -1. GetBool reads
    // "True", "false" and numbers, and any non-zero number is true, so "-1" and "2.5" are both
    // true. "abc", "maybe" and "" give the default for both.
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
    // With the file removed, every key is absent, so each getter returns exactly the default it
    // was passed.
    QFile::remove(Settings::FilePath());
    EXPECT_EQ(Settings::GetText("Distl", "100"), "100");
    EXPECT_EQ(Settings::GetInt("Bonus", 1), 1);
    EXPECT_TRUE(Settings::GetBool("BD", true));
}

TEST(SettingsTest, LivesInTheConfigSectionOfTheApplicationsIniFile)
{
    // Saving a bool is what creates the file. It lands in the [Config] section, written as "True".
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
