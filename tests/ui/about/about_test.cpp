// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu: the about box (its texts, credits and data folders, its
// size at any font, closing by Enter and Esc, and the system information
// viewer offered only when one is installed) and the user guide.
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "ui/about/aboutdialog.h"
#include "ui/about/credits.h"
#include "ui/about/userguide.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/look.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print a QString in a failed EXPECT_EQ as its text between double quotes, by way
// of toStdString, rather than as raw bytes. It sits in the global namespace with QString, so the
// printer's lookup finds it.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace velk;
using velk::test::MessageSpy;
using velk::test::UserGuideAction;

namespace {

// Each test starts with a launcher that starts nothing and a viewer list that finds nothing. Tests
// that need more change the fields below or the candidate list.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records each program the box asks to start, in call order, and reports success or
        // failure as launcherWorks says. A test can then make a start fail without running a
        // process.
        AboutDialog::SetLauncher([this](const QString &program) {
            started << program;
            return launcherWorks;
        });
        // A name no system has, so the real PATH never finds a viewer.
        AboutDialog::SetViewerCandidates({QStringLiteral("velk-no-such-viewer")});
    }
    void TearDown() override
    {
        // Clears both settings after each test, because the launcher lambda captures this fixture,
        // which dies with the test.
        AboutDialog::SetLauncher({});
        AboutDialog::SetViewerCandidates({});
    }

    // The programs given to the launcher, one entry per call.
    QStringList started;
    // What the launcher returns; AViewerOnThePathIsOfferedAndStarted sets it to false to make a
    // start fail.
    bool launcherWorks = true;
    MessageSpy spy;
};

// The box's controls, by object name.
QString LabelText(const AboutDialog &about, const char *name)
{
    // A missing label gives a text that names it, so the failing EXPECT_EQ says which label was
    // absent instead of dereferencing null.
    const auto *label = about.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

QPushButton *Button(const AboutDialog &about, const char *name)
{
    // Null when no button has that name; NoSystemInfoButtonWithoutAViewer relies on this.
    return about.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(AboutTest, ShowsTitleVersionLicenceAndNoWarranty)
{
    // An empty database name is enough here; ShowsWhereTheDataIs checks how it is shown.
    AboutDialog about(QString{});
    EXPECT_EQ(about.windowTitle(), "About VELK_Planner");
    EXPECT_EQ(LabelText(about, "title"), "VELK_Planner");
    EXPECT_EQ(LabelText(about, "version"), "Version 1.2.0");
    EXPECT_EQ(LabelText(about, "description"),
              "Supposed to aid in planning your next VELK expedition, but I don't guarantee it.");
    const QString licence = LabelText(about, "licence");
    EXPECT_TRUE(licence.contains("GNU General Public License</a> as published by the Free "
                                 "Software Foundation, either version 3 of the License, or (at "
                                 "your option) any later version."))
        << licence.toStdString();
    EXPECT_TRUE(LabelText(about, "warranty").startsWith("This program is distributed in the hope "
                                                        "that it will be useful, but WITHOUT ANY "
                                                        "WARRANTY"));
    // Checks every label in the box, the credits included, not only the two legal texts.
    for (const QLabel *label : about.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains("responsibility")) << label->text().toStdString();
    EXPECT_EQ(Button(about, "okButton")->text(), "OK");
    // The default button is what makes Enter close the box in
    // KeyClosesTheBoxOpenedFromTheHelpMenu.
    EXPECT_TRUE(Button(about, "okButton")->isDefault());
    // The ampersand marks U as the button's Alt mnemonic.
    EXPECT_EQ(Button(about, "userGuideButton")->text(), "&User Guide");
}

TEST_F(AboutTest, CreditsEachLibraryAndTheDataWithVersionAndLicence)
{
    QStringList names;
    // Digits and at least one dot-and-digits group. For example, "3.42.0" matches, but "3", "v3.1"
    // or an empty version fail.
    const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+)+$"));
    // Credits() must keep its order, because the names are compared as a list.
    for (const Credit &credit : Credits()) {
        names << credit.name;
        // The shoreline data's version is read from Debian's gmt-gshhg-low.
        EXPECT_TRUE(version.match(credit.version).hasMatch())
            << credit.name.toStdString() << ": '" << credit.version.toStdString() << "'";
        EXPECT_FALSE(credit.licence.isEmpty()) << credit.name.toStdString();
        EXPECT_TRUE(credit.address.startsWith("https://")) << credit.name.toStdString();
    }
    EXPECT_EQ(names, QStringList({"Qt", "SQLite", "PROJ", "libcsv", "netCDF", "GSHHG shorelines"}));
    // The Qt credit must give the runtime library's version as qVersion reports it, not a fixed
    // text.
    EXPECT_EQ(Credits().first().version, QString::fromLatin1(qVersion()));

    AboutDialog about(QString{});
    // Each credit's label is named "credit:" followed by the credit's name and holds a link to its
    // address.
    EXPECT_EQ(LabelText(about, "credit:PROJ"), "<a href=\"https://proj.org/\">PROJ</a>");
    const QString tiles = LabelText(about, "mapTiles");
    for (const char *part : {"© <a ", "OpenStreetMap contributors</a>", "(ODbL)"})
        EXPECT_TRUE(tiles.contains(QString::fromUtf8(part))) << part;
}

TEST_F(AboutTest, ShowsWhereTheDataIs)
{
    // Changes the current directory to a fresh folder, so relative database names resolve inside
    // it.
    velk::test::TempWorkDir dir;
    struct Case {
        QString database;
        QString shown;
    };
    // A relative name is made absolute against the current directory, and "." and ".." are
    // removed. With the folder /tmp/a, "../other/./wales.mdb" shows as /tmp/other/wales.mdb. An
    // empty name shows as "(none)".
    const Case cases[] = {
        {"velk.mdb", QDir(dir.path()).absoluteFilePath("velk.mdb")},
        {"../other/./wales.mdb", QDir::cleanPath(dir.path() + "/../other/wales.mdb")},
        {"", "(none)"},
    };
    for (const Case &c : cases) {
        const AboutDialog about(c.database);
        EXPECT_EQ(LabelText(about, "folder:Database in use"), c.shown) << c.database.toStdString();
    }
    // test_main points XDG_CONFIG_HOME at a temporary folder, so the expected settings path is
    // built from that variable.
    const AboutDialog about(QStringLiteral("velk.mdb"));
    // The settings live in the folder the test set up, not in the user's.
    EXPECT_EQ(LabelText(about, "folder:Settings file"),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/VELK_Planner/VELK_Planner.ini");
    EXPECT_EQ(LabelText(about, "folder:Data folder"),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_EQ(LabelText(about, "folder:Cache folder"),
              QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

// Every label and button of every page at least as large as its text needs,
// at the sizes and in the families a desktop may give.
TEST_F(AboutTest, NothingIsCutAtAnyFontSize)
{
    // Saved and set back at the end. Only EXPECTs follow, so the restore is always reached.
    const QFont before = QApplication::font();
    // Two families at three sizes: six boxes, each measured on every page.
    for (const char *family : {"Liberation Sans", "DejaVu Sans"}) {
        for (int points : {8, 10, 14}) {
            QApplication::setFont(QFont(QString::fromLatin1(family), points));
            AboutDialog about(QStringLiteral("/home/someone/.local/share/VELK_Planner/velk.mdb"));
            about.show();
            // Not smaller than the text needs, but larger if the user wants.
            EXPECT_EQ(about.minimumSize(), about.sizeHint());
            EXPECT_GT(about.maximumWidth(), about.minimumWidth());
            // Each box is measured at its smallest allowed size, where any cut text would show.
            about.resize(about.minimumSize());
            auto *pages = about.findChild<QTabWidget *>("pages");
            // Each page is made current and events processed, so the widgets of the hidden pages
            // are laid out and visible before being measured.
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                QApplication::processEvents();
                // Only visible labels and buttons count. A word-wrapped label needs the height it
                // reports for its current width; other widgets need their size hint's height.
                for (const QWidget *w : about.findChildren<QWidget *>()) {
                    if (!w->isVisible() || !(qobject_cast<const QLabel *>(w)
                                             || qobject_cast<const QAbstractButton *>(w)))
                        continue;
                    const int needed = w->hasHeightForWidth() ? w->heightForWidth(w->width())
                                                              : w->sizeHint().height();
                    EXPECT_GE(w->height(), needed)
                        << family << " " << points << " " << w->objectName().toStdString();
                    EXPECT_GE(w->width(), w->minimumSizeHint().width())
                        << family << " " << points << " " << w->objectName().toStdString();
                }
            }
        }
    }
    QApplication::setFont(before);
}

TEST_F(AboutTest, EveryWindowAndTheBoxShowTheProgramsIcon)
{
    // The reference image: the program's icon rendered at 32 by 32.
    const QImage program = QIcon(kProgramIconPath).pixmap(32, 32).toImage();
    ASSERT_FALSE(program.isNull()) << "the icon does not load";
    EXPECT_NE(program.pixelColor(16, 24).alpha(), 0);  // drawn, not blank

    // Windows take the application's icon unless they set their own.
    MainWindow form;
    // Parented to the main window, so both windows take the application's icon.
    AboutDialog about(QString{}, &form);
    const QWidget *windows[] = {&form, &about};
    for (const QWidget *w : windows)
        EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage(), program) << w->metaObject()->className();

    const QLabel *picture = about.findChild<QLabel *>("icon");
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->pixmap().toImage();
    // Renders the icon at whatever size the label chose, so the check does not depend on that
    // size.
    EXPECT_EQ(shown, QIcon(kProgramIconPath).pixmap(shown.size()).toImage());
}

// Runs the same test once for each key given to INSTANTIATE_TEST_SUITE_P below.
class AboutKeyTest : public AboutTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(AboutKeyTest, KeyClosesTheBoxOpenedFromTheHelpMenu)
{
    MainWindow main;
    bool isAbout = false, owned = false, closedByKey = false;
    QString database;
    // Runs while the modal box is up. The callback records whether it is the about box, who owns
    // it and which database it shows, then presses the key. If the key left the box open, the
    // callback closes it, so showAbout returns and the failure is reported instead of the test
    // waiting.
    velk::test::WhenModalShows([&](QWidget *modal) {
        isAbout = qobject_cast<AboutDialog *>(modal) != nullptr;
        owned = modal->parentWidget() == &main;
        if (const auto *label = modal->findChild<QLabel *>("folder:Database in use"))
            database = label->text();
        QTest::keyClick(modal, GetParam());
        closedByKey = !modal->isVisible();
        if (!closedByKey)
            modal->close();
    });
    // Set before showAbout, so the box opened from the menu must show the main window's own
    // database.
    main.setDatabaseFile(QStringLiteral("/srv/summits/wales.mdb"));
    main.showAbout();
    EXPECT_TRUE(isAbout);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(closedByKey);
    EXPECT_EQ(database, "/srv/summits/wales.mdb");
}

// Return and the keypad's Enter press the default OK button; Escape rejects the box.
INSTANTIATE_TEST_SUITE_P(EnterAndEsc, AboutKeyTest,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape));

TEST_F(AboutTest, NoSystemInfoButtonWithoutAViewer)
{
    AboutDialog about(QString{});
    // SetUp's only viewer candidate is on no path, so no button is made.
    EXPECT_EQ(Button(about, "systemInfoButton"), nullptr);
}

TEST_F(AboutTest, AViewerOnThePathIsOfferedAndStarted)
{
    velk::test::TempWorkDir dir;
    // A shell script made executable by its owner, which is enough to be found as a program on
    // PATH.
    const QString viewer = QDir(dir.path()).filePath("velk-test-viewer");
    QFile file(viewer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray oldPath = qgetenv("PATH");
    // Prepending the folder, with ':' as the separator, puts the script ahead of anything of that
    // name elsewhere on PATH.
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    // The first candidate is found nowhere, so the box must go on to the second.
    AboutDialog::SetViewerCandidates({"velk-no-such-viewer", "velk-test-viewer"});
    AboutDialog about(QString{});
    about.show();
    QPushButton *button = Button(about, "systemInfoButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "&System Info...");
    QTest::mouseClick(button, Qt::LeftButton);
    // The launcher is given the full path found on PATH, not the bare name.
    EXPECT_EQ(started, QStringList({viewer}));
    EXPECT_TRUE(spy.messages.isEmpty());

    // A start that fails, or a viewer gone since the box opened: the
    // message, titled with the program's name, and the box stays.
    launcherWorks = false;
    // Three clicks in all. The second reaches the launcher, which fails. The third finds no viewer
    // on the restored PATH and never reaches the launcher. That makes two starts and two messages.
    QTest::mouseClick(button, Qt::LeftButton);
    // Also puts the process environment back for the tests that follow.
    qputenv("PATH", oldPath);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(started, QStringList({viewer, viewer}));
    EXPECT_EQ(spy.messages, QStringList(2, "System Information Is Unavailable At This Time"));
    EXPECT_EQ(spy.titles, QStringList(2, "VELK_Planner"));
    EXPECT_TRUE(about.isVisible());
}

namespace {

// Takes the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Claims the "file" scheme, so a request to open a file URL calls the open slot, by that name,
    // instead of the desktop. Q_OBJECT is why about_test.moc is included at the end.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Releases the scheme, so no handler is left pointing at a destroyed object.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Every URL asked for, in order.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

TEST(UserGuide, HelpContentsOpensTheGuideBesideTheProgram)
{
    // The build tree holds the guide where the installed program looks:
    // share/velk-planner beside the programs' folder.
    const QString guide =
        QDir::cleanPath(QStringLiteral(VELK_BINARY_DIR "/share/velk-planner/user-guide.html"));
    ASSERT_EQ(ThisProgramsUserGuide(), guide);
    QFile file(guide);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Topics and the per-user file locations the guide must mention.
    for (const char *topic : {"QTH", "Import Summit List", "Run Query", "neighbours",
                              "Recording an activation", "Print", "Export",
                              "~/.local/share/VELK_Planner/velk.mdb",
                              "~/.config/VELK_Planner/VELK_Planner.ini"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(topic))) << topic;

    MessageSpy spy;
    UrlCatcher desktop;
    // A fresh current directory before the main window is built, so no velk.mdb from elsewhere is
    // picked up.
    velk::test::TempWorkDir dir;
    MainWindow main;
    EXPECT_EQ(UserGuideAction(main)->text(), "&Contents");
    // The platform's standard Help Contents key, whatever that key is.
    EXPECT_EQ(UserGuideAction(main)->shortcut(), QKeySequence(QKeySequence::HelpContents));
    UserGuideAction(main)->trigger();
    // Exactly one URL, the guide as a local file.
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(guide)});
    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
}

TEST(UserGuide, AMissingGuideIsSaidAndNothingOpened)
{
    MessageSpy spy;
    UrlCatcher desktop;
    // The guide path comes from the program's folder. For "/nowhere/bin", its parent gets
    // "share/velk-planner/user-guide.html": "/nowhere/share/velk-planner/user-guide.html". A null
    // parent is passed for the message.
    OpenUserGuide(UserGuidePath(QStringLiteral("/nowhere/bin")), nullptr);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(spy.messages,
              QStringList{"Cannot find the user guide '/nowhere/share/velk-planner/user-guide.html'"});
}

#include "about_test.moc"
