// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/recordset.h"

#include "core/store/database.h"
#include "core/store/values.h"

namespace velk {

// Every row is read at once through ReadTableRows; the set keeps only the table name, columns and
// rowids, and counts the rows without keeping their values.
std::unique_ptr<Recordset> Database::OpenRecordset(const QString &sql, const QVariantList &params)
{
    requireOpen();
    return std::unique_ptr<Recordset>(new Recordset(*this, ReadTableRows(*this, sql, params)));
}

// m_alive watches the database's liveness token, so db() can tell that the Database is gone even
// while m_db still holds its address.
Recordset::Recordset(Database &db, TableRows rows)
    : m_db(&db),
      m_alive(db.liveness()),
      m_open(true),
      m_table(std::move(rows.table)),
      m_columns(std::move(rows.columns)),
      m_rowids(std::move(rows.rowids)),
      m_rowCount(int(rows.rows.size()))
{
}

Recordset::~Recordset() = default;

Database &Recordset::db() const
{
    if (!m_open)
        throw DbError("The record set is closed");
    // The weak pointer is tested first, so m_db is never dereferenced once the Database it points
    // to no longer exists.
    if (m_alive.expired() || !m_db || !m_db->isOpen())
        throw DbError("The database is closed");
    return *m_db;
}

bool Recordset::hasCurrentRow() const
{
    return m_open && !m_currentDeleted && m_pos >= 0 && m_pos < m_rowCount;
}

void Recordset::requireCurrentRow() const
{
    if (!m_open)
        throw DbError("The record set is closed");
    // A deleted current row is reported as such, rather than as the general "No current record".
    if (m_currentDeleted && m_pos >= 0)
        throw DbError("The current row has been deleted");
    if (!hasCurrentRow())
        throw DbError("No current record");
}

void Recordset::requireTable(const char *what) const
{
    // Called only for its checks: it throws when the set or its database is closed.
    db();
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("Cannot %1: the rows do not come from a single table")
                          .arg(QLatin1String(what)));
}

void Recordset::MoveFirst()
{
    db();
    // A row being added but not yet saved with Update is dropped when the position moves.
    endAdd();
    if (m_rowCount == 0)
        throw DbError("No current record");
    m_pos = 0;
    m_currentDeleted = false;
}

void Recordset::MoveNext()
{
    db();
    endAdd();
    if (m_currentDeleted) {  // m_pos already holds the row after the deleted one
        m_currentDeleted = false;
        return;
    }
    // With 3 rows, MoveNext at position 2 goes to 3, where Eof is true; one more MoveNext throws.
    if (m_rowCount == 0 || m_pos >= m_rowCount)
        throw DbError("No current record");
    ++m_pos;
}

bool Recordset::Eof() const
{
    return m_rowCount == 0 || m_pos >= m_rowCount;
}

void Recordset::endAdd()
{
    m_adding = false;
    m_buffer.clear();
    m_set.clear();
}

void Recordset::AddNew()
{
    requireTable("add rows");
    endAdd();
    m_adding = true;
    // Buffer and flags are sized to the table's columns, all unset, so Update passes InsertRow
    // only the columns SetField named.
    m_buffer = QVector<QVariant>(int(m_columns.size()));
    m_set = QVector<bool>(int(m_columns.size()), false);
}

void Recordset::SetField(const QString &name, const QVariant &value)
{
    db();
    if (!m_adding)
        throw DbError("SetField without AddNew");
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const TableColumn &column = m_columns[i];
        if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
            // ValueForField may throw for a value the field cannot hold; setting the same field
            // twice keeps the last value.
            m_buffer[int(i)] = ValueForField(column.name, column.kind, value);
            m_set[int(i)] = true;
            return;
        }
    }
    throw DbError(QStringLiteral("Table %1 has no field '%2'").arg(m_table, name));
}

void Recordset::Update()
{
    Database &d = db();
    if (!m_adding)
        throw DbError("Update without AddNew");
    QStringList names;
    QVariantList values;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_set[i]) {
            names << m_columns[size_t(i)].name;
            values << m_buffer[i];
        }
    }
    // The new row's rowid goes after all rows read; the current position does not move.
    m_rowids.push_back(InsertRow(d, m_table, names, values));
    ++m_rowCount;
    endAdd();
}

void Recordset::Delete()
{
    requireTable("delete rows");
    requireCurrentRow();
    endAdd();
    // The row leaves the database first; the rowid is erased only once DeleteRow returns, so a
    // throw leaves the set as it was.
    DeleteRow(db(), m_table, m_rowids[size_t(m_pos)]);
    // Erasing shifts the following row into m_pos, which is why MoveNext afterwards only clears
    // m_currentDeleted.
    m_rowids.erase(m_rowids.begin() + m_pos);
    --m_rowCount;
    m_currentDeleted = true;
}

void Recordset::Close()
{
    // Close does not throw; afterwards moves and edits throw through db() or requireTable, while
    // Eof is true and RecordCount is 0.
    m_open = false;
    endAdd();
    m_rowids.clear();
    m_rowCount = 0;
    m_currentDeleted = false;
    m_pos = 0;
}

} // namespace velk
