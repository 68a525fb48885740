// The Help menu: the about box (its texts, closing by Enter and Esc, and
// the search for a system information viewer) and the user guide.
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "ui/about/aboutdialog.h"
#include "ui/about/userguide.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/look.h"
#include "ui/widgets/twips.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace velk;
using velk::test::MessageSpy;
using velk::test::UserGuideAction;

namespace {

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AboutDialog::SetLauncher([this](const QString &program) {
            started << program;
            return launcherWorks;
        });
        // A name no system has, so the real PATH never finds a viewer.
        AboutDialog::SetViewerCandidates({QStringLiteral("velk-no-such-viewer")});
    }
    void TearDown() override
    {
        AboutDialog::SetLauncher({});
        AboutDialog::SetViewerCandidates({});
    }

    QStringList started;
    bool launcherWorks = true;
    MessageSpy spy;
};

// The box's controls, by object name.
QString LabelText(const AboutDialog &about, const char *name)
{
    const auto *label = about.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

QPushButton *Button(const AboutDialog &about, const char *name)
{
    return about.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(AboutTest, ShowsTitleVersionAndTexts)
{
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), "About VELK_Planner");
    EXPECT_EQ(LabelText(about, "title"), "VELK_Planner");
    EXPECT_EQ(LabelText(about, "version"), "Version 1.2.0");
    EXPECT_EQ(LabelText(about, "description"),
              "Supposed to aid in planning your next VELK expedition, but I don't guarantee it.");
    EXPECT_EQ(LabelText(about, "disclaimer"), "Warning: I accept no responsibility etc etc...");
    EXPECT_EQ(Button(about, "okButton")->text(), "OK");
    EXPECT_TRUE(Button(about, "okButton")->isDefault());
    EXPECT_EQ(Button(about, "systemInfoButton")->text(), "&System Info...");
    EXPECT_EQ(about.size(), QSize(TwipsToPixelsX(5730), TwipsToPixelsY(3555)));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(Button(about, "okButton")->geometry(),
              QRect(TwipsToPixelsX(4320), TwipsToPixelsY(2400), TwipsToPixelsX(1260),
                    TwipsToPixelsY(345)));
}

TEST_F(AboutTest, EveryWindowAndTheBoxShowTheProgramsIcon)
{
    const QImage program = QIcon(kProgramIconPath).pixmap(32, 32).toImage();
    ASSERT_FALSE(program.isNull()) << "the icon does not load";
    EXPECT_NE(program.pixelColor(16, 24).alpha(), 0);  // drawn, not blank

    // Windows take the application's icon unless they set their own.
    MainWindow form;
    AboutDialog about(&form);
    const QWidget *windows[] = {&form, &about};
    for (const QWidget *w : windows)
        EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage(), program) << w->metaObject()->className();

    const QLabel *picture = about.findChild<QLabel *>("icon");
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->pixmap().toImage();
    EXPECT_EQ(shown, QIcon(kProgramIconPath).pixmap(picture->size()).toImage());
}

class AboutKeyTest : public AboutTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(AboutKeyTest, KeyClosesTheBoxOpenedFromTheHelpMenu)
{
    MainWindow main;
    bool isAbout = false, owned = false, closedByKey = false;
    velk::test::WhenModalShows([&](QWidget *modal) {
        isAbout = qobject_cast<AboutDialog *>(modal) != nullptr;
        owned = modal->parentWidget() == &main;
        QTest::keyClick(modal, GetParam());
        closedByKey = !modal->isVisible();
        if (!closedByKey)
            modal->close();
    });
    main.showAbout();
    EXPECT_TRUE(isAbout);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(closedByKey);
}

INSTANTIATE_TEST_SUITE_P(EnterAndEsc, AboutKeyTest,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape));

TEST_F(AboutTest, NothingFoundShowsTheMessageAndTheBoxStays)
{
    AboutDialog about;
    about.show();
    QTest::mouseClick(Button(about, "systemInfoButton"), Qt::LeftButton);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(spy.messages, QStringList({"System Information Is Unavailable At This Time"}));
    EXPECT_EQ(spy.titles, QStringList({"VELK_Planner"}));
    EXPECT_TRUE(about.isVisible());
}

TEST_F(AboutTest, PlatformViewerOnThePathIsStarted)
{
    velk::test::TempWorkDir dir;
    const QString viewer = QDir(dir.path()).filePath("velk-test-viewer");
    QFile file(viewer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    AboutDialog::SetViewerCandidates({"velk-no-such-viewer", "velk-test-viewer"});
    AboutDialog about;
    about.startSystemInfo();
    qputenv("PATH", oldPath);

    EXPECT_EQ(started, QStringList({viewer}));
    EXPECT_TRUE(spy.messages.isEmpty());

    // A start that fails: the message.
    launcherWorks = false;
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    about.startSystemInfo();
    qputenv("PATH", oldPath);
    EXPECT_EQ(spy.messages, QStringList({"System Information Is Unavailable At This Time"}));
}

namespace {

// Takes the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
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
    for (const char *topic : {"QTH", "Import Summit List", "Run Query", "neighbours",
                              "Recording an activation", "Print", "Export",
                              "~/.local/share/VELK_Planner/velk.mdb",
                              "~/.config/VELK_Planner/VELK_Planner.ini"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(topic))) << topic;

    MessageSpy spy;
    UrlCatcher desktop;
    velk::test::TempWorkDir dir;
    MainWindow main;
    EXPECT_EQ(UserGuideAction(main)->text(), "&Contents");
    EXPECT_EQ(UserGuideAction(main)->shortcut(), QKeySequence(QKeySequence::HelpContents));
    UserGuideAction(main)->trigger();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(guide)});
    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
}

TEST(UserGuide, AMissingGuideIsSaidAndNothingOpened)
{
    MessageSpy spy;
    UrlCatcher desktop;
    OpenUserGuide(UserGuidePath(QStringLiteral("/nowhere/bin")), nullptr);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(spy.messages,
              QStringList{"Cannot find the user guide '/nowhere/share/velk-planner/user-guide.html'"});
}

#include "about_test.moc"
