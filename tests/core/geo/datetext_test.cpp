// SPDX-License-Identifier: GPL-3.0-or-later
// Date text and locale-aware number texts.
#include "core/geo/geo.h"
#include "support/locale_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using velk::test::LocaleGuard;

// --- ParseDmyDate ----------------------------------------------------------

struct DateCase
{
    const char *text;
    // Year 0 can mark the refusals, because year 0 is itself refused ("05-Jan-0000") while small
    // years such as 50 are read.
    int year; // 0: the zero date
    int month;
    int day;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class ParseDmyDateKnown : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(ParseDmyDateKnown, GivesDateOrZeroDate)
{
    const DateCase &c = GetParam();
    const QDate date = velk::ParseDmyDate(QString::fromUtf8(c.text));
    if (c.year == 0) {
        EXPECT_TRUE(date.isNull()) << date.toString(Qt::ISODate).toStdString();
    } else {
        EXPECT_EQ(date, QDate(c.year, c.month, c.day));
    }
}

// Month names are read in any letter case. The day must have two digits, the year four, and the
// separators must be '-' with no blanks around. 4005 and 0000 are refused while 3999 and 0050 are
// read. Leap days follow the Gregorian rule: 2000 and 2004 have one, 1900, 2005 and 2100 do not.
const DateCase kDateCases[] = {
    {"05-Jan-2005", 2005, 1, 5},
    {"05-jan-2005", 2005, 1, 5},
    {"05-JAN-2005", 2005, 1, 5},
    {"05-jAn-2005", 2005, 1, 5},
    {"31-Mar-2005", 2005, 3, 31},
    {"31-Apr-2005", 0, 0, 0},
    {"30-Apr-2005", 2005, 4, 30},
    {"31-Jun-2005", 0, 0, 0},
    {"31-Sep-2005", 0, 0, 0},
    {"31-Nov-2005", 0, 0, 0},
    {"31-Dec-2005", 2005, 12, 31},
    {"28-Feb-2005", 2005, 2, 28},
    {"29-Feb-2004", 2004, 2, 29},
    {"29-Feb-2000", 2000, 2, 29},
    {"29-Feb-2005", 0, 0, 0},
    {"30-Feb-2004", 0, 0, 0},
    {"32-Jan-2005", 0, 0, 0},
    {"39-Jan-2005", 0, 0, 0},
    {"00-Jan-2005", 0, 0, 0},
    {"40-Jan-2005", 0, 0, 0},
    {"5-Jan-2005", 0, 0, 0},
    {" 5-Jan-2005", 0, 0, 0},
    {"05-Jax-2005", 0, 0, 0},
    {"05-Ja-2005", 0, 0, 0},
    {"05-Jan-05", 0, 0, 0},
    {"05-Jan-4005", 0, 0, 0},
    {"05-Jan-0000", 0, 0, 0},
    {"05-Jan-3999", 3999, 1, 5},
    {"05-Jan-0050", 50, 1, 5},
    {"", 0, 0, 0},
    {"05-Jan-", 0, 0, 0},
    {"05", 0, 0, 0},
    // The platform conversion would refuse these; so does the parser.
    {"29-Feb-1900", 0, 0, 0},
    {"29-Feb-2100", 0, 0, 0},
    {"05/Jan/2005", 0, 0, 0},
    {"05 Jan 2005", 0, 0, 0},
    {"05-Jan-2005x", 0, 0, 0},
    {"05-Jan-2005 ", 0, 0, 0},
    {"05-\xC5\xBF" "ep-2005", 0, 0, 0}, // long s folds to S in Unicode, not here
};

INSTANTIATE_TEST_SUITE_P(KnownValues, ParseDmyDateKnown, ::testing::ValuesIn(kDateCases));

// --- FormatDmy / FormatDmyTime ---------------------------------------------

class DateFormat : public ::testing::Test
{
protected:
    // Month names must stay English whatever the locale.
    LocaleGuard locale_{velk::test::German()};
};

TEST_F(DateFormat, DayMonthYear)
{
    EXPECT_EQ(velk::FormatDmy(QDate(2005, 1, 5)), QStringLiteral("05-Jan-2005"));
    EXPECT_EQ(velk::FormatDmy(QDate(2024, 12, 31)), QStringLiteral("31-Dec-2024"));
    EXPECT_EQ(velk::FormatDmy(QDate(2005, 5, 1)), QStringLiteral("01-May-2005"));
    // Year 50 is padded to four digits, which ParseDmyDate needs in order to read it back.
    EXPECT_EQ(velk::FormatDmy(QDate(50, 10, 9)), QStringLiteral("09-Oct-0050"));
    // A null date gives an empty text, not a placeholder.
    EXPECT_EQ(velk::FormatDmy(QDate()), QString());
}

TEST_F(DateFormat, EveryMonthRoundTrips)
{
    for (int month = 1; month <= 12; ++month) {
        // Day 28 exists in every month, February included, so all twelve month names are covered.
        const QDate date(2004, month, 28);
        EXPECT_EQ(velk::ParseDmyDate(velk::FormatDmy(date)), date) << month;
    }
}

TEST_F(DateFormat, DateAndTime)
{
    // Two blanks separate the date from the time, which uses 24-hour clock fields of two digits
    // each.
    EXPECT_EQ(velk::FormatDmyTime(QDateTime(QDate(2005, 3, 7), QTime(9, 4, 5))),
              QStringLiteral("07-Mar-2005  09:04:05"));
    EXPECT_EQ(velk::FormatDmyTime(QDateTime(QDate(2005, 3, 7), QTime(23, 59, 59))),
              QStringLiteral("07-Mar-2005  23:59:59"));
    EXPECT_EQ(velk::FormatDmyTime(QDateTime()), QString());
}

// --- ParseDateText and stored dates ---------------------------------------

TEST(ParseDateText, ReadsTheThreeFormsAndRefusesOthers)
{
    // Three forms are read: DD-Mon-YYYY, DD/MM/YYYY with the day first, and YYYY-MM-DD. Unlike
    // ParseDmyDate, blanks around the text are accepted, as " 31/12/1999 " shows. Impossible days
    // and months give a null date.
    const std::pair<const char *, QDate> cases[] = {
        {"05-Jan-2005", QDate(2005, 1, 5)},  {"05-jAN-2005", QDate(2005, 1, 5)},
        {"05/01/2005", QDate(2005, 1, 5)},   {"2005-01-05", QDate(2005, 1, 5)},
        {"29-Feb-2004", QDate(2004, 2, 29)}, {" 31/12/1999 ", QDate(1999, 12, 31)},
        {"31-Feb-2004", QDate()},            {"29-Feb-2005", QDate()},
        {"05-Jax-2005", QDate()},            {"2005-02-30", QDate()},
        {"13/13/2005", QDate()},             {"05-Jan-05", QDate()},
        {"abc", QDate()},                    {"", QDate()},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ(velk::ParseDateText(QString::fromLatin1(text)), date) << text;
}

TEST(DayMonthOfIsoDate, StoredDatesGiveDayAndMonth)
{
    struct Case {
        const char *text;
        bool valid;
        int day, month;
    };
    // Only zero-padded YYYY-MM-DD is accepted: "2004-3-15" and the DD-Mon-YYYY form are refused,
    // and 1899-12-30 is read like any other date.
    const Case cases[] = {
        {"2004-03-15", true, 15, 3}, {"1899-12-30", true, 30, 12}, {"2004-13-01", false, 0, 0},
        {"15-Mar-2004", false, 0, 0}, {"", false, 0, 0},          {"2004-3-15", false, 0, 0},
    };
    for (const Case &c : cases) {
        const auto dm = velk::DayMonthOfIsoDate(c.text);
        // ASSERT stops before `dm` would be dereferenced when its presence is wrong.
        ASSERT_EQ(dm.has_value(), c.valid) << c.text;
        if (dm) {
            EXPECT_EQ(dm->day, c.day) << c.text;
            EXPECT_EQ(dm->month, c.month) << c.text;
        }
    }
}

// --- FormatFixed -----------------------------------------------------------

struct FixedCase
{
    double value;
    int decimals;
    const char *english;
    const char *german;
};

void PrintTo(const FixedCase &c, std::ostream *os)
{
    *os << c.value << " with " << c.decimals << " decimals";
}

class FormatFixedKnown : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(FormatFixedKnown, InEnglishAndGerman)
{
    const FixedCase &c = GetParam();
    // The buffer form, as lists make their texts, gives the same bytes.
    auto toBuffer = [&c] {
        char buffer[velk::kFixedTextBytes];
        return std::string(buffer, velk::FormatFixedTo(buffer, c.value, c.decimals,
                                                       velk::DecimalPointUtf8()));
    };
    {
        LocaleGuard locale(velk::test::English());
        EXPECT_EQ(velk::FormatFixed(c.value, c.decimals), QString::fromUtf8(c.english));
        EXPECT_EQ(toBuffer(), c.english);
    }
    {
        LocaleGuard locale(velk::test::German());
        EXPECT_EQ(velk::FormatFixed(c.value, c.decimals), QString::fromUtf8(c.german));
        EXPECT_EQ(toBuffer(), c.german);
    }
}

const double kInf = std::numeric_limits<double>::infinity();

// Exact binary halves such as 0.0625, 2.5 and 0.25 round away from zero, while 0.35 rounds down
// because its stored value lies below the half. -0.0004 and -0.0 print without a minus sign, 1e20
// prints every digit with no exponent, and infinities print as the infinity sign.
const FixedCase kFixedCases[] = {
    {0, 3, "0.000", "0,000"},
    {0.5, 3, "0.500", "0,500"},
    {12.3456, 3, "12.346", "12,346"},
    {0.0005, 3, "0.001", "0,001"},
    {0.0625, 3, "0.063", "0,063"},   // exact tie: away from zero
    {-0.0625, 3, "-0.063", "-0,063"},
    {2.5, 0, "3", "3"},
    {0.25, 1, "0.3", "0,3"},
    {-0.25, 1, "-0.3", "-0,3"},
    {0.35, 1, "0.3", "0,3"},         // 0.35 is stored just below .35
    {123456.789, 3, "123456.789", "123456,789"}, // no thousands separator
    {0.3106940905983968, 7, "0.3106941", "0,3106941"},
    {1.0 / 3.0, 7, "0.3333333", "0,3333333"},
    {-1.25, 3, "-1.250", "-1,250"},
    {-0.0004, 3, "0.000", "0,000"},  // no negative zero
    {-0.0, 1, "0.0", "0,0"},
    {359.96, 1, "360.0", "360,0"},
    {1e20, 1, "100000000000000000000.0", "100000000000000000000,0"},
    {kInf, 3, "\u221E", "\u221E"},
    {-kInf, 3, "-\u221E", "-\u221E"},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, FormatFixedKnown, ::testing::ValuesIn(kFixedCases));

// The exact decimal value of a double (the C library prints every digit),
// rounded to `decimals` places with exact halves away from zero and without
// a negative zero: what FormatFixed promises, worked out independently.
std::string ExactlyRounded(double value, int decimals)
{
    // Every finite double's exact decimal expansion has at most 1074 fractional digits, so
    // "%.1100f" prints it in full. At most 309 integer digits plus the point and 1100 decimals
    // still fit in 1500 bytes. The sign is dropped here and added back at the end.
    std::vector<char> buffer(1500);
    std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(value));
    std::string digits(buffer.data());
    const size_t point = digits.find('.');
    // `kept` holds the integer digits and the first `decimals` fractional digits with no point;
    // for 12.3456 with 3 decimals it is "12345" and `rest` starts with "6", so the result becomes
    // "12346".
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, size_t(decimals));
    const std::string rest = digits.substr(point + 1 + size_t(decimals));
    // The expansion is exact, so a first digit of 5 or more means at least half; an exact tie, a 5
    // followed only by zeros, also goes up.
    if (!rest.empty() && rest[0] >= '5') {  // at least half: up, ties too
        size_t i = kept.size();
        // The carry turns trailing nines into zeros; when every digit was a nine a 1 is put in
        // front, so "999" with 1 decimal becomes "1000", printed as "100.0".
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    // The last `decimals` digits become the fraction; with 0 decimals no point is written.
    std::string text = kept.substr(0, kept.size() - size_t(decimals));
    if (decimals > 0)
        text += "." + kept.substr(kept.size() - size_t(decimals));
    // A result made only of zeros gets no minus sign, so -0.0004 with 3 decimals gives "0.000".
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + text;
}

TEST(FormatFixedRounding, AgreesWithTheExactValueOverManyValues)
{
    // Random mantissas over many magnitudes, and exact halves (k / 2^j),
    // each with every number of decimals, in the range the lists use
    // (|value| * 10^decimals below 2^52).
    LocaleGuard locale(velk::test::English());
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20240601);
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(1, 10)(random);
        // Exponents run from -12 to 11, so the magnitudes span about 24 powers of ten.
        const int exponent = int(random() % 24) - 12;
        values.push_back((i % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
    }
    // k is odd and ldexp scales it exactly, so k / 2^j has exactly j fractional decimal digits
    // ending in 5. Rounding it to j - 1 decimals is therefore a true tie; for example 1 / 2^4 =
    // 0.0625 at 3 decimals must give 0.063.
    for (int k = 1; k < 400; k += 2)
        for (int j = 1; j <= 12; ++j)
            values.push_back((k % 4 == 1 ? 1 : -1) * std::ldexp(double(k), -j));
    // The smallest subnormal and a tiny negative both round to zero; the negative one must print
    // without a minus sign.
    values.push_back(5e-324);
    values.push_back(-1e-300);
    int checked = 0;
    for (const double value : values) {
        for (int decimals = 0; decimals <= 17; ++decimals) {
            // The skip keeps |value| * 10^decimals under 4e15, inside the 2^52 range (about
            // 4.5e15) that the lists use.
            if (std::fabs(value) * std::pow(10.0, decimals) >= 4e15)
                continue;
            char buffer[velk::kFixedTextBytes];
            const std::string text(buffer, velk::FormatFixedTo(buffer, value, decimals, "."));
            ASSERT_EQ(text, ExactlyRounded(value, decimals))
                << std::hexfloat << value << " with " << decimals << " decimals";
            ++checked;
        }
    }
    // This guards against the skip above dropping most of the value and decimals pairs, which
    // would leave the test checking little.
    EXPECT_GT(checked, 30000);
}

// --- FormatThousands -------------------------------------------------------

struct ThousandsCase
{
    double value;
    const char *english;
    const char *german;
};

void PrintTo(const ThousandsCase &c, std::ostream *os)
{
    *os << c.value;
}

class FormatThousandsKnown : public ::testing::TestWithParam<ThousandsCase>
{
};

TEST_P(FormatThousandsKnown, InEnglishAndGerman)
{
    const ThousandsCase &c = GetParam();
    {
        LocaleGuard locale(velk::test::English());
        EXPECT_EQ(velk::FormatThousands(c.value), QString::fromUtf8(c.english));
    }
    {
        LocaleGuard locale(velk::test::German());
        EXPECT_EQ(velk::FormatThousands(c.value), QString::fromUtf8(c.german));
    }
}

// Values round to whole numbers with halves away from zero (999.5 gives 1,000, -1234.5 gives
// -1,235), -0.4 loses its minus sign, and groups of three use the locale's separator.
const ThousandsCase kThousandsCases[] = {
    {0, "0", "0"},
    {999, "999", "999"},
    {1000, "1,000", "1.000"},
    {999.5, "1,000", "1.000"},
    {1234567, "1,234,567", "1.234.567"},
    {123456.4, "123,456", "123.456"},
    {-1234.5, "-1,235", "-1.235"},
    {-0.4, "0", "0"},
    {32767, "32,767", "32.767"},
    {kInf, "\u221E", "\u221E"},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, FormatThousandsKnown, ::testing::ValuesIn(kThousandsCases));

// --- ParseLocaleNumber -----------------------------------------------------

struct ParseCase
{
    const char *text;
    bool ok;
    double value;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class ParseEnglishNumber : public ::testing::TestWithParam<ParseCase>
{
protected:
    LocaleGuard locale_{velk::test::English()};
};

TEST_P(ParseEnglishNumber, ReadsByLocaleRules)
{
    const ParseCase &c = GetParam();
    // `ok` starts as the opposite of the expected result, so the check shows ParseLocaleNumber set
    // it either way.
    bool ok = !c.ok;
    const double value = velk::ParseLocaleNumber(QString::fromUtf8(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
        EXPECT_DOUBLE_EQ(value, c.value);
    } else {
        // A refused text gives 0 as well as a false `ok`.
        EXPECT_EQ(value, 0);
    }
}

// English group separators and blanks around the number are accepted; trailing letters, inf and
// nan are refused.
const ParseCase kEnglishCases[] = {
    {"1,000", true, 1000},
    {"1000", true, 1000},
    {"12.5", true, 12.5},
    {" 25 ", true, 25},
    {"-3", true, -3},
    {"1,234,567.5", true, 1234567.5},
    {"abc", false, 0},
    {"", false, 0},
    {"12abc", false, 0},
    {"inf", false, 0},
    {"nan", false, 0},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, ParseEnglishNumber, ::testing::ValuesIn(kEnglishCases));

TEST(ParseLocaleNumber, GermanUsesCommaForDecimals)
{
    LocaleGuard locale(velk::test::German());
    bool ok = false;
    EXPECT_DOUBLE_EQ(velk::ParseLocaleNumber(QStringLiteral("12,5"), &ok), 12.5);
    EXPECT_TRUE(ok);
    // Under German rules the dot is the thousands separator, so "1.000" reads as 1000.
    EXPECT_DOUBLE_EQ(velk::ParseLocaleNumber(QStringLiteral("1.000"), &ok), 1000);
    EXPECT_TRUE(ok);
}

TEST(ParseLocaleNumber, OkMayBeOmitted)
{
    LocaleGuard locale(velk::test::English());
    // A null `ok` pointer is accepted, and the value is still returned.
    EXPECT_EQ(velk::ParseLocaleNumber(QStringLiteral("abc"), nullptr), 0);
    EXPECT_EQ(velk::ParseLocaleNumber(QStringLiteral("7"), nullptr), 7);
}

// --- NumberOfText ----------------------------------------------------------

// A number as a program writes it reads the same in any locale.
TEST(NumberOfText, ReadsOnePlainFiniteNumberWithBlanksAround)
{
    // The German locale shows that NumberOfText ignores it: "1,5" is refused even though German
    // uses the comma for decimals. Blanks around the number are allowed but a tab is not,
    // exponents are read, and 1e400, which overflows a double, is refused like inf and nan.
    LocaleGuard locale(velk::test::German());
    const struct {
        const char *text;
        std::optional<double> number;
    } cases[] = {
        {"51.5", 51.5},     {"  -3.25 ", -3.25}, {"1e3", 1000},        {"0", 0},
        {"", std::nullopt}, {"  ", std::nullopt}, {"1,5", std::nullopt}, {"12 m", std::nullopt},
        {"\t7", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(velk::NumberOfText(c.text), c.number) << '"' << c.text << '"';
}

} // namespace
