// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/activations.h"

#include "core/store/database.h"
#include "core/store/statement.h"
#include "core/store/transaction.h"

namespace velk {

// The date is stored as yyyy-mm-dd text, so the lookup and the new row use the same form and match
// one another byte for byte.
void RecordActivation(Database &db, const QString &reference, const QDate &date)
{
    const QString day = date.toString(Qt::ISODate);
    RunInTransaction(db, [&] {
        auto rs = db.OpenRecordset(
            QStringLiteral("select * from activations where reference = ? and date_activated = ?"),
            {reference, day});
        // Every row already there for this reference and day is deleted before the one new row is
        // added, so two or more old rows for the same day still leave a single row afterwards.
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

void AddActivations(Database &db, const std::vector<Activation> &activations)
{
    RunInTransaction(db, [&] {
        Statement insert(db, "INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES (?, ?)");
        for (const Activation &a : activations) {
            // The one prepared statement is reset and rebound for each activation instead of being
            // prepared again; an empty vector inserts nothing.
            insert.reset();
            insert.bind(1, a.reference);
            insert.bind(2, a.date.toString(Qt::ISODate));
            insert.step();
        }
    });
}

} // namespace velk
