// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/bonusperiod.h"

#include "core/store/database.h"
#include "core/store/transaction.h"

#include <QVariant>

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

} // namespace velk
