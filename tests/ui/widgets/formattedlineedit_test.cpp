// SPDX-License-Identifier: GPL-3.0-or-later
// The formatted text box: the text as typed is kept, and shown through the
// display format while the box does not have the focus.
#include "ui/widgets/formattedlineedit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using velk::FormattedLineEdit;
using Format = FormattedLineEdit::Format;

// One row of the table: a name that becomes the test's name, the format, the text set, and what
// text() returns while the box has no focus.
struct ShownCase {
    const char *name;
    Format format;
    QString typed;
    QString shown;  // without the focus
};

class FormattedLineEditShows : public ::testing::TestWithParam<ShownCase> {};

TEST_P(FormattedLineEditShows, TheTypedTextThroughItsFormat)
{
    const ShownCase &tc = GetParam();
    FormattedLineEdit box;
    box.setDisplayFormat(tc.format);
    box.setTypedText(tc.typed);
    EXPECT_EQ(box.typedText(), tc.typed);
    // typedText() returns the text exactly as set. text() returns the formatted form, since this
    // box never has the focus.
    EXPECT_EQ(box.text(), tc.shown);
}

// Thousands rounds to a whole number, so 1234.6 becomes 1,235, and the date format recases the
// month. A text the format cannot read, such as "far" or a day that does not exist, is shown as
// typed, and empty stays empty.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormattedLineEditShows,
    ::testing::Values(ShownCase{"NoFormat", Format::None, "2500", "2500"},
                      ShownCase{"Thousands", Format::Thousands, "2500", "2,500"},
                      ShownCase{"ThousandsRounds", Format::Thousands, "1234.6", "1,235"},
                      ShownCase{"ThousandsOfText", Format::Thousands, "far", "far"},
                      ShownCase{"Date", Format::DayMonthYear, "05-mar-2004", "05-Mar-2004"},
                      ShownCase{"NoSuchDate", Format::DayMonthYear, "31-Feb-2004", "31-Feb-2004"},
                      ShownCase{"Empty", Format::DayMonthYear, "", ""}),
    [](const ::testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.name); });

// Focus changes need a real shown window. The second box exists only so that focus has somewhere
// to move when it leaves the first.
TEST(FormattedLineEdit, FocusShowsWhatWasTypedAndLeavingItIsReported)
{
    QWidget window;
    auto *box = new FormattedLineEdit(&window);
    auto *other = new FormattedLineEdit(&window);
    other->move(0, 40);
    box->setDisplayFormat(Format::Thousands);
    window.show();
    // A widget takes keyboard focus only in the active window, so the test waits for activation
    // and stops if it never comes.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The spy is attached before any focus moves, so it counts exactly the focusLost signals from
    // the steps below.
    QSignalSpy lost(box, &FormattedLineEdit::focusLost);

    box->setFocus(Qt::TabFocusReason);
    // Gaining focus with nothing typed shows an empty text, not a formatted zero.
    EXPECT_EQ(box->text(), "");
    QTest::keyClicks(box, "12000");
    // While the box has the focus it shows the raw digits, with no thousands separator.
    EXPECT_EQ(box->text(), "12000");
    EXPECT_EQ(box->typedText(), "12000");

    // Moving focus to the other box switches the first back to the formatted text. It emits
    // focusLost once, carrying the reason given to setFocus.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), "12,000");
    EXPECT_EQ(box->typedText(), "12000");
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost.at(0).at(0).value<Qt::FocusReason>(), Qt::TabFocusReason);

    // At most 64 characters are kept.
    box->setTypedText(QString(70, '9'));
    EXPECT_EQ(box->typedText().size(), 64);
}
