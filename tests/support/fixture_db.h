// SPDX-License-Identifier: GPL-3.0-or-later
// Small database fixtures: a fresh "velk.mdb" with the schema, filled by a
// few SQL statements.
#pragma once

#include "core/store/database.h"
#include "core/store/schema.h"
#include "core/store/statement.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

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

// The column names and rows of a query through `db`; a null value is an
// invalid QVariant.
struct QueryRows {
    QStringList fields;
    std::vector<QVariantList> rows;

    // The value of a field, named without regard to case, in row `row`.
    QVariant value(size_t row, const QString &field) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return rows.at(row).at(i);
        throw std::runtime_error("no field " + field.toStdString());
    }
};

inline QueryRows Query(Database &db, const QString &sql, const QVariantList &params = {})
{
    Statement st(db, sql);
    st.bindAll(params);
    QueryRows out;
    for (int i = 0; i < st.columnCount(); ++i)
        out.fields << st.columnName(i);
    while (st.step()) {
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        out.rows.push_back(row);
    }
    return out;
}

// A database as another tool might make it: the same tables and fields,
// but none of the CHECK constraints that refuse values that do not fit.
inline void MakeDatabaseWithoutChecks(const QString &fileName,
                                      const QStringList &statements = {})
{
    QStringList sql;
    for (const schema::TableDef &table : schema::Tables()) {
        QStringList fields;
        for (const schema::FieldDef &field : table.fields)
            fields << QLatin1String(field.name)
                          + (field.kind == schema::FieldKind::Integer ? QStringLiteral(" INTEGER")
                                                                       : QStringLiteral(" TEXT"));
        sql << QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(QLatin1String(table.name), fields.join(QStringLiteral(", ")));
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(fileName).constData(), &db);
    std::string error;
    for (const QString &statement : sql + statements)
        if (error.empty()
            && sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr)
                   != SQLITE_OK)
            error = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (!error.empty())
        throw std::runtime_error(error);
}

// Damages one table of a database file the way a failing disk might: the
// first byte of the table's root page, which says what kind of page it is,
// is overwritten with a kind no page has. The file still opens (its list of
// tables is intact), but reading the table fails and the engine's quick
// check reports the damage.
inline void DamageTable(const QString &fileName, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size)"
                       " FROM sqlite_schema WHERE name = ?",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    qint64 offset = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        offset = (sqlite3_column_int64(st, 0) - 1) * sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile file(fileName);
    if (offset <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek(offset)
        || file.write("\0", 1) != 1)
        throw std::runtime_error("cannot damage the test database");
}

// A database cut short by 1,000 bytes, as a copy broken off near its end
// leaves it: the schema and a few hundred summits, so that the last page
// holds rows, then the file's end cut off. It still opens, and most of it
// reads; the engine's quick check reports the damage.
inline void MakeCutShortDatabase(const QString &fileName)
{
    MakeDatabase(fileName,
                 {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                 " WHERE i < 300)"
                                 " INSERT INTO SUMMITS (REFERENCE, NAME, ALT, POINTS, ASSOCIATION)"
                                 " SELECT 'XG/LD-' || printf('%03d', i), 'Sample Pike ' || i, 978,"
                                 " 10, 'XG' FROM n")});
    QFile file(fileName);
    if (!file.resize(file.size() - 1000))
        throw std::runtime_error("cannot cut the test database short");
}

// Another program's hold on a database file: a second connection that has
// begun an exclusive transaction, so that nobody else can read or write the
// file until it is gone. While it is held, the test must not open and close
// the file by other means: closing any descriptor of a file drops all of the
// process's locks on it.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString &fileName)
    {
        sqlite3_open_v2(QFile::encodeName(fileName).constData(), &m_db, SQLITE_OPEN_READWRITE,
                        nullptr);
        if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot lock the test database");
    }
    ~ExclusiveLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace velk::test
