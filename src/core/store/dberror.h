// SPDX-License-Identifier: GPL-3.0-or-later
// Failures of the summit database, as the store throws them. The store never
// shows them to the user; the windows and the database tool decide how.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>

struct sqlite3;

namespace velk {

class DbError : public std::runtime_error {
public:
    // What kind of failure it is, for callers that act on it.
    enum class Kind {
        Other,
        InUse,         // another program holds the file locked
        Damaged,       // the file's contents are damaged
        CannotWrite,   // the file, its folder or the disk takes no more writes
        Refused,       // a value broke one of the database's constraints
    };

    explicit DbError(const std::string &message, Kind kind = Kind::Other, int engineCode = 0)
        : std::runtime_error(message), m_kind(kind), m_engineCode(engineCode)
    {
    }
    explicit DbError(const char *message, Kind kind = Kind::Other, int engineCode = 0)
        : DbError(std::string(message), kind, engineCode)
    {
    }
    explicit DbError(const QString &message, Kind kind = Kind::Other, int engineCode = 0)
        : DbError(message.toStdString(), kind, engineCode)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    Kind kind() const { return m_kind; }
    // The engine's result code (extended) when the engine failed; 0 otherwise.
    int engineCode() const { return m_engineCode; }

private:
    Kind m_kind;
    int m_engineCode;
};

// The last failure of the engine on a connection, as a DbError. A file that
// is locked, damaged, read-only, in a read-only folder or on a full disk is
// told in words a user can act on, naming the file (and the engine's own
// text in brackets); any other failure keeps the engine's text.
DbError EngineError(sqlite3 *db);

// "NAME cannot be written: the file is read-only. ..." for the file named.
QString ReadOnlyMessage(const QString &fileName);
// "NAME is damaged (PROBLEM). Replace it with a copy ..." for the file named.
QString DamagedMessage(const QString &fileName, const QString &problem);

} // namespace velk
