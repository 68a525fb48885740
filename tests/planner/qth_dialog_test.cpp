// The QTH dialog: normalisation, the four checks in their order, and what
// OK, Cancel and Esc hand back.
#include "planner/form1.h"
#include "planner/frmqth.h"
#include "planner/settings.h"
#include "support/fixture_db.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "support/temp_workdir.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velk;

TEST(QthDialogTest, ChecksInOrderAndNormalises)
{
    struct Case {
        const char *typed;
        const char *message;  // empty: accepted
        const char *normalised;
    };
    // Spaces are removed and letters uppercased before checking. The normalised text is handed
    // back even when refused. Length is checked first (empty fails it), then the letter I
    // (SK12I456 fails on I, not on digits), then the two letters, then the six digits.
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
        EXPECT_EQ(frmQTH::CheckNgr(c.typed, &normalised), c.message) << c.typed;
        EXPECT_EQ(normalised, c.normalised) << c.typed;
    }
}

// A refusal shows one message titled "VELK_Planner". The box keeps the raw text, and only
// acceptance replaces it with the normalised form.
TEST(QthDialogTest, RefusedTextStaysAsTypedAndTheDialogStaysOpen)
{
    velk::test::MessageSpy spy;
    frmQTH dialog;
    dialog.show();
    dialog.Text1->setText("sk 12i 456");
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    ASSERT_EQ(spy.messages, QStringList{"NGR cannot contain the letter 'I'"});
    EXPECT_EQ(spy.titles[0], "VELK_Planner");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text1->text(), "sk 12i 456");

    dialog.Text1->setText("sk 123 456");
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Text1->text(), "SK123456");
}

// Esc and Command1 both close the dialog with the text emptied, which is how a cancel is handed
// back.
TEST(QthDialogTest, EscAndCancelHandBackEmptyText)
{
    frmQTH dialog;
    dialog.show();
    dialog.Text1->setText("SK123456");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Text1->text().isEmpty());

    dialog.show();
    dialog.Text1->setText("SK123456");
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_TRUE(dialog.Text1->text().isEmpty());
}

TEST(QthDialogTest, SetQthShowsTheStoredQthAndCancelKeepsIt)
{
    velk::test::TempWorkDir dir;
    // Removes the settings file before and after, so a stored QTH does not leak between tests.
    QFile::remove(Settings::FilePath());
    velk::test::MakeDatabase("velk.mdb");
    Settings::SaveText("QTH", "SK123456");
    Form1 form;
    ASSERT_TRUE(form.Form_Load());

    QString shown;
    // The callback runs while the modal dialog is open, before trigger() returns. The dialog opens
    // showing the stored QTH, and Cancel leaves strQTH as it was.
    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<frmQTH *>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->Text1->text();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    form.mnuSetQTH->trigger();
    EXPECT_EQ(shown, "SK123456");
    EXPECT_EQ(form.strQTH, "SK123456");

    velk::test::WhenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<frmQTH *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->Text1->setText("tq 300 800");
        QTest::keyClick(dialog->Text1, Qt::Key_Return);  // Enter presses OK
    });
    // OK stores the normalised NGR both on the form and in the settings file.
    form.mnuSetQTH->trigger();
    EXPECT_EQ(form.strQTH, "TQ300800");
    EXPECT_EQ(Settings::GetText("QTH", ""), "TQ300800");
    QFile::remove(Settings::FilePath());
}
