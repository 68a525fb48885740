// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/statement.h"

#include "core/geo/geo.h"
#include "core/store/database.h"
#include "core/store/values.h"

#include <utility>

namespace velk {

namespace {

// Gives the same message prepare() would for a null connection, before any text is converted.
sqlite3 *OpenConnectionOf(const Database &db)
{
    if (!db.handle())
        throw DbError("The database is closed");
    return db.handle();
}

} // namespace

Statement::Statement(sqlite3 *connection, std::string_view sql)
{
    prepare(connection, sql);
}

Statement::Statement(Database &db, std::string_view sql)
{
    prepare(OpenConnectionOf(db), sql);
}

Statement::Statement(Database &db, const QString &sql)
{
    sqlite3 *connection = OpenConnectionOf(db);
    // The UTF-8 copy only has to outlive prepare(), which compiles the statement from it.
    const QByteArray utf8 = sql.toUtf8();
    prepare(connection, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void Statement::prepare(sqlite3 *connection, std::string_view sql)
{
    if (!connection)
        throw DbError("The database is closed");
    m_db = connection;
    const char *tail = nullptr;
    // The byte length is passed, so the text need not end in a NUL; tail is set to just past the
    // first statement.
    if (sqlite3_prepare_v2(connection, sql.data(), int(sql.size()), &m_stmt, &tail) != SQLITE_OK) {
        // The engine's message is taken before finalize so that it describes the failed prepare.
        const DbError error = EngineError(connection);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw error;
    }
    // Text of only blanks or comments prepares successfully but yields no statement; that is
    // refused here.
    if (!m_stmt)
        throw DbError("The statement is empty");
    // Only ";" and blanks may follow; "SELECT 1; -- note" is refused too, since a trailing comment
    // counts as more text.
    for (const char *p = tail; p < sql.data() + sql.size(); ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError("Only one statement can be run at a time");
        }
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// The moved-from object is left with null handles, so its destructor's finalize does nothing.
Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held until now is finalized before ownership of the other one is taken.
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

// The message comes from the connection the statement was prepared on.
void Statement::check(int rc)
{
    if (rc != SQLITE_OK)
        throw EngineError(m_db);
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

void Statement::bindInt64(int index, sqlite3_int64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
}

void Statement::bind(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes the engine copy the bytes, which is what lets the short-text path
    // bind a buffer on the stack.
    check(sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
}

void Statement::bind(int index, const QString &text)
{
    if (text.isNull()) {
        bindNull(index);
        return;
    }
    // Most texts bound are short and ASCII (references, codes, dates): they
    // go through a buffer on the stack, which the engine copies, rather than
    // through a QByteArray allocated and freed for each.
    constexpr qsizetype kShort = 128;
    // "G/LD-001" is 8 ASCII characters, copied byte for byte and bound without an allocation; a
    // name with "é" stops the loop early, leaves n below the size, and falls through to toUtf8.
    if (text.size() <= kShort) {
        char ascii[kShort];
        const QChar *chars = text.constData();
        qsizetype n = 0;
        for (; n < text.size() && chars[n].unicode() < 0x80; ++n)
            ascii[n] = char(chars[n].unicode());
        if (n == text.size()) {
            bind(index, std::string_view(ascii, size_t(n)));
            return;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    bind(index, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void Statement::bind(int index, const QVariant &v)
{
    // Tested before any type check, so a null value of any type binds NULL.
    if (!v.isValid() || v.isNull()) {
        bindNull(index);
        return;
    }
    // Checked ahead of the switch, so every type IsWholeNumberType accepts goes through
    // toLongLong.
    if (IsWholeNumberType(v.typeId())) {
        bindInt64(index, v.toLongLong());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        bindInt64(index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bind(index, v.toDouble());
        return;
    case QMetaType::QString:
        bind(index, v.toString());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        check(sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT));
        return;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // IsoTextOf gives empty text for an invalid date, which is stored as NULL rather than as
        // an empty string.
        const QString iso = IsoTextOf(v);
        if (iso.isEmpty())
            bindNull(index);
        else
            bind(index, iso);
        return;
    }
    default:
        // Any other type that converts to text is stored as that text; only the rest are refused.
        if (v.canConvert<QString>()) {
            bind(index, v.toString());
            return;
        }
        throw DbError(QStringLiteral("A value of type %1 cannot be stored")
                          .arg(QString::fromLatin1(v.typeName())));
    }
}

void Statement::bindAll(const QVariantList &values)
{
    // For "WHERE a = ? AND b = ?" given one value, the message names 2 values wanted and 1 given,
    // with "was".
    const int wanted = sqlite3_bind_parameter_count(m_stmt);
    if (wanted != values.size())
        throw DbError(QStringLiteral("The statement takes %1 but %2 %3 given")
                          .arg(CountOf(wanted, "value", "values"),
                               QString::number(values.size()),
                               values.size() == 1 ? QStringLiteral("was")
                                                  : QStringLiteral("were")));
    // Placeholders are numbered from 1, values from 0.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::step()
{
    // Any code other than a row or done is a failure.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is captured before the reset, so the reset cannot change the connection's message,
    // and the statement is left ready to run again.
    const DbError error = EngineError(m_db);
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::reset()
{
    // sqlite3_reset keeps the bound values on its own; sqlite3_clear_bindings then sets every
    // placeholder to NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    // Dispatch is on the storage type of this row's value, which in SQLite can differ from row to
    // row in one column.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        // The text is fetched before its byte count, so the count is that of the UTF-8 form and
        // text with embedded NULs is read whole.
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
            sqlite3_column_bytes(m_stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        // NULL, and any type code not listed above, gives an invalid QVariant.
        return QVariant();
    }
}

} // namespace velk
