// SPDX-License-Identifier: GPL-3.0-or-later
// An association's seasonal bonus period: the days of the year from its
// start to its end (stored as dates in BONUS_START and BONUS_END) and the
// height a summit needs for the bonus (BONUS_HEIGHT).
#pragma once

#include "core/geo/datetext.h"
#include "core/store/textset.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

class Database;

struct BonusPeriod {
    QDate start;                 // invalid with `end`: no period
    QDate end;
    std::optional<int> height;   // metres; none: no height rule
};

// Gives each association of `associations` (by code) the same period, in
// one transaction: every one of them changed, or none when the engine
// refuses (DbError thrown). A period without dates clears the three fields.
// Gives the number of association rows changed.
int SetBonusPeriod(Database &db, const QStringList &associations, const BonusPeriod &period);

// The condition (for a WHERE clause over ASSOCIATIONS) of an association
// that has no bonus period: a start or an end missing.
inline constexpr const char *kWithoutBonusPeriod =
    "([BONUS_START] IS NULL OR [BONUS_END] IS NULL)";

// Whether the day `day` of month `month` lies in the period from `start`
// to `end`, both days included. An end before the start runs over the new
// year: 1 December to 15 March holds 10 January and 15 March, not 16 March.
// A start equal to the end is that one day.
bool InBonusPeriod(const DayMonth &start, const DayMonth &end, int day, int month);

// The first and last day of one run of a period.
struct DatedPeriod {
    QDate first;
    QDate last;
};

// The run of the period from `start` to `end` that holds `date` (for 1
// December to 15 March and 10 January 2027: 1 December 2026 to 15 March
// 2027); none when the date is outside the period. A 29 February that a
// year lacks is its 28 February.
std::optional<DatedPeriod> BonusPeriodHolding(const DayMonth &start, const DayMonth &end,
                                              const QDate &date);

// The number of associations that have a summit the list gives bonus points
// (SUMMITS.BONUS_POINTS above 0) but no bonus period: the bonus of those
// summits cannot be given until the user sets one. 0 for a database without
// BONUS_POINTS. Throws DbError when the database fails.
int AssociationsWithoutPeriodCount(Database &db);

// The user's activations in runs of bonus periods, by reference (matched
// byte for byte, as the activated test matches): whether a summit was
// activated already in the run of its period that holds the activation
// date. Each run is read at its first question, once per list; a list has
// a run or two (the periods of the associations), and one whose summits
// have no bonus to earn reads none.
class ActivationsInRuns {
public:
    ActivationsInRuns() = default;
    explicit ActivationsInRuns(Database &db) : m_db(&db) {}

    // Whether `reference` has an activation from `first` to `last` (both
    // yyyy-mm-dd). Throws DbError when the database fails.
    bool within(std::string_view reference, std::string_view first, std::string_view last);

private:
    struct Run {
        std::string first, last;
        TextSet references;
    };
    Database *m_db = nullptr;
    std::vector<Run> m_runs;
};

} // namespace velk
