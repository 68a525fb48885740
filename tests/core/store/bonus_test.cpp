// SPDX-License-Identifier: GPL-3.0-or-later
// The seasonal bonus test: its periods as written (not a plain "between"),
// the altitude threshold, and empty values as undetermined.
#include "core/store/summitscan.h"

#include <gtest/gtest.h>

using namespace velk;

namespace {

BonusRule Rule(int startDay, int startMonth, int endDay, int endMonth, double height = 600)
{
    return BonusRule{height, DayMonth{startDay, startMonth}, DayMonth{endDay, endMonth}};
}

const char *Name(Truth t)
{
    return t == Truth::True ? "True" : (t == Truth::False ? "False" : "Unknown");
}

} // namespace

TEST(SeasonalBonusTest, PeriodsAsWritten)
{
    struct Case {
        BonusRule rule;
        int day, month;
        bool bonus;
    };
    const BonusRule winter = Rule(1, 12, 15, 3);   // 1 Dec to 15 Mar
    const BonusRule lateWinter = Rule(15, 11, 15, 3);  // 15 Nov to 15 Mar
    const BonusRule summer = Rule(1, 6, 31, 8);    // 1 Jun to 31 Aug: the whole year
    const Case cases[] = {
        {winter, 1, 12, true},   {winter, 10, 12, true},  {winter, 31, 12, true},
        {winter, 1, 1, true},    {winter, 29, 2, true},   {winter, 1, 3, true},
        {winter, 15, 3, true},   {winter, 16, 3, false},  {winter, 1, 6, false},
        {winter, 30, 11, false},
        {lateWinter, 5, 12, false},  // 5 < 15 and December is not before March
        {lateWinter, 20, 12, true},  {lateWinter, 15, 11, true}, {lateWinter, 14, 11, false},
        {lateWinter, 10, 3, true},   {lateWinter, 16, 3, false},
        {summer, 1, 1, true},    {summer, 31, 8, true},   {summer, 1, 9, true},
        {summer, 31, 12, true},  {summer, 15, 5, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SeasonalBonusTest(700, c.rule, c.day, c.month) == Truth::True, c.bonus)
            << c.day << "/" << c.month << " period " << c.rule.start->day << "/"
            << c.rule.start->month << "-" << c.rule.end->day << "/" << c.rule.end->month;
    }
}

TEST(SeasonalBonusTest, AltitudeThresholdAndOption)
{
    const BonusRule rule = Rule(1, 12, 15, 3, 600);
    const QDate inPeriod(2023, 12, 10);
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
    const Case cases[] = {
        {"no height", 700, {std::nullopt, DayMonth{1, 12}, DayMonth{15, 3}}, 10, 12, Truth::Unknown},
        {"no altitude", std::nullopt, Rule(1, 12, 15, 3), 10, 12, Truth::Unknown},
        {"no height, out of season", 700, {std::nullopt, DayMonth{1, 12}, DayMonth{15, 3}},
         1, 6, Truth::False},
        // An empty start only removes the clause that uses it.
        {"no start, end clauses pass", 700, {600.0, none, DayMonth{15, 3}}, 10, 1, Truth::True},
        {"no start, end clauses fail", 700, {600.0, none, DayMonth{15, 3}}, 20, 12, Truth::Unknown},
        {"no end, start clause passes", 700, {600.0, DayMonth{15, 11}, none}, 20, 12, Truth::True},
        {"no end, start clause fails", 700, {600.0, DayMonth{15, 11}, none}, 10, 1, Truth::Unknown},
        {"no dates", 700, {600.0, none, none}, 10, 1, Truth::Unknown},
        {"below the height, no dates", 500, {600.0, none, none}, 10, 1, Truth::False},
        // The zero date (30 December) of a missing association row: every
        // day passes the date part.
        {"zero dates, height 0", 0, {0.0, DayMonth{30, 12}, DayMonth{30, 12}}, 31, 12, Truth::True},
        {"zero dates, height 0, June", 0, {0.0, DayMonth{30, 12}, DayMonth{30, 12}}, 1, 6, Truth::True},
    };
    for (const Case &c : cases) {
        const Truth got = SeasonalBonusTest(c.alt, c.rule, c.day, c.month);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << Name(got);
        EXPECT_EQ(SeasonalBonusApplies(true, c.alt, c.rule, QDate(2023, c.month, c.day)),
                  c.expected == Truth::True)
            << c.what;
    }
}
