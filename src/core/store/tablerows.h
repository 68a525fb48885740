// SPDX-License-Identifier: GPL-3.0-or-later
// Rows read in full from a SELECT, and single rows of a table written back.
// The tables have no primary key, so a row is told apart from an identical
// one by its rowid alone: a set whose rows come from one table carries each
// row's rowid, and the writes below name the row by it. Every value is bound;
// only the names of tables and columns, which come from the database's own
// schema or the statement's columns, are written into the SQL text.
#pragma once

#include "core/store/schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>
#include <vector>

namespace velk {

class Database;

struct TableColumn {
    QString name;             // as the table spells it
    schema::FieldKind kind;   // the schema's kind; other columns by their declared type
};

struct TableRows {
    // The table every field of the statement reads, as the database spells
    // it. Empty when the rows cannot be told apart and so cannot be
    // changed: the statement joins tables, groups or combines rows, asks
    // for distinct rows, or computes a field from more than one column.
    QString table;
    std::vector<TableColumn> columns;     // the table's columns, when `table` is set
    QStringList fields;                   // the statement's column names, in order
    std::vector<int> fieldColumn;         // per field: its index in `columns`, -1 for none
    std::vector<QVector<QVariant>> rows;  // per row, one value per field (see Statement::value)
    std::vector<qint64> rowids;           // per row, when `table` is set
};

// Runs a SELECT with `params` bound to its placeholders and reads all its
// rows. When it reads one table only (select FIELDS from TABLE [alias]
// [where ...] [order by ...] [limit ...]), the table's rowid is read too.
// Throws DbError.
TableRows ReadTableRows(Database &db, const QString &select, const QVariantList &params = {});

// A SELECT over one table read lazily, for sets too large to hold: the
// rowids of its rows, in the statement's order, at once; the rows' values
// later, a few rows at a time, by ReadRowsByRowid.
struct TableRowIds {
    QString table;                // as the database spells it
    QStringList fields;           // the statement's column names, in order
    std::vector<qint64> rowids;   // per row
    QString byRowid;              // the statement's fields of given rows (ReadRowsByRowid's)
};

// Runs `select` (as ReadTableRows does) for the rowids of its rows only.
// nullopt when the statement does not read one table in a form whose rows
// can be told apart; ReadTableRows then reads it whole. Throws DbError.
std::optional<TableRowIds> ReadTableRowIds(Database &db, const QString &select,
                                           const QVariantList &params = {});
// The values of the set's fields for each of `rowids` (distinct; in that
// order, as the statement computes them), nullopt for a row that is gone
// meanwhile.
// Throws DbError.
std::vector<std::optional<QVector<QVariant>>> ReadRowsByRowid(Database &db,
                                                              const TableRowIds &set,
                                                              const std::vector<qint64> &rowids);

// Adds a row to `table` with `values` in the named columns (the others take
// their defaults) and gives its rowid. Throws DbError.
qint64 InsertRow(Database &db, const QString &table, const QStringList &columns,
                 const QVariantList &values);
// Changes the named columns of row `rowid`; gives the number of rows
// changed (0 when the row is gone). Throws DbError.
int UpdateRow(Database &db, const QString &table, qint64 rowid, const QStringList &columns,
              const QVariantList &values);
// Deletes row `rowid`. Throws DbError.
void DeleteRow(Database &db, const QString &table, qint64 rowid);
// Deletes the rows `rowids` in one transaction: all of them, or none when
// the engine refuses one (DbError thrown). Rows already gone are no error.
void DeleteRows(Database &db, const QString &table, const std::vector<qint64> &rowids);
// The values of the named columns of row `rowid`; nullopt when the row is
// gone. Throws DbError.
std::optional<QVector<QVariant>> ReadRow(Database &db, const QString &table, qint64 rowid,
                                         const QStringList &columns);

} // namespace velk
