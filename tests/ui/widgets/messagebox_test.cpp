// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message box and the hourglass: the box shows the text with
// OK (and Cancel), answers with the button pressed, and shows the normal
// pointer even while an operation holds the hourglass.
#include "support/modal.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/waitcursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace velk;

namespace {

// The shape of the pointer the application forces, if any.
std::optional<Qt::CursorShape> forcedPointer()
{
    // overrideCursor is null when no override is active.
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

} // namespace

TEST(WaitCursor, ShowsWhileItLivesHoweverItsScopeIsLeft)
{
    ASSERT_EQ(forcedPointer(), std::nullopt);
    {
        // The inner WaitCursor ends without removing the outer one's hourglass. Only when both are
        // gone is no pointer forced.
        const WaitCursor outer;
        EXPECT_EQ(forcedPointer(), Qt::WaitCursor);
        {
            const WaitCursor inner;
            EXPECT_EQ(forcedPointer(), Qt::WaitCursor);
        }
        EXPECT_EQ(forcedPointer(), Qt::WaitCursor);
    }
    EXPECT_EQ(forcedPointer(), std::nullopt);

    try {
        // Stack unwinding destroys the hourglass before the handler runs, so by the catch the
        // pointer is no longer forced.
        const WaitCursor hourglass;
        throw std::runtime_error("failed midway");
    } catch (const std::runtime_error &) {
        EXPECT_EQ(forcedPointer(), std::nullopt);
    }
}

struct MessageCase {
    const char *name;
    MessageButtons buttons;
    QMessageBox::StandardButton press;
    bool hourglassBefore;
    MessageAnswer expected;
};

class MessageBoxDialog : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageBoxDialog, AnswersWithTheButtonPressedUnderTheNormalPointer)
{
    const MessageCase &tc = GetParam();
    // The optional holds an hourglass only for cases that ask for one, and keeps it for the whole
    // time the box is shown.
    std::optional<WaitCursor> hourglass;
    if (tc.hourglassBefore)
        hourglass.emplace();

    QStringList buttons;
    QString title, text;
    std::optional<Qt::CursorShape> pointerOverBox;
    // The callback inspects the box while ShowMessage is blocked on it, then closes it with
    // tc.press. ShowMessage returns the answer only after that click.
    test::WhenModalShows([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        for (QAbstractButton *b : box->buttons())
            buttons << b->text().remove('&');
        pointerOverBox = forcedPointer();
        box->button(tc.press)->click();
    });
    const MessageAnswer answer = ShowMessage("Cannot convert date 'x'", tc.buttons);

    EXPECT_EQ(answer, tc.expected);
    EXPECT_EQ(text, "Cannot convert date 'x'");
    EXPECT_EQ(title, "VELK_Planner");
    // Sorting makes the check ignore the order in which the box lays out its buttons.
    buttons.sort();
    // YesNo offers Yes and No but answers Ok or Cancel, as the last two cases show.
    const QStringList offered = tc.buttons == MessageButtons::Ok         ? QStringList{"OK"}
                                : tc.buttons == MessageButtons::OkCancel ? QStringList{"Cancel", "OK"}
                                                                         : QStringList{"No", "Yes"};
    EXPECT_EQ(buttons, offered);
    if (tc.hourglassBefore) {
        // Over the box the pointer is the arrow, not the hourglass.
        EXPECT_EQ(pointerOverBox, Qt::ArrowCursor);
        EXPECT_EQ(forcedPointer(), Qt::WaitCursor);  // back once the box is gone
    } else {
        EXPECT_EQ(pointerOverBox, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxDialog,
    ::testing::Values(
        MessageCase{"OkAlone", MessageButtons::Ok, QMessageBox::Ok, false, MessageAnswer::Ok},
        MessageCase{"OkUnderHourglass", MessageButtons::Ok, QMessageBox::Ok, true,
                    MessageAnswer::Ok},
        MessageCase{"OkOfTwo", MessageButtons::OkCancel, QMessageBox::Ok, false,
                    MessageAnswer::Ok},
        MessageCase{"CancelOfTwo", MessageButtons::OkCancel, QMessageBox::Cancel, true,
                    MessageAnswer::Cancel},
        MessageCase{"Yes", MessageButtons::YesNo, QMessageBox::Yes, false, MessageAnswer::Ok},
        MessageCase{"No", MessageButtons::YesNo, QMessageBox::No, false, MessageAnswer::Cancel}),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });
