// The about box: its texts, closing by Enter and Esc, the registry look-up
// rules and the search for a system information viewer.
#include "about/frmabout.h"
#include "about/registry.h"
#include "planner/form1.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "widgets/look.h"
#include "widgets/twips.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString in a failure message as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace velk;
using namespace velk::registry;
using velk::test::MessageSpy;

namespace {

// The two keys StartSysInfo searches: the location key's MSINFO value is a folder that must hold
// MSINFO32.EXE, and the info key's PATH value is a program path.
const QString kInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// Clear() runs at both ends of each test, so values one test sets with SetValue are gone for the
// next.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        // Records each program handed over and answers launcherWorks, so no process starts and a
        // test can make the start fail.
        frmAbout::SetLauncher([this](const QString &program) {
            started << program;
            return launcherWorks;
        });
        // A name no system has, so the real PATH never finds a viewer.
        frmAbout::SetViewerCandidates({QStringLiteral("velk-no-such-viewer")});
    }
    void TearDown() override
    {
        Clear();
        // The launcher and viewer list are emptied, so nothing set here outlives the test.
        frmAbout::SetLauncher({});
        frmAbout::SetViewerCandidates({});
    }

    // Each program handed to the launcher, in order.
    QStringList started;
    bool launcherWorks = true;
    MessageSpy spy;
};

} // namespace

TEST_F(AboutTest, ShowsTitleVersionAndTexts)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "About VELK_Planner");
    EXPECT_EQ(about.lblTitle->text(), "VELK_Planner");
    EXPECT_EQ(about.lblVersion->text(), "Version 1.2.0");
    EXPECT_EQ(about.lblDescription->text(),
              "Supposed to aid in planning your next VELK expedition, but I don't guarantee it.");
    EXPECT_EQ(about.lblDisclaimer->text(), "Warning: I accept no responsibility etc etc...");
    EXPECT_EQ(about.cmdOK->text(), "OK");
    EXPECT_TRUE(about.cmdOK->isDefault());
    EXPECT_EQ(about.cmdSysInfo->text(), "&System Info...");
    // The box's size and button place are the twips values converted; equal minimum and maximum
    // size mean it cannot be resized.
    EXPECT_EQ(about.size(), QSize(TwipsToPixelsX(5730), TwipsToPixelsY(3555)));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.cmdOK->geometry(),
              QRect(TwipsToPixelsX(4320), TwipsToPixelsY(2400), TwipsToPixelsX(1260),
                    TwipsToPixelsY(345)));
}

TEST_F(AboutTest, EveryWindowAndTheBoxShowTheProgramsIcon)
{
    const QImage program = QIcon(kProgramIconPath).pixmap(32, 32).toImage();
    ASSERT_FALSE(program.isNull()) << "the icon does not load";
    // An opaque pixel at (16, 24) shows the SVG drew something.
    EXPECT_NE(program.pixelColor(16, 24).alpha(), 0);  // drawn, not blank

    // Windows take the application's icon unless they set their own.
    Form1 form;
    frmAbout about(&form);
    const QWidget *windows[] = {&form, &about};
    for (const QWidget *w : windows)
        EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage(), program) << w->metaObject()->className();

    // The label's picture is the icon rendered at the label's own size.
    const QImage shown = about.picIcon->pixmap().toImage();
    EXPECT_EQ(shown, QIcon(kProgramIconPath).pixmap(about.picIcon->size()).toImage());
}

class AboutKeyTest : public AboutTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(AboutKeyTest, KeyClosesTheBoxOpenedFromTheHelpMenu)
{
    Form1 main;
    bool isAbout = false, owned = false, closedByKey = false;
    // The callback runs once the modal box shows; closedByKey is read before the fallback close,
    // so a box that ignores the key is still closed and mnuAbout_Click returns.
    velk::test::WhenModalShows([&](QWidget *modal) {
        isAbout = qobject_cast<frmAbout *>(modal) != nullptr;
        owned = modal->parentWidget() == &main;
        QTest::keyClick(modal, GetParam());
        closedByKey = !modal->isVisible();
        if (!closedByKey)
            modal->close();
    });
    main.mnuAbout_Click();
    EXPECT_TRUE(isAbout);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(closedByKey);
}

INSTANTIATE_TEST_SUITE_P(EnterAndEsc, AboutKeyTest,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape));

// One registry value written as `type` and `data`, and what GetKeyValue should return and leave in
// its text.
struct KeyValueCase {
    const char *name;
    quint32 type;
    QByteArray data;
    bool found;
    QString text;  // KeyVal afterwards; "as passed" is "passed"
};

class GetKeyValueTest : public AboutTest, public ::testing::WithParamInterface<KeyValueCase> {};

TEST_P(GetKeyValueTest, FollowsTheReadingRules)
{
    const KeyValueCase c = GetParam();
    SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Value", c.type, c.data);
    QString text = QStringLiteral("passed");
    // Key and value names differ in letter case from the ones written, so the look-up must match
    // them case aside.
    EXPECT_EQ(GetKeyValue(HKEY_LOCAL_MACHINE, "software\\test", "VALUE", text), c.found);
    EXPECT_EQ(text, c.text);
}

// In the number cases the bytes are read last to first, each in hex without a leading zero: 0A 01
// 00 FF gives FF, 0, 1, A, so "&hFF01A". Dropping the trailing NUL from 00 01 00 00 leaves 00 01
// 00, which gives "&h010". 1025 bytes do not fit the 1024-byte buffer, so the look-up fails and
// empties the text.
INSTANTIATE_TEST_SUITE_P(
    Values, GetKeyValueTest,
    ::testing::Values(
        KeyValueCase{"TextWithTerminator", REG_SZ, QByteArray("C:\\Tools\\info.exe\0", 18), true,
                     "C:\\Tools\\info.exe"},
        KeyValueCase{"OnlyOneNulDropped", REG_SZ, QByteArray("ab\0\0", 4), true,
                     QString::fromLatin1("ab\0", 3)},
        KeyValueCase{"TextWithoutTerminator", REG_SZ, QByteArray("abc"), true, "abc"},
        KeyValueCase{"EmptyText", REG_SZ, QByteArray(), true, ""},
        KeyValueCase{"NumberBytesLastToFirst", REG_DWORD, QByteArray("\x0A\x01\x00\xFF", 4), true,
                     "&hFF01A"},
        // The trailing-NUL rule comes first, so a number's zero top byte goes.
        KeyValueCase{"NumberWithZeroTopByte", REG_DWORD, QByteArray("\x00\x01\x00\x00", 4), true,
                     "&h010"},
        KeyValueCase{"OtherTypeLeavesTheText", REG_BINARY, QByteArray("xyz"), true, "passed"},
        KeyValueCase{"TooLongForTheBuffer", REG_SZ, QByteArray(1025, 'x'), false, ""}),
    [](const ::testing::TestParamInfo<KeyValueCase> &info) { return info.param.name; });

// A failed look-up empties the text, unlike an unread type, which leaves it as passed.
TEST_F(AboutTest, KeysThatCannotBeOpenedCountAsNotFound)
{
    QString text = QStringLiteral("passed");
    EXPECT_FALSE(GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", "Value", text));
    EXPECT_EQ(text, "");

    SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Value", REG_SZ, "x");
    text = QStringLiteral("passed");
    EXPECT_FALSE(GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Other", text));
    EXPECT_EQ(text, "");

    // Read-only keys: the look-up asks for write rights too.
    SetKeyWritable(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", false);
    text = QStringLiteral("passed");
    EXPECT_FALSE(GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Value", text));
    EXPECT_EQ(text, "");
}

// Nothing is found, so the launcher is never called, one message shows under the program's title
// and the box stays open.
TEST_F(AboutTest, NothingFoundShowsTheMessageAndTheBoxStays)
{
    frmAbout about;
    about.show();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(spy.messages, QStringList({"System Information Is Unavailable At This Time"}));
    EXPECT_EQ(spy.titles, QStringList({"VELK_Planner"}));
    EXPECT_TRUE(about.isVisible());
}

TEST_F(AboutTest, RegistryLocationsComeBeforeThePlatformViewer)
{
    velk::test::TempWorkDir dir;
    const QString folder = dir.path();
    frmAbout about;

    // Only the folder, without the program in it: the message.
    SetValue(HKEY_LOCAL_MACHINE, kLocationKey, "MSINFO", REG_SZ, folder.toLocal8Bit() + '\0');
    about.StartSysInfo();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(spy.messages.size(), 1);

    // With the program in the folder, it is started.
    QFile program(QDir(folder).filePath("MSINFO32.EXE"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    about.StartSysInfo();
    EXPECT_EQ(started, QStringList({program.fileName()}));

    // The first location wins even when the second is there too.
    started.clear();
    // This path does not exist on disk yet is started as given, so the info key's value is not
    // checked for a file.
    SetValue(HKEY_LOCAL_MACHINE, kInfoKey, "PATH", REG_SZ, "/opt/info/viewer");
    about.StartSysInfo();
    EXPECT_EQ(started, QStringList({"/opt/info/viewer"}));

    // A start that fails: the message.
    launcherWorks = false;
    spy.messages.clear();
    about.StartSysInfo();
    EXPECT_EQ(spy.messages, QStringList({"System Information Is Unavailable At This Time"}));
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

    // The viewer's folder goes first on PATH only while StartSysInfo runs. The first candidate is
    // missing and is passed over, and the second is launched by its full path.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    frmAbout::SetViewerCandidates({"velk-no-such-viewer", "velk-test-viewer"});
    frmAbout about;
    about.StartSysInfo();
    qputenv("PATH", oldPath);

    EXPECT_EQ(started, QStringList({viewer}));
    EXPECT_TRUE(spy.messages.isEmpty());
}
