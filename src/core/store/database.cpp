// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/database.h"

#include "core/store/schema.h"
#include "core/store/statement.h"
#include "core/text/quoting.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace velk {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw DbError(message);
}

// The folder entry must be a file that is there already: opening never
// makes one.
void RequireExistingFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        fail(QStringLiteral("Cannot find ") + QuotedPath(fileName));
    if (info.isDir())
        fail(QuotedPath(fileName) + QStringLiteral(" is a folder, not a summit database file"));
    if (!info.isFile())
        fail(QuotedPath(fileName) + QStringLiteral(" is not a file"));
}

} // namespace

Database::Database(sqlite3 *db, QString fileName)
    : m_db(db), m_fileName(std::move(fileName)), m_alive(std::make_shared<const int>(0))
{
}

Database::~Database()
{
    Close();
}

void Database::Close()
{
    m_alive.reset();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::requireOpen() const
{
    if (!m_db)
        throw DbError("The database is closed");
}

std::unique_ptr<Database> Database::OpenDatabase(const QString &fileName)
{
    RequireExistingFile(fileName);

    // The absolute path keeps a name such as "file:..." from being read as a URI.
    // The connection is used by one thread only, so it goes without the
    // engine's per-call locking (a list reads 200,000 rows, column by column).
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).constData(),
                                   &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                   : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        fail(QStringLiteral("Cannot open ") + QuotedPath(fileName) + QStringLiteral(": ") + msg);
    }
    sqlite3_busy_timeout(handle, kBusyWaitMs);
    std::unique_ptr<Database> db(new Database(handle, fileName));
    db->checkAgainstSchema();
    return db;
}

// Checks the file against the schema: every table and field must be there.
// Nothing here writes to the file. The connection is closed when the file
// is refused.
void Database::checkAgainstSchema()
{
    const QString notOurs = QuotedPath(m_fileName) + QStringLiteral(" is not a summit database: ");
    for (const schema::TableDef &table : schema::Tables()) {
        QStringList present;
        try {
            Statement st(m_db, "SELECT name FROM pragma_table_info(?)");
            st.bind(1, table.name);
            while (st.step())
                present << st.value(0).toString();
        } catch (const DbError &e) {
            Close();
            if (e.kind() == DbError::Kind::InUse || e.kind() == DbError::Kind::Damaged)
                throw;
            fail(notOurs + e.message());
        }
        if (present.isEmpty()) {
            Close();
            fail(notOurs + QStringLiteral("it has no table ") + QLatin1String(table.name));
        }
        for (const schema::FieldDef &field : table.fields) {
            if (!present.contains(QLatin1String(field.name), Qt::CaseInsensitive)) {
                Close();
                fail(notOurs + QStringLiteral("table %1 has no field %2")
                                   .arg(QLatin1String(table.name), QLatin1String(field.name)));
            }
        }
    }
}

void Database::CreateDatabase(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.exists() || info.isSymLink())
        fail(QuotedPath(fileName) + QStringLiteral(" already exists; not overwritten"));

    // Claim the name first, so that a file appearing meanwhile is never taken over.
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(fileName))
                fail(QuotedPath(fileName) + QStringLiteral(" already exists; not overwritten"));
            fail(QStringLiteral("Cannot create ") + QuotedPath(fileName) + QStringLiteral(": ")
                 + file.errorString());
        }
    }

    sqlite3 *handle = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).constData(),
                        &handle, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        error = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                       : QStringLiteral("cannot open the file");
    } else {
        try {
            Statement(handle, "BEGIN").step();
            for (const QString &sql : schema::CreateStatements())
                Statement(handle, sql.toUtf8().toStdString()).step();
            Statement(handle, "COMMIT").step();
        } catch (const DbError &e) {
            error = e.message();
        }
    }
    sqlite3_close_v2(handle);
    if (!error.isEmpty()) {
        QFile::remove(fileName);
        fail(QStringLiteral("Cannot create ") + QuotedPath(fileName) + QStringLiteral(": ") + error);
    }
}

int Database::Execute(const QString &sql, const QVariantList &params)
{
    requireOpen();
    Statement st(*this, sql);
    st.bindAll(params);
    while (st.step()) {
    }
    return st.isReadOnly() ? 0 : sqlite3_changes(m_db);
}

void Database::BeginTransaction()
{
    // IMMEDIATE takes the write lock at once, so a second connection that is
    // writing makes this wait (busy timeout) instead of failing half-way.
    Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::Commit()
{
    Execute(QStringLiteral("COMMIT"));
}

void Database::Rollback()
{
    Execute(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool Database::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

void Database::CheckBeforeWriting()
{
    requireWritable();
    checkIntact();
}

void Database::requireWritable() const
{
    requireOpen();
    if (isReadOnly())
        throw DbError(ReadOnlyMessage(QFileInfo(m_fileName).fileName()),
                      DbError::Kind::CannotWrite);
}

void Database::checkIntact()
{
    Statement check(m_db, "PRAGMA quick_check(1)");
    const QString result = check.step() ? check.value(0).toString() : QString();
    if (result == QLatin1String("ok"))
        return;
    // The first problem, without the heading the engine puts before it.
    QString problem = result;
    problem.remove(QStringLiteral("*** in database main ***")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    throw DbError(DamagedMessage(QFileInfo(m_fileName).fileName(), problem.trimmed()),
                  DbError::Kind::Damaged);
}

} // namespace velk
