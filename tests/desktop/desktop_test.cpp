// SPDX-License-Identifier: GPL-3.0-or-later
// The main and neighbours windows under a real X server and window manager:
// the layout follows the outer size once the window is framed, and the date
// box is checked only when the focus moves within the window.
#include "support/message_spy.h"
#include "support/planner_fixture.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/widgets/twips.h"
#include "desktop_support.h"

#include <QMenu>
#include <QPushButton>

#include <cmath>
#include <cstdlib>

using namespace velk;
using namespace velk::test;

namespace {

const QStringList kSummits = {
    AssociationRow("G", "England"),
    SummitRow("G/SP-001", "Alpha", 300, "SK100410", 4, "G"),
    SummitRow("G/SP-002", "Beta", 300, "SK120400", 10, "G"),
};

class DesktopTest : public PlannerTest {};

// Lets events in until `done` holds, for at most five seconds.
template <typename Condition>
void WaitUntil(Condition done)
{
    for (int waited = 0; waited < 5000 && !done(); waited += 20)
        QTest::qWait(20);
}

} // namespace

TEST_F(DesktopTest, GridsFollowTheOuterSizeFromTheFirstShow)
{
    VELK_NEED_X(true);
    Load(kSummits);
    form->show();
    if (!WaitForFrame(form.get()))
        GTEST_SKIP() << "the window manager put no frame around the window";
    // Grid height = outer height - 3720 twips, the frame's title bar included.
    // The window manager's last configure events may come late on a busy
    // machine: give them time to arrive before judging the layout.
    const auto mainGridFollows = [&] {
        return std::abs(ResultsGrid(*form)->height()
                        - TwipsToPixelsY(OuterHeightTwips(form.get()) - 3720)) <= 1;
    };
    WaitUntil(mainGridFollows);
    EXPECT_NEAR(ResultsGrid(*form)->height(),
                TwipsToPixelsY(OuterHeightTwips(form.get()) - 3720), 1);

    NeighboursWindow *window = form->neighboursWindow();
    window->show();
    if (!WaitForFrame(window))
        GTEST_SKIP() << "the window manager put no frame around the window";
    WaitUntil([&] {
        return std::abs(window->neighboursGrid()->height()
                        - TwipsToPixelsY(OuterHeightTwips(window) - 1550)) <= 1;
    });
    EXPECT_NEAR(window->neighboursGrid()->height(), TwipsToPixelsY(OuterHeightTwips(window) - 1550), 1);
    window->hide();
}

TEST_F(DesktopTest, DateBoxIsNotCheckedWhenAnotherWindowTakesTheFocus)
{
    VELK_NEED_X(true);
    Load(kSummits);
    QWidget other;
    other.setWindowTitle(QStringLiteral("another application"));
    other.resize(300, 200);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ActivationDateEdit(*form)->setFocus();
    ActivationDateEdit(*form)->setTypedText("xx");

    MessageSpy spy;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(spy.messages.isEmpty());
    EXPECT_TRUE(other.isActiveWindow());  // the focus stays where the user put it

    // Back in the window, the date is checked when the focus moves on.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), ActivationDateEdit(*form));
    QTest::keyClick(ActivationDateEdit(*form), Qt::Key_Tab);
    EXPECT_EQ(spy.messages, QStringList({"Cannot convert date 'xx'"}));
    EXPECT_EQ(QApplication::focusWidget(), ActivationDateEdit(*form));

    // Closing the window says nothing.
    form->close();
    QTest::qWait(50);
    EXPECT_EQ(spy.messages.size(), 1);
}
