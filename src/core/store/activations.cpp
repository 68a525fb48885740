// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/activations.h"

#include "core/store/database.h"
#include "core/store/transaction.h"

namespace velk {

void RecordActivation(Database &db, const QString &reference, const QDate &date)
{
    const QString day = date.toString(Qt::ISODate);
    RunInTransaction(db, [&] {
        auto rs = db.OpenRecordset(
            QStringLiteral("select * from activations where reference = ? and date_activated = ?"),
            {reference, day});
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            while (!rs->Eof()) {
                rs->Delete();
                rs->MoveNext();
            }
        }
        rs->AddNew();
        rs->SetField(QStringLiteral("reference"), reference);
        rs->SetField(QStringLiteral("date_activated"), day);
        rs->Update();
        rs->Close();
    });
}

} // namespace velk
