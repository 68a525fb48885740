// SPDX-License-Identifier: GPL-3.0-or-later
// An association's seasonal bonus period: the days of the year from its
// start to its end (stored as dates in BONUS_START and BONUS_END) and the
// height a summit needs for the bonus (BONUS_HEIGHT).
#pragma once

#include <QDate>
#include <QStringList>

#include <optional>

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

} // namespace velk
