// SPDX-License-Identifier: GPL-3.0-or-later
// A set of rows read in full from a SELECT, walked with a current row in
// the manner of the old record-set objects: MoveFirst, MoveNext and Eof;
// when the rows come from one table (see ReadTableRows), AddNew, SetField
// and Update add a row and Delete deletes the current one.
#pragma once

#include "core/store/tablerows.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

namespace velk {

class Database;

class Recordset {
public:
    ~Recordset();

    int RecordCount() const { return m_rowCount; }
    // Moving on an empty set, or past the end, throws DbError, as the
    // engine does. After Delete, MoveNext goes to the row that followed the
    // deleted one (Eof when it was the last).
    void MoveFirst();
    void MoveNext();
    bool Eof() const;   // past the last row (or no rows)

    // Adding rows (one-table sets only; otherwise DbError).
    void AddNew();
    // Sets a field of the row being added; the value is converted to the
    // field's kind (ValueForField). An unknown field, or a value the field
    // cannot hold, throws DbError naming the field.
    void SetField(const QString &name, const QVariant &value);
    void Update();   // saves the row being added
    void Delete();   // deletes the current row
    void Close();

private:
    friend class Database;
    Recordset(Database &db, TableRows rows);

    Database &db() const;         // throws when the set or its database is closed
    bool hasCurrentRow() const;
    void requireCurrentRow() const;
    void requireTable(const char *what) const;
    void endAdd();

    Database *m_db = nullptr;
    std::weak_ptr<const int> m_alive;
    bool m_open = false;
    QString m_table;                    // set when the rows come from one table
    std::vector<TableColumn> m_columns; // the columns of m_table
    std::vector<qint64> m_rowids;       // per row, when m_table is set
    int m_rowCount = 0;
    int m_pos = 0;
    bool m_currentDeleted = false;      // the row at m_pos is the one after a deleted row
    bool m_adding = false;
    QVector<QVariant> m_buffer;         // values of the row being added, per column
    QVector<bool> m_set;                // the columns SetField gave a value
};

} // namespace velk
