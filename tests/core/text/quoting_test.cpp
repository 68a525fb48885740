// SPDX-License-Identifier: GPL-3.0-or-later
// Values quoted in messages: what would act on a terminal or a text box is
// shown as a code, and a long value is cut.
#include "core/text/quoting.h"

#include <gtest/gtest.h>

using namespace velk;

namespace {

// Each case pairs an input with the exact text Quoted must return, quotes included; `name` becomes
// the suffix of the test's name.
struct QuoteCase {
    const char *name;
    QString value;
    QString quoted;
};

class Quoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(Quoting, ShowsEveryCharacterHarmlessly)
{
    EXPECT_EQ(Quoted(GetParam().value), GetParam().quoted);
}

// kLong has exactly kMaxShownCharacters characters, so it is the longest value shown whole, and
// one more character is enough to make Quoted cut it.
const QString kLong = QString(kMaxShownCharacters, QLatin1Char('A'));

// Control characters come out as \x and two hex digits, and a direction override or a lone
// surrogate as U+ and four digits, while accented and astral characters stay. The cut counts input
// characters, so kMaxShownCharacters escape characters still show as kMaxShownCharacters escapes,
// four output characters each, before the "...".
const QuoteCase kQuoteCases[] = {
    {"plain", "Scafell Pike", "'Scafell Pike'"},
    {"markers_stay", "%1 %2 %% %L1", "'%1 %2 %% %L1'"},
    {"empty", "", "''"},
    // Clear the screen, set the title, ring the bell.
    {"terminal_commands", "\x1b[2J\x1b]0;owned\x07", "'\\x1b[2J\\x1b]0;owned\\x07'"},
    {"tab_line_ends_and_delete", "a\tb\r\nc\x7f", "'a\\x09b\\x0d\\x0ac\\x7f'"},
    {"c1_control", QStringLiteral("a\u009bb"), "'a\\x9bb'"},
    {"direction_override", QStringLiteral("abc\u202Efdp.exe"), "'abcU+202Efdp.exe'"},
    {"accents_and_astral_kept", QStringLiteral("Moel \u0175 \U0001F3D4"),
     QStringLiteral("'Moel \u0175 \U0001F3D4'")},
    {"lone_surrogate", QString(QChar(0xD800)), "'U+D800'"},
    {"longest_shown_whole", kLong, "'" + kLong + "'"},
    {"longer_cut", kLong + "B", "'" + kLong + "...'"},
    {"cut_counts_characters_not_escapes", QString(kMaxShownCharacters + 5, QChar(0x1b)),
     "'" + QStringLiteral("\\x1b").repeated(kMaxShownCharacters) + "...'"},
};

INSTANTIATE_TEST_SUITE_P(Text, Quoting, ::testing::ValuesIn(kQuoteCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ShownPath escapes like Quoted but adds no quotes and keeps a 200-character folder name whole;
// QuotedPath adds the quotes.
TEST(Quoting, PathsAreShownLongerAndWithoutQuotes)
{
    const QString path = QStringLiteral("/home/user/") + QString(200, QLatin1Char('d'))
                         + QStringLiteral("/list\x1b.csv");
    EXPECT_EQ(ShownPath(path), QStringLiteral("/home/user/") + QString(200, QLatin1Char('d'))
                                   + QStringLiteral("/list\\x1b.csv"));
    EXPECT_EQ(QuotedPath(QStringLiteral("a b")), QStringLiteral("'a b'"));
}

} // namespace
