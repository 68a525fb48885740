// SPDX-License-Identifier: GPL-3.0-or-later
// One SQL statement on an open connection: prepared once, run as often as
// needed. Values are bound by position (from 1) and copied at once; the
// columns of the current row are read by index (from 0), text in place as
// UTF-8, so that a list of 200,000 summits is read without a string per cell.
//
// Failures are thrown as DbError (see EngineError: a locked, damaged or
// read-only file is named and told in the user's words). A statement whose
// step failed has been reset, ready to run again.
#pragma once

#include "core/geo/geo.h"
#include "core/store/dberror.h"

#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <optional>
#include <string_view>
#include <type_traits>

namespace velk {

class Database;

class Statement {
public:
    // Prepares the one statement `sql` holds (UTF-8). Blanks and a ";" may
    // follow it; a second statement is refused, as is an empty text. A
    // closed database throws "The database is closed".
    Statement(sqlite3 *connection, std::string_view sql);
    Statement(Database &db, std::string_view sql);
    Statement(Database &db, const char *sql) : Statement(db, std::string_view(sql)) {}
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // --- binding: each replaces what was bound at that position ---
    void bindNull(int index);
    // Whole numbers of any integer type (bool as 0 or 1), stored as 64 bits.
    template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    void bind(int index, Integer value)
    {
        bindInt64(index, sqlite3_int64(value));
    }
    void bind(int index, double value);
    void bind(int index, std::string_view utf8);
    void bind(int index, const char *utf8) { bind(index, std::string_view(utf8)); }
    // A null QString binds NULL; any other text, empty text too, as UTF-8.
    void bind(int index, const QString &text);
    // NULL for an invalid or null value, a null QString and an invalid QDate;
    // whole numbers and bool as 64-bit integers; float and double as reals;
    // a QDate as its yyyy-mm-dd text, a QDateTime as its ISO text; a
    // QByteArray as a blob; anything else that converts to text as that text.
    // Other types are refused with a DbError.
    void bind(int index, const QVariant &value);
    // Binds every placeholder, in order; their number must match.
    void bindAll(const QVariantList &values);

    // Runs the statement to its next row: true when there is one, false
    // when the statement is done.
    bool step();
    // Back to the start, ready to run again; the bound values are cleared.
    void reset();

    // --- the current row ---
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    QString columnName(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type(int column) const { return sqlite3_column_type(m_stmt, column); }
    bool isNull(int column) const { return type(column) == SQLITE_NULL; }
    // The column as UTF-8 text (a number as the engine writes it); nullopt
    // for null. Valid until the next step or reset.
    std::optional<std::string_view> text(int column) const
    {
        return TextOf(sqlite3_column_value(m_stmt, column));
    }
    // The column as a number: integers and reals as they are, a text when it
    // is one plain number (blanks around it allowed); nullopt for null and
    // anything else.
    std::optional<double> number(int column) const
    {
        return NumberOf(sqlite3_column_value(m_stmt, column));
    }
    sqlite3_int64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    // The column as a QVariant: qint64, double, QString, QByteArray, or an
    // invalid QVariant for null.
    QVariant value(int column) const;

    // Whether running the statement leaves the database as it is.
    bool isReadOnly() const { return sqlite3_stmt_readonly(m_stmt) != 0; }
    sqlite3 *connection() const { return m_db; }
    sqlite3_stmt *handle() const { return m_stmt; }

    // A column value is read through its sqlite3_value: one call into the
    // connection per column instead of one per question asked about it.
    // (Such a value is not protected by the connection's mutex, which
    // matters only when other threads use the connection; this program has
    // none.)
    static std::optional<std::string_view> TextOf(sqlite3_value *value)
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
        if (!p)
            return std::nullopt;
        return std::string_view(p, size_t(sqlite3_value_bytes(value)));
    }
    static std::optional<double> NumberOf(sqlite3_value *value)
    {
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return double(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return sqlite3_value_double(value);
        case SQLITE_TEXT:
            return NumberOfText(*TextOf(value));
        default:
            return std::nullopt;
        }
    }

private:
    void prepare(sqlite3 *connection, std::string_view sql);
    void bindInt64(int index, sqlite3_int64 value);
    void check(int rc);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace velk
