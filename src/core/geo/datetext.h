// SPDX-License-Identifier: GPL-3.0-or-later
// Date texts: every form a date is read in (typed into the date box, given
// by a summit list or a record set, stored in the database) and the
// "dd-mmm-yyyy" form dates are shown in. Month names are English whatever
// the locale. Each reader keeps the rules of the callers that use it, so
// they differ on purpose; pick the one whose rules the text follows.
//
// Every function here is pure.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace velk {

// ---------------------------------------------------------------------------
// Reading

// The date box: "dd-mmm-yyyy" exactly, two-digit day 01..31, three-letter
// English month abbreviation in any letter case, four-digit year 0001..3999,
// e.g. "05-Jan-2005". Day limits per month are checked; 29 February needs a
// leap year. Any other text gives the zero date, an invalid (null) QDate.
QDate ParseDmyDate(const QString &text);

// A list's or a record set's date, blanks around it allowed: "d-mmm-yyyy"
// (English month in any letter case), "d/m/yyyy" or "yyyy-m-d", with one or
// two digits for the day and the month. An invalid QDate when the text has
// none of these forms or names a day that does not exist.
QDate ParseDateText(const QString &text);

// A stored date as Qt reads an ISO date: four digits of year, two of month
// and two of day at characters 1-4, 6-7 and 9-10; whatever follows (a time)
// is not read. An invalid QDate otherwise.
QDate ParseIsoDate(const QString &text);

// The day and month of a date, without its year.
struct DayMonth {
    int day = 0;
    int month = 0;
};

// The day and month of a stored "yyyy-mm-dd" text (a time may follow);
// month 1..12 and day 1..31 are checked, not the day's month. nullopt for
// anything else.
std::optional<DayMonth> DayMonthOfIsoDate(std::string_view text);

// ---------------------------------------------------------------------------
// Writing

// "dd-mmm-yyyy" with the English month abbreviation whatever the locale,
// e.g. "05-Jan-2005". A null or invalid date gives "".
QString FormatDmy(const QDate &date);

// "dd-mmm-yyyy  hh:mm:ss" (two blanks, 24-hour clock), English month.
// An invalid date-time gives "".
QString FormatDmyTime(const QDateTime &dt);

} // namespace velk
