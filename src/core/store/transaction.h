// SPDX-License-Identifier: GPL-3.0-or-later
// Several writes that stand or fall together.
#pragma once

#include "core/store/database.h"
#include "core/store/dberror.h"

namespace velk {

// Runs `writes` inside one transaction, once the database has passed the
// check before writing: committed when it returns, rolled back when it
// throws DbError, which is thrown on with nothing changed.
template <typename Writes>
void RunInTransaction(Database &db, Writes writes)
{
    db.CheckBeforeWriting();
    db.BeginTransaction();
    try {
        writes();
        db.Commit();
    } catch (const DbError &) {
        try {
            if (db.inTransaction())
                db.Rollback();
        } catch (const DbError &) {
            // The engine rolls back by itself when it cannot go on.
        }
        throw;
    }
}

} // namespace velk
