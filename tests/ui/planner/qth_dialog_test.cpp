// The QTH dialog: normalisation, the four checks in their order, and what
// OK, Cancel and Esc hand back.
#include "core/lists/settings.h"
#include "support/fixture_db.h"
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"
#include "ui/planner/homedialog.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velk;
using namespace velk::test;

TEST(QthDialogTest, ChecksInOrderAndNormalises)
{
    struct Case {
        const char *typed;
        const char *message;  // empty: accepted
        const char *normalised;
    };
    const Case cases[] = {
        {"sk 123 456", "", "SK123456"},
        {"  TQ300800 ", "", "TQ300800"},
        {"", "NGR must be 8 characters", ""},
        {"SK1234567", "NGR must be 8 characters", "SK1234567"},
        {"SI123456", "NGR cannot contain the letter 'I'", "SI123456"},
        {"SK12I456", "NGR cannot contain the letter 'I'", "SK12I456"},
        {"1K123456", "First 2 characters of NGR must be alphabetic", "1K123456"},
        {"S1234567", "First 2 characters of NGR must be alphabetic", "S1234567"},
        {"SK12345A", "Last 6 characters of NGR must be numeric", "SK12345A"},
        {"SK12.456", "Last 6 characters of NGR must be numeric", "SK12.456"},
    };
    for (const Case &c : cases) {
        QString normalised;
        EXPECT_EQ(HomeDialog::CheckNgr(c.typed, &normalised), c.message) << c.typed;
        EXPECT_EQ(normalised, c.normalised) << c.typed;
    }
}

TEST(QthDialogTest, RefusedTextStaysAsTypedAndTheDialogStaysOpen)
{
    velk::test::MessageSpy spy;
    HomeDialog dialog;
    dialog.show();
    dialog.setHome("sk 12i 456");
    QTest::mouseClick(dialog.findChild<QPushButton *>("okButton"), Qt::LeftButton);
    ASSERT_EQ(spy.messages, QStringList{"NGR cannot contain the letter 'I'"});
    EXPECT_EQ(spy.titles[0], "VELK_Planner");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.home(), "sk 12i 456");

    dialog.setHome("sk 123 456");
    QTest::mouseClick(dialog.findChild<QPushButton *>("okButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.home(), "SK123456");
}

TEST(QthDialogTest, EscAndCancelHandBackEmptyText)
{
    HomeDialog dialog;
    dialog.show();
    dialog.setHome("SK123456");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.home().isEmpty());

    dialog.show();
    dialog.setHome("SK123456");
    QTest::mouseClick(dialog.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.home().isEmpty());
}

TEST(QthDialogTest, SetQthShowsTheStoredQthAndCancelKeepsIt)
{
    velk::test::TempWorkDir dir;
    QFile::remove(Settings::FilePath());
    velk::test::MakeDatabase("velk.mdb");
    Settings::SaveText("QTH", "SK123456");
    MainWindow form;
    ASSERT_TRUE(form.start());

    QString shown;
    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<HomeDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->home();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    SetHomeAction(form)->trigger();
    EXPECT_EQ(shown, "SK123456");
    EXPECT_EQ(form.home(), "SK123456");

    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<HomeDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setHome("tq 300 800");
        // Enter presses OK.
        QTest::keyClick(dialog->findChild<QLineEdit *>("homeEdit"), Qt::Key_Return);
    });
    SetHomeAction(form)->trigger();
    EXPECT_EQ(form.home(), "TQ300800");
    EXPECT_EQ(Settings::GetText("QTH", ""), "TQ300800");
    QFile::remove(Settings::FilePath());
}

TEST(QthDialogTest, AcceptsLocatorsAndLatitudeLongitudeInTheirNormalForms)
{
    struct Case {
        const char *typed;
        const char *normalised;  // empty: refused
    };
    const Case cases[] = {
        {"io81ed", "IO81ed"},
        {" JN18EU ", "JN18eu"},
        {"io81", "IO81"},
        {"jn18eu45ab", "JN18eu45ab"},
        {"51.4778, -0.0015", "51.4778, -0.0015"},
        {"51.4778 -0.0015", "51.4778, -0.0015"},
        {"-33.9,18.4", "-33.9, 18.4"},
        {"sk 123 456", "SK123456"},
        {"91, 0", ""},
        {"51.4778", ""},
        {"IO81e", ""},
        {"ZZ99aa", ""},
    };
    for (const Case &c : cases) {
        QString normalised;
        const QString message = HomeDialog::CheckHome(c.typed, &normalised);
        if (*c.normalised) {
            EXPECT_TRUE(message.isEmpty()) << c.typed << ": " << message.toStdString();
            EXPECT_EQ(normalised, c.normalised) << c.typed;
        } else {
            EXPECT_FALSE(message.isEmpty()) << c.typed;
        }
    }
    // Texts that look like grid references keep the grid reference's
    // messages, word for word.
    const char *gridCases[][2] = {
        {"", "NGR must be 8 characters"},
        {"SK12I456", "NGR cannot contain the letter 'I'"},
        {"1K123456", "First 2 characters of NGR must be alphabetic"},
        {"SK12.456", "Last 6 characters of NGR must be numeric"},
        {"SK1234567", "NGR must be 8 characters"},
    };
    for (const auto &c : gridCases)
        EXPECT_EQ(HomeDialog::CheckHome(c[0], nullptr), c[1]) << c[0];
}

TEST(QthDialogTest, NamesTheFormsOnALineBetweenTheBoxAndTheButtons)
{
    velk::test::MessageSpy spy;
    HomeDialog dialog;
    dialog.show();
    QLabel *line = dialog.findChild<QLabel *>("acceptedForms");
    const QLineEdit *box = dialog.findChild<QLineEdit *>("homeEdit");
    QPushButton *ok = dialog.findChild<QPushButton *>("okButton");
    EXPECT_EQ(line->text(), "Grid reference (SO123456), locator (IO81ed) or latitude, "
                            "longitude (51.4778, -0.0015)");
    EXPECT_TRUE(line->isVisible());
    EXPECT_GE(line->geometry().top(), box->geometry().bottom());
    EXPECT_LE(line->geometry().bottom(), ok->geometry().top());
    // The whole text fits in the room it has.
    EXPECT_LE(line->heightForWidth(line->width()), line->height());
    EXPECT_LE(ok->geometry().bottom(), dialog.height());

    dialog.setHome("51.4778, -0.0015");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(spy.messages.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.home(), "51.4778, -0.0015");
}

TEST(QthDialogTest, AnInvalidStoredQthIsShownToBePutRight)
{
    velk::test::TempWorkDir dir;
    QFile::remove(Settings::FilePath());
    velk::test::MakeDatabase("velk.mdb",
                             {"INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('G', 'England')",
                              "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, "
                              "ASSOCIATION) VALUES ('G/SP-001', 'A', 100, 'SK100400', 2, 'G')"});
    for (const char *stored : {"nowhere", "IO81ed45x", "95, 0"}) {
        Settings::SaveText("QTH", stored);
        QString shown;
        velk::test::WhenModalShows([&](QWidget *modal) {
            auto *dialog = qobject_cast<HomeDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            shown = dialog->home();
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        });
        MainWindow form;
        ASSERT_TRUE(form.start());
        EXPECT_EQ(shown, stored);
        // Cancelled: kept as it was, and a run still lists the summit.
        EXPECT_EQ(form.home(), stored);
        form.runQuery();
        EXPECT_EQ(ResultsGrid(form)->rowCount(), 2) << stored;
    }

    // A stored locator is a home: no question at start-up.
    Settings::SaveText("QTH", "IO81ed");
    bool asked = false;
    velk::test::WhenModalShows([&](QWidget *modal) {
        asked = true;
        modal->close();
    }, 300);
    MainWindow form;
    ASSERT_TRUE(form.start());
    EXPECT_FALSE(asked);
    EXPECT_EQ(form.home(), "IO81ed");
    QFile::remove(Settings::FilePath());
}
