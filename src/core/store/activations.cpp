// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/activations.h"

#include "core/store/database.h"

namespace velk {

void RecordActivation(Database &db, const QString &reference, const QDate &date)
{
    const QString day = date.toString(Qt::ISODate);
    try {
        db.CheckBeforeWriting();
        db.BeginTransaction();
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
        db.Commit();
    } catch (const DbError &) {
        try {
            if (db.inTransaction())
                db.Rollback();
        } catch (const DbError &) {
        }
        throw;
    }
}

} // namespace velk
