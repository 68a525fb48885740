// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the summit database: its four tables, their fields in order,
// the kind of value each field holds, and the SQL that creates them. Opening
// a file checks it against these tables; editing a record set uses the field
// kinds to convert values the way the data-entry paths expect.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velk::schema {

enum class FieldKind {
    Text,     // TEXT
    Integer,  // INTEGER, whole numbers only
    Date,     // TEXT holding an ISO date, yyyy-mm-dd
};

struct FieldDef {
    const char *name;
    FieldKind kind;
    int maxLength;  // characters; 0 when the field has no limit
};

struct TableDef {
    const char *name;
    std::vector<FieldDef> fields;
};

// The tables in creation order: SUMMITS, ASSOCIATIONS, REGIONS, ACTIVATIONS.
const std::vector<TableDef> &Tables();

// Look-ups without regard to letter case; nullptr when unknown.
const TableDef *FindTable(const QString &name);
const FieldDef *FindField(const TableDef &table, const QString &name);

// CREATE TABLE statement of one table, with its CHECK constraints.
QString CreateTableSql(const TableDef &table);
// Every statement that builds an empty database: the tables, the indexes,
// then the newer fields and indexes (newerfields.h).
QStringList CreateStatements();

} // namespace velk::schema
