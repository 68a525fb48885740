// SPDX-License-Identifier: GPL-3.0-or-later
// The indexes of a table set aside while a bulk import fills it, and made
// again, each by its own CREATE statement, once the rows are in. Kept up to
// date row by row, an index takes a B-tree search and an insert at a random
// place for every row written (the list's references come in no order the
// index keeps); made at the end, the engine sorts the keys once and writes
// the index in order. Within the import's transaction: a failure takes the
// drop back with everything else.
#pragma once

#include <QString>

#include <vector>

namespace velk {

class Database;

class DeferredIndexes {
public:
    // Drops the indexes of `table` that a CREATE INDEX made (not those the
    // engine makes for a constraint), noting how to make them again.
    DeferredIndexes(Database &db, const char *table);

    // Makes the dropped indexes again, in the order they were found.
    void restore();

private:
    struct Index {
        QString name;
        QString createSql;
    };
    Database &m_db;
    std::vector<Index> m_dropped;
};

} // namespace velk
