// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/bonusperiod.h"

#include "core/store/database.h"
#include "core/store/newerfields.h"
#include "core/store/statement.h"
#include "core/store/transaction.h"

#include <QVariant>

#include <algorithm>

namespace velk {

int SetBonusPeriod(Database &db, const QStringList &associations, const BonusPeriod &period)
{
    // A period counts as dated only when both dates are valid. Otherwise all three values are null
    // and clear the fields, and a height given without dates is cleared too.
    const bool dated = period.start.isValid() && period.end.isValid();
    const QVariant start = dated ? QVariant(period.start.toString(Qt::ISODate)) : QVariant();
    const QVariant end = dated ? QVariant(period.end.toString(Qt::ISODate)) : QVariant();
    const QVariant height =
        dated && period.height ? QVariant(qlonglong(*period.height)) : QVariant();
    int changed = 0;
    RunInTransaction(db, [&] {
        // The count restarts at 0 each time the body runs, so it never holds changes from more
        // than one run.
        changed = 0;
        // An empty list, or a code that matches no row, adds nothing to the count.
        for (const QString &code : associations)
            changed += db.Execute(QStringLiteral("UPDATE ASSOCIATIONS SET BONUS_START = ?, "
                                                 "BONUS_END = ?, BONUS_HEIGHT = ? "
                                                 "WHERE ASSOCIATION = ?"),
                                  {start, end, height, code});
    });
    return changed;
}

namespace {

// Puts a day of the year in calendar order within one year: 15 March is 315 and 1 December is
// 1201.
int DayKey(int day, int month) { return month * 100 + day; }

// The day `dm` of `year`; a 29 February of a common year is its 28th.
QDate DayIn(int year, const DayMonth &dm)
{
    // The first of the month is used only for the month's length. A 29 February asked for in a
    // common year becomes the 28th.
    const QDate first(year, dm.month, 1);
    return QDate(year, dm.month, std::min(dm.day, first.daysInMonth()));
}

} // namespace

bool InBonusPeriod(const DayMonth &start, const DayMonth &end, int day, int month)
{
    const int s = DayKey(start.day, start.month);
    const int e = DayKey(end.day, end.month);
    const int d = DayKey(day, month);
    // For 1 December to 15 March, s is 1201 and e is 315, so the period wraps. 10 January (110)
    // passes d <= e and lies inside; 16 March (316) passes neither test and lies outside.
    return s <= e ? (s <= d && d <= e) : (d >= s || d <= e);
}

std::optional<DatedPeriod> BonusPeriodHolding(const DayMonth &start, const DayMonth &end,
                                              const QDate &date)
{
    if (!date.isValid() || !InBonusPeriod(start, end, date.day(), date.month()))
        return std::nullopt;
    const int year = date.year();
    // When a wrapping period holds the date, its run began this year if the date is on or after
    // the start. Otherwise it began the year before.
    const bool wraps = DayKey(start.day, start.month) > DayKey(end.day, end.month);
    const bool afterStart = DayKey(date.day(), date.month()) >= DayKey(start.day, start.month);
    if (!wraps)
        return DatedPeriod{DayIn(year, start), DayIn(year, end)};
    if (afterStart)
        return DatedPeriod{DayIn(year, start), DayIn(year + 1, end)};
    // For 10 January 2027, 110 is before 1201, so the run is 1 December 2026 to 15 March 2027.
    return DatedPeriod{DayIn(year - 1, start), DayIn(year, end)};
}

int AssociationsWithoutPeriodCount(Database &db)
{
    // The query below names SUMMITS.BONUS_POINTS, so it could not be prepared on a database
    // without that column.
    if (!HasField(db, "SUMMITS", kBonusPointsField))
        return 0;
    Statement st(db, QStringLiteral("SELECT COUNT(*) FROM ASSOCIATIONS WHERE %1 AND EXISTS"
                                    " (SELECT 1 FROM SUMMITS WHERE SUMMITS.ASSOCIATION ="
                                    " ASSOCIATIONS.ASSOCIATION AND SUMMITS.BONUS_POINTS > 0)")
                         .arg(QLatin1String(kWithoutBonusPeriod)));
    // COUNT(*) gives a row even when nothing matches; 0 is only a fallback.
    return st.step() ? int(st.int64(0)) : 0;
}

bool ActivationsInRuns::within(std::string_view reference, std::string_view first,
                               std::string_view last)
{
    // A default-built object has no database and answers false for every reference.
    if (!m_db)
        return false;
    // Runs are kept by their exact first and last strings. The same bounds asked again are
    // answered from memory, and new bounds read a new run.
    auto run = std::find_if(m_runs.begin(), m_runs.end(),
                            [&](const Run &r) { return r.first == first && r.last == last; });
    if (run == m_runs.end()) {
        Run read{std::string(first), std::string(last), {}};
        // Dates are stored as yyyy-mm-dd: the run is a text range (a time
        // after the date still falls in its day).
        Statement st(*m_db, "SELECT REFERENCE FROM ACTIVATIONS WHERE DATE_ACTIVATED >= ?"
                            " AND substr(DATE_ACTIVATED, 1, 10) <= ?");
        st.bind(1, first);
        st.bind(2, last);
        // REFERENCE values that are not text, such as nulls or numbers, never enter the set.
        while (st.step())
            if (st.type(0) == SQLITE_TEXT)
                read.references.insert(*st.text(0));
        m_runs.push_back(std::move(read));
        // The run just read is the last one in the vector.
        run = m_runs.end() - 1;
    }
    return run->references.contains(reference);
}

} // namespace velk
