// SPDX-License-Identifier: GPL-3.0-or-later
// Which database the planner opens, the first start without one (its one
// dialog creates the database and stores the home after Start, leaves
// nothing after Quit or a refusal), the import of a summit list it starts,
// and the title bar that names the open file.
#include "core/lists/settings.h"
#include "support/fixture_db.h"
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/tableform.h"
#include "ui/planner/databasefile.h"
#include "ui/planner/firststartdialog.h"
#include "ui/planner/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velk;
using namespace velk::test;
using velk::test::MessageSpy;
using velk::test::TempWorkDir;

namespace {

// A private data folder (XDG_DATA_HOME) and the application's names as the
// planner sets them, so that the per-user database lands in the folder.
class DataHomeTest : public ::testing::Test {
protected:
    // XDG_DATA_HOME is pointed at a temporary folder, and the application is named as the planner
    // names it, with an empty organization. So the per-user database is
    // dataHome/VELK_Planner/velk.mdb. The QTH stored here is the home "kept from before" that the
    // tests expect the dialog to offer and refusals to leave unchanged.
    void SetUp() override
    {
        ASSERT_TRUE(dataHome.isValid());
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        m_oldName = QCoreApplication::applicationName();
        m_oldOrganization = QCoreApplication::organizationName();
        QCoreApplication::setApplicationName(QStringLiteral("VELK_Planner"));
        QCoreApplication::setOrganizationName(QString());
        Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK123456"));
    }
    // The settings file is removed first, while the application name still points at the test's
    // file. The variable is unset if it was unset before, because setting it to an empty value is
    // not the same.
    void TearDown() override
    {
        QFile::remove(Settings::FilePath());
        QCoreApplication::setApplicationName(m_oldName);
        QCoreApplication::setOrganizationName(m_oldOrganization);
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // Every file and folder under the data folder, relative to it.
    QStringList dataHomeContents() const
    {
        QStringList found;
        QDir d(dataHome.path());
        // Hidden and system entries are listed too, so that any file left behind counts. Only the
        // top level is read: a created VELK_Planner folder shows as one entry.
        for (const QFileInfo &info : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                     | QDir::Hidden | QDir::System))
            found << info.fileName();
        return found;
    }

    TempWorkDir dir;
    QTemporaryDir dataHome;

private:
    QByteArray m_oldDataHome;
    bool m_hadDataHome = false;
    QString m_oldName, m_oldOrganization;
};

} // namespace

TEST_F(DataHomeTest, UserDatabaseIsVelkMdbInTheApplicationsDataFolder)
{
    EXPECT_EQ(UserDatabaseFile(), dataHome.filePath(QStringLiteral("VELK_Planner/velk.mdb")));
}

TEST_F(DataHomeTest, CommandLineThenWorkingDirectoryThenUserDatabase)
{
    struct Case {
        const char *what;
        QString commandLine;
        bool velkMdbHere;
        QString expected;  // empty: the per-user database
    };
    // The order is the command line, then velk.mdb in the working directory, then the per-user
    // file. A named file that is missing is still the choice. An empty `expected` means the
    // per-user file, and only then is perUser true.
    const Case cases[] = {
        {"named on the command line", QStringLiteral("wales.mdb"), true, QStringLiteral("wales.mdb")},
        {"named, missing", QStringLiteral("gone.mdb"), false, QStringLiteral("gone.mdb")},
        {"velk.mdb in the working directory", QString(), true, QStringLiteral("velk.mdb")},
        {"nothing here", QString(), false, QString()},
    };
    for (const Case &c : cases) {
        // The file is removed on each pass so that one case's velk.mdb cannot leak into the next.
        QFile::remove(QStringLiteral("velk.mdb"));
        if (c.velkMdbHere)
            velk::test::MakeDatabase(QStringLiteral("velk.mdb"));
        const DatabaseChoice choice = ChooseDatabaseFile(c.commandLine);
        EXPECT_EQ(choice.file, c.expected.isEmpty() ? UserDatabaseFile() : c.expected) << c.what;
        EXPECT_EQ(choice.perUser, c.expected.isEmpty()) << c.what;
    }
    // A folder of that name is not passed over: opening it says what is wrong.
    QFile::remove(QStringLiteral("velk.mdb"));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("velk.mdb")));
    EXPECT_EQ(ChooseDatabaseFile(QString()).file, "velk.mdb");
}

namespace {

// Start in the first start's dialog with `typed` in the home box; the
// dialog is shown, as the program shows it.
struct FirstStart {
    // A refused Start leaves the dialog open, so acceptance needs both the Accepted result and a
    // hidden dialog.
    bool accepted;
    bool importNow;
    QStringList messages;
};

FirstStart StartWith(const QString &file, const QString &typed, bool import = true)
{
    // The spy collects the messages the dialog would show, so a refusal does not block the test.
    MessageSpy spy;
    FirstStartDialog dialog(file);
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("homeEdit"))->setText(typed);
    dialog.findChild<QCheckBox *>(QStringLiteral("importCheck"))->setChecked(import);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("startButton")),
                      Qt::LeftButton);
    return {dialog.result() == QDialog::Accepted && !dialog.isVisible(), dialog.importNow(),
            spy.messages};
}

} // namespace

TEST_F(DataHomeTest, FirstStartCreatesTheDatabaseStoresTheHomeAndTheWindowOpensIt)
{
    const QString file = UserDatabaseFile();
    {
        // The block destroys this dialog before StartWith makes its own.
        FirstStartDialog dialog(file);
        // It names where the database goes and offers a home kept from before.
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("databasePath"))->text(), file);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("homeEdit"))->text(), "SK123456");
    }
    const FirstStart first = StartWith(file, QStringLiteral("io81ed"), false);
    EXPECT_TRUE(first.accepted);
    EXPECT_FALSE(first.importNow);
    EXPECT_EQ(first.messages, QStringList());
    // The dialog saved the typed "io81ed" in the form "IO81ed".
    EXPECT_EQ(Settings::GetText("QTH", ""), "IO81ed");

    MessageSpy spy;
    MainWindow form;
    form.setDatabaseFile(file);
    // The home stored by the dialog is read, so start asks no question. The new database is empty,
    // which gives "Summits: 0".
    ASSERT_TRUE(form.start());  // no second question for the home
    EXPECT_EQ(CountLabel(form, 2)->text(), "Summits: 0");
    EXPECT_EQ(form.home().text, "IO81ed");
    EXPECT_EQ(spy.messages, QStringList());
}

TEST_F(DataHomeTest, FirstStartRefusesANoHomeAndCreatesNothing)
{
    const struct {
        const char *typed;
        const char *message;
    } cases[] = {
        {"", "Type your home in one of the three forms, or Quit."},
        {"  ", "Type your home in one of the three forms, or Quit."},
        {"SK12345", "NGR must be 8 characters"},
        {"95, 0", nullptr},  // the latitude's own message
    };
    for (const auto &c : cases) {
        const FirstStart first = StartWith(UserDatabaseFile(), QString::fromLatin1(c.typed));
        EXPECT_FALSE(first.accepted) << c.typed;
        ASSERT_EQ(first.messages.size(), 1) << c.typed;
        if (c.message) {
            EXPECT_EQ(first.messages[0], c.message);
        }
        EXPECT_EQ(dataHomeContents(), QStringList()) << c.typed;
        EXPECT_EQ(Settings::GetText("QTH", ""), "SK123456") << c.typed;
    }
}

TEST_F(DataHomeTest, FirstStartQuitOrEscCreatesNothing)
{
    // The Quit button and Esc in the home box both end in Rejected, and neither creates anything.
    for (const bool escape : {false, true}) {
        FirstStartDialog dialog(UserDatabaseFile());
        dialog.show();
        if (escape)
            QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("homeEdit")),
                            Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("quitButton")),
                              Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dataHomeContents(), QStringList());
    }
}

TEST_F(DataHomeTest, FirstStartThatCannotCreateSaysWhyAndStaysOpen)
{
    // The folders can be made, the file cannot: its name is too long.
    const QString file = dataHome.filePath(QStringLiteral("made/too/") + QString(300, 'x'));
    const FirstStart first = StartWith(file, QStringLiteral("SK123456"));
    EXPECT_FALSE(first.accepted);
    ASSERT_EQ(first.messages.size(), 1);
    EXPECT_TRUE(first.messages[0].startsWith("Cannot create")) << first.messages[0].toStdString();
    // The folders made for the attempt are removed again, so the data folder stays empty.
    EXPECT_EQ(dataHomeContents(), QStringList());
}

TEST_F(DataHomeTest, FailedCreationKeepsFoldersThatWereThere)
{
    // The folder made before the call must survive the failed creation, while the "new" folder
    // made for it must not.
    ASSERT_TRUE(QDir(dataHome.path()).mkpath(QStringLiteral("kept/mine.txt.d")));
    const QString file = dataHome.filePath(QStringLiteral("kept/new/") + QString(300, 'x'));
    QString error;
    EXPECT_FALSE(CreateNewDatabase(file, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dataHomeContents(), QStringList{"kept"});
    EXPECT_TRUE(QFileInfo(dataHome.filePath(QStringLiteral("kept/mine.txt.d"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath(QStringLiteral("kept/new"))));
}

TEST(SummitListImportStart, TriggersOnlyWhenTheWindowCanImport)
{
    struct Case {
        const char *what;
        bool hasAction;
        bool enabled;
        int imports;
    };
    const Case cases[] = {
        {"can import", true, true, 1},
        {"no import entry", false, true, 0},
        {"entry disabled", true, false, 0},
    };
    // StartSummitListImport looks for the action with that object name. It triggers the action
    // only if the action exists and is enabled, and returns whether it did.
    for (const Case &c : cases) {
        QWidget window;
        int imports = 0;
        if (c.hasAction) {
            auto *action = new QAction(QStringLiteral("Import Summit List..."), &window);
            action->setObjectName(kImportSummitListAction);
            action->setEnabled(c.enabled);
            QObject::connect(action, &QAction::triggered, [&imports] { ++imports; });
        }
        EXPECT_EQ(StartSummitListImport(&window), c.imports == 1) << c.what;
        EXPECT_EQ(imports, c.imports) << c.what;
    }
}

TEST(WindowTitle, NamesTheDatabaseWithTheHomeFolderShort)
{
    const QString home = QDir::homePath();
    struct Case {
        QString file;
        QString expected;
    };
    // The home folder becomes "~" only when it is followed by "/", as the third case shows.
    const Case cases[] = {
        {home + QStringLiteral("/summits/velk.mdb"), QStringLiteral("VELK Planner - ~/summits/velk.mdb")},
        {QStringLiteral("/srv/velk.mdb"), QStringLiteral("VELK Planner - /srv/velk.mdb")},
        // Only whole folder names: /root2 is not under /root.
        {home + QStringLiteral("2/velk.mdb"), QStringLiteral("VELK Planner - ") + home + "2/velk.mdb"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowTitleFor(c.file), c.expected) << c.file.toStdString();

    TempWorkDir dir;
    // A relative name resolves against the working directory, so it gives the same title as the
    // absolute path.
    EXPECT_EQ(WindowTitleFor(QStringLiteral("velk.mdb")),
              WindowTitleFor(dir.file(QStringLiteral("velk.mdb"))));
}

TEST_F(DataHomeTest, TheWindowWorksOnTheFileItWasGivenAndNamesIt)
{
    const QString other = dataHome.filePath(QStringLiteral("wales.mdb"));
    velk::test::MakeDatabase(
        other, {"INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('GW/NW-001', 'GW')"});
    // This velk.mdb holds no summits, so "Summits: 1" shows that the named file was opened
    // instead.
    velk::test::MakeDatabase(QStringLiteral("velk.mdb"));  // must not be the one opened

    MainWindow form;
    form.setDatabaseFile(other);
    ASSERT_TRUE(form.start());
    EXPECT_EQ(CountLabel(form, 2)->text(), "Summits: 1");
    EXPECT_EQ(form.windowTitle(), WindowTitleFor(other));

    // The maintenance forms open the same file.
    QString formsFile;
    // The Activations action opens a maintenance form modally. The callback records the file that
    // form's records use, then closes it.
    velk::test::WhenModalShows([&](QWidget *modal) {
        if (auto *maint = qobject_cast<TableForm *>(modal)) {
            formsFile = maint->records()->databaseName();
            maint->close();
        }
    });
    ActivationsAction(form)->trigger();
    EXPECT_EQ(formsFile, other);
    // The window's choice leaves the maintenance forms' default name at velk.mdb.
    EXPECT_EQ(DataControl::defaultDatabaseName(), "velk.mdb");
}

TEST_F(DataHomeTest, AMissingNamedFileIsReportedAndNotCreated)
{
    MessageSpy spy;
    MainWindow form;
    form.setDatabaseFile(QStringLiteral("missing.mdb"));
    // A named file that is missing makes start fail with one message. Nothing is created for it,
    // and the first start is not offered in its place.
    EXPECT_FALSE(form.start());
    EXPECT_EQ(spy.messages, QStringList{"Cannot find 'missing.mdb'"});
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("missing.mdb")));
    EXPECT_EQ(dataHomeContents(), QStringList());
}
