// Small database fixtures: a fresh "velk.mdb" with the schema, filled by a
// few SQL statements.
#pragma once

#include "store/database.h"

#include <QString>
#include <QStringList>

namespace velk::test {

// Creates `fileName` with the schema and runs each statement on it.
inline void MakeDatabase(const QString &fileName, const QStringList &statements = {})
{
    Database::CreateDatabase(fileName);
    auto db = Database::OpenDatabase(fileName);
    for (const QString &sql : statements)
        db->Execute(sql);
    db->Close();
}

} // namespace velk::test
