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
    const bool dated = period.start.isValid() && period.end.isValid();
    const QVariant start = dated ? QVariant(period.start.toString(Qt::ISODate)) : QVariant();
    const QVariant end = dated ? QVariant(period.end.toString(Qt::ISODate)) : QVariant();
    const QVariant height =
        dated && period.height ? QVariant(qlonglong(*period.height)) : QVariant();
    int changed = 0;
    RunInTransaction(db, [&] {
        changed = 0;
        for (const QString &code : associations)
            changed += db.Execute(QStringLiteral("UPDATE ASSOCIATIONS SET BONUS_START = ?, "
                                                 "BONUS_END = ?, BONUS_HEIGHT = ? "
                                                 "WHERE ASSOCIATION = ?"),
                                  {start, end, height, code});
    });
    return changed;
}

namespace {

int DayKey(int day, int month) { return month * 100 + day; }

// The day `dm` of `year`; a 29 February of a common year is its 28th.
QDate DayIn(int year, const DayMonth &dm)
{
    const QDate first(year, dm.month, 1);
    return QDate(year, dm.month, std::min(dm.day, first.daysInMonth()));
}

} // namespace

bool InBonusPeriod(const DayMonth &start, const DayMonth &end, int day, int month)
{
    const int s = DayKey(start.day, start.month);
    const int e = DayKey(end.day, end.month);
    const int d = DayKey(day, month);
    return s <= e ? (s <= d && d <= e) : (d >= s || d <= e);
}

std::optional<DatedPeriod> BonusPeriodHolding(const DayMonth &start, const DayMonth &end,
                                              const QDate &date)
{
    if (!date.isValid() || !InBonusPeriod(start, end, date.day(), date.month()))
        return std::nullopt;
    const int year = date.year();
    const bool wraps = DayKey(start.day, start.month) > DayKey(end.day, end.month);
    const bool afterStart = DayKey(date.day(), date.month()) >= DayKey(start.day, start.month);
    if (!wraps)
        return DatedPeriod{DayIn(year, start), DayIn(year, end)};
    if (afterStart)
        return DatedPeriod{DayIn(year, start), DayIn(year + 1, end)};
    return DatedPeriod{DayIn(year - 1, start), DayIn(year, end)};
}

int AssociationsWithoutPeriodCount(Database &db)
{
    if (!HasField(db, "SUMMITS", kBonusPointsField))
        return 0;
    Statement st(db, QStringLiteral("SELECT COUNT(*) FROM ASSOCIATIONS WHERE %1 AND EXISTS"
                                    " (SELECT 1 FROM SUMMITS WHERE SUMMITS.ASSOCIATION ="
                                    " ASSOCIATIONS.ASSOCIATION AND SUMMITS.BONUS_POINTS > 0)")
                         .arg(QLatin1String(kWithoutBonusPeriod)));
    return st.step() ? int(st.int64(0)) : 0;
}

ActivationsNear::ActivationsNear(Database &db, const QDate &date)
{
    if (!date.isValid())
        return;
    Statement st(db, "SELECT REFERENCE, DATE_ACTIVATED FROM ACTIVATIONS"
                     " WHERE DATE_ACTIVATED >= ? AND DATE_ACTIVATED <= ?");
    st.bind(1, date.addDays(-367).toString(Qt::ISODate));
    st.bind(2, date.addDays(367).toString(Qt::ISODate));
    while (st.step()) {
        if (st.type(0) != SQLITE_TEXT || st.type(1) != SQLITE_TEXT)
            continue;
        const std::string_view reference = *st.text(0);
        const std::string_view day = *st.text(1);
        m_dates[std::string(reference)].emplace_back(day.substr(0, 10));
    }
}

bool ActivationsNear::within(std::string_view reference, const DatedPeriod &period) const
{
    const auto it = m_dates.find(std::string(reference));
    if (it == m_dates.end())
        return false;
    const std::string first = period.first.toString(Qt::ISODate).toStdString();
    const std::string last = period.last.toString(Qt::ISODate).toStdString();
    for (const std::string &day : it->second)
        if (first <= day && day <= last)
            return true;
    return false;
}

} // namespace velk
