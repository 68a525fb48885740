// SPDX-License-Identifier: GPL-3.0-or-later
// The seasonal bonus test: its periods (both ends in, over the new year),
// the altitude threshold, and empty values as undetermined.
#include "core/store/summitscan.h"

#include <gtest/gtest.h>

using namespace velk;

namespace {

// Builds a rule from day-then-month pairs for start and end. The height defaults to 600, below the
// 700 m altitude the period test uses, so there only the date decides.
BonusRule Rule(int startDay, int startMonth, int endDay, int endMonth, double height = 600)
{
    return BonusRule{height, DayMonth{startDay, startMonth}, DayMonth{endDay, endMonth}};
}

// Gives a readable name for failure messages; any value other than True or False prints as
// Unknown.
const char *Name(Truth t)
{
    return t == Truth::True ? "True" : (t == Truth::False ? "False" : "Unknown");
}

} // namespace

TEST(SeasonalBonusTest, PeriodsIncludeBothEndsAndRunOverTheNewYear)
{
    struct Case {
        BonusRule rule;
        int day, month;
        bool bonus;
    };
    // Start month 12 comes after end month 3, so the period wraps past 31 Dec: 1 Jan and 29 Feb
    // fall inside, while 30 Nov and 16 Mar fall outside.
    const BonusRule winter = Rule(1, 12, 15, 3);   // 1 Dec to 15 Mar
    const BonusRule lateWinter = Rule(15, 11, 15, 3);  // 15 Nov to 15 Mar
    const BonusRule summer = Rule(10, 4, 20, 9);   // 10 Apr to 20 Sep
    // Start equals end, so the period is the single day 1 Jun; 31 May and 2 Jun are outside.
    const BonusRule oneDay = Rule(1, 6, 1, 6);
    const Case cases[] = {
        {winter, 1, 12, true},   {winter, 10, 12, true},  {winter, 31, 12, true},
        {winter, 1, 1, true},    {winter, 29, 2, true},   {winter, 1, 3, true},
        {winter, 15, 3, true},   {winter, 16, 3, false},  {winter, 1, 6, false},
        {winter, 30, 11, false},
        {lateWinter, 5, 12, true},  {lateWinter, 1, 12, true},
        {lateWinter, 20, 12, true},  {lateWinter, 15, 11, true}, {lateWinter, 14, 11, false},
        {lateWinter, 10, 3, true},   {lateWinter, 16, 3, false},
        {summer, 5, 2, false},   {summer, 9, 4, false},   {summer, 10, 4, true},
        {summer, 15, 6, true},   {summer, 20, 9, true},   {summer, 21, 9, false},
        {summer, 31, 12, false},
        {oneDay, 1, 6, true},    {oneDay, 2, 6, false},   {oneDay, 31, 5, false},
    };
    for (const Case &c : cases) {
        // Only Truth::True counts as a bonus, so an Unknown result would fail a true case. Start
        // and end are optionals, dereferenced here only to print the period.
        EXPECT_EQ(SeasonalBonusTest(700, c.rule, c.day, c.month) == Truth::True, c.bonus)
            << c.day << "/" << c.month << " period " << c.rule.start->day << "/"
            << c.rule.start->month << "-" << c.rule.end->day << "/" << c.rule.end->month;
    }
}

TEST(SeasonalBonusTest, AltitudeThresholdAndOption)
{
    const BonusRule rule = Rule(1, 12, 15, 3, 600);
    const QDate inPeriod(2023, 12, 10);
    // The QDate's year plays no part. 10 Dec 2023 lies in the 1 Dec to 15 Mar period, so only the
    // flag and the 600 m threshold decide these three.
    EXPECT_TRUE(SeasonalBonusApplies(true, 600, rule, inPeriod));   // equal height counts
    EXPECT_FALSE(SeasonalBonusApplies(true, 599, rule, inPeriod));
    EXPECT_FALSE(SeasonalBonusApplies(false, 700, rule, inPeriod)); // option off
    EXPECT_FALSE(SeasonalBonusApplies(true, 700, rule, QDate(2023, 3, 16)));
}

TEST(SeasonalBonusTest, EmptyValuesAreUndetermined)
{
    struct Case {
        const char *what;
        std::optional<double> alt;
        BonusRule rule;
        int day, month;
        Truth expected;
    };
    const std::optional<DayMonth> none;
    // An unknown value with every other condition met gives Unknown. One condition known to fail
    // settles the answer as False: a date out of season with no height, or an altitude below the
    // height with no dates.
    const Case cases[] = {
        {"no height", 700, {std::nullopt, DayMonth{1, 12}, DayMonth{15, 3}}, 10, 12, Truth::Unknown},
        {"no altitude", std::nullopt, Rule(1, 12, 15, 3), 10, 12, Truth::Unknown},
        {"no height, out of season", 700, {std::nullopt, DayMonth{1, 12}, DayMonth{15, 3}},
         1, 6, Truth::False},
        // A start or an end missing: no period.
        {"no start", 700, {600.0, none, DayMonth{15, 3}}, 10, 1, Truth::Unknown},
        {"no end", 700, {600.0, DayMonth{15, 11}, none}, 20, 12, Truth::Unknown},
        {"no dates", 700, {600.0, none, none}, 10, 1, Truth::Unknown},
        {"below the height, no dates", 500, {600.0, none, none}, 10, 1, Truth::False},
    };
    for (const Case &c : cases) {
        const Truth got = SeasonalBonusTest(c.alt, c.rule, c.day, c.month);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << Name(got);
        // The flag is on, so SeasonalBonusApplies must be true exactly where the test gives True,
        // and false for both False and Unknown. QDate takes the month before the day.
        EXPECT_EQ(SeasonalBonusApplies(true, c.alt, c.rule, QDate(2023, c.month, c.day)),
                  c.expected == Truth::True)
            << c.what;
    }
}
