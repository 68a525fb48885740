// SPDX-License-Identifier: GPL-3.0-or-later
// The QTH dialog: the three forms and their normal forms, the grid
// reference's four checks in their order, and what OK, Cancel and Esc hand
// back.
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

#include <optional>

using namespace velk;
using namespace velk::test;

namespace {

QLineEdit *Box(HomeDialog &dialog) { return dialog.findChild<QLineEdit *>("homeEdit"); }
QPushButton *Ok(HomeDialog &dialog) { return dialog.findChild<QPushButton *>("okButton"); }

// What OK does with a typed text: the message it shows, or the home it
// hands back.
struct OkAnswer {
    QStringList messages;
    std::optional<HomeLocation> home;
};

OkAnswer TypeAndPressOk(const char *typed)
{
    MessageSpy spy;
    HomeDialog dialog;
    dialog.show();
    Box(dialog)->setText(QString::fromUtf8(typed));
    QTest::mouseClick(Ok(dialog), Qt::LeftButton);
    return {spy.messages, dialog.home()};
}

} // namespace

TEST(QthDialogTest, OkHandsBackTheHomeInItsNormalFormOrSaysWhyNot)
{
    // One text of each form, and refusals in the grid reference's words
    // (ParseHome's own tests go through every form and message).
    struct Case {
        const char *typed;
        const char *message;  // empty: accepted
        HomeForm form;
        const char *normal;
    };
    const Case cases[] = {
        {"sk 123 456", "", HomeForm::GridReference, "SK123456"},
        {" JN18EU ", "", HomeForm::Locator, "JN18eu"},
        {"51.4778 -0.0015", "", HomeForm::LatLon, "51.4778, -0.0015"},
        {"", "NGR must be 8 characters", {}, ""},
        {"SK12I456", "NGR cannot contain the letter 'I'", {}, ""},
        {"1K123456", "First 2 characters of NGR must be alphabetic", {}, ""},
        {"SK12.456", "Last 6 characters of NGR must be numeric", {}, ""},
        {"ZZ123456", "There is no square ZZ on the British grid: NGR must start with one of"
                     " its squares, such as SK or NY", {}, ""},
    };
    for (const Case &c : cases) {
        const OkAnswer answer = TypeAndPressOk(c.typed);
        if (*c.message) {
            EXPECT_EQ(answer.messages, QStringList{c.message}) << c.typed;
            EXPECT_FALSE(answer.home) << c.typed;
            continue;
        }
        EXPECT_TRUE(answer.messages.isEmpty())
            << c.typed << ": " << answer.messages.join(' ').toStdString();
        ASSERT_TRUE(answer.home) << c.typed;
        EXPECT_EQ(answer.home->form, c.form) << c.typed;
        EXPECT_EQ(answer.home->text, c.normal) << c.typed;
    }
    // A grid reference comes back with its place: the corner of its
    // square, km east and north of the grid's origin.
    const OkAnswer grid = TypeAndPressOk("SK123456");
    ASSERT_TRUE(grid.home);
    EXPECT_DOUBLE_EQ(grid.home->gridEasting, 412.3);
    EXPECT_DOUBLE_EQ(grid.home->gridNorthing, 345.6);
}

TEST(QthDialogTest, RefusedTextStaysAsTypedAndTheDialogStaysOpen)
{
    MessageSpy spy;
    HomeDialog dialog;
    dialog.show();
    Box(dialog)->setText("sk 12i 456");
    QTest::mouseClick(Ok(dialog), Qt::LeftButton);
    ASSERT_EQ(spy.messages, QStringList{"NGR cannot contain the letter 'I'"});
    EXPECT_EQ(spy.titles[0], "VELK_Planner");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Box(dialog)->text(), "sk 12i 456");
    EXPECT_FALSE(dialog.home());

    Box(dialog)->setText("sk 123 456");
    QTest::mouseClick(Ok(dialog), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Box(dialog)->text(), "SK123456");
    ASSERT_TRUE(dialog.home());
    EXPECT_EQ(dialog.home()->text, "SK123456");
}

TEST(QthDialogTest, EscAndCancelHandBackNoHome)
{
    HomeDialog dialog;
    HomeLocation stored;
    stored.text = QStringLiteral("SK123456");
    for (const bool esc : {true, false}) {
        // Accepted once before: the next opening starts afresh.
        dialog.setHome(stored);
        dialog.show();
        QTest::mouseClick(Ok(dialog), Qt::LeftButton);
        ASSERT_TRUE(dialog.home());

        dialog.setHome(stored);
        dialog.show();
        EXPECT_EQ(Box(dialog)->text(), "SK123456");
        if (esc)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.home()) << (esc ? "Esc" : "Cancel");
    }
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
        shown = Box(*dialog)->text();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    SetHomeAction(form)->trigger();
    EXPECT_EQ(shown, "SK123456");
    EXPECT_EQ(form.home().text, "SK123456");

    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<HomeDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        Box(*dialog)->setText("tq 300 800");
        // Enter presses OK.
        QTest::keyClick(dialog->findChild<QLineEdit *>("homeEdit"), Qt::Key_Return);
    });
    SetHomeAction(form)->trigger();
    EXPECT_EQ(form.home().text, "TQ300800");
    EXPECT_EQ(form.home().form, HomeForm::GridReference);
    EXPECT_EQ(Settings::GetText("QTH", ""), "TQ300800");
    QFile::remove(Settings::FilePath());
}

TEST(QthDialogTest, NamesTheFormsOnALineBetweenTheBoxAndTheButtons)
{
    MessageSpy spy;
    HomeDialog dialog;
    dialog.show();
    QLabel *line = dialog.findChild<QLabel *>("acceptedForms");
    const QLineEdit *box = dialog.findChild<QLineEdit *>("homeEdit");
    QPushButton *ok = dialog.findChild<QPushButton *>("okButton");
    EXPECT_EQ(line->text(), "Grid reference (SO123456), locator (IO81ed) or latitude, "
                            "longitude (51.4778, -0.0015)");
    // The box's caption says what it takes: a home in any of the forms.
    const QLabel *caption = dialog.findChild<QLabel *>("homeCaption");
    EXPECT_EQ(caption->text(), "&Home");  // Alt+H
    EXPECT_LE(caption->sizeHint().width(), caption->width());
    EXPECT_TRUE(line->isVisible());
    const QRect okPlace(ok->mapTo(&dialog, QPoint()), ok->size());
    EXPECT_GE(line->geometry().top(), box->geometry().bottom());
    EXPECT_LE(line->geometry().bottom(), okPlace.top());
    // The whole text fits in the room it has.
    EXPECT_LE(line->heightForWidth(line->width()), line->height());
    EXPECT_LE(okPlace.bottom(), dialog.height());

    Box(dialog)->setText("51.4778, -0.0015");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(spy.messages.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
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
            shown = Box(*dialog)->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        });
        MainWindow form;
        ASSERT_TRUE(form.start());
        EXPECT_EQ(shown, stored);
        // Cancelled: kept as it was to be put right later, but nothing is
        // measured from it (a text that is no home measured from the
        // grid's origin).
        EXPECT_EQ(form.home().text, stored);
        MessageSpy spy;
        form.runQuery();
        EXPECT_EQ(spy.messages, QStringList{"Set your home first (Tools > Set QTH)"}) << stored;
        EXPECT_EQ(ResultsGrid(form)->rowCount(), 1) << stored;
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
    EXPECT_EQ(form.home().text, "IO81ed");
    EXPECT_EQ(form.home().form, HomeForm::Locator);
    QFile::remove(Settings::FilePath());
}
