// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/dberror.h"

#include "core/text/quoting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace velk {

QString ReadOnlyMessage(const QString &name)
{
    return QStringLiteral("%1 cannot be written: the file is read-only. Allow writing to it,"
                          " then try again.")
        .arg(ShownPath(name));
}

QString DamagedMessage(const QString &name, const QString &problem)
{
    return QStringLiteral("%1 is damaged (%2). Replace it with a copy saved before the damage.")
        .arg(ShownPath(name), problem);
}

namespace {

// A failure given by the engine's result code (primary or extended), its
// text and the database file's path.
DbError EngineFailure(int code, const QString &engine, const QString &filePath)
{
    const QFileInfo file(filePath);
    // A path with no file name is called "The database". EngineError gives such a path when the
    // engine reports no file name for the connection.
    const QString name =
        file.fileName().isEmpty() ? QStringLiteral("The database") : ShownPath(file.fileName());
    // The folder appears only in the read-only-folder and journal messages.
    const QString folder = ShownPath(QDir::toNativeSeparators(file.absolutePath()));
    using Kind = DbError::Kind;
    // The low byte of an extended code is its primary code. This lets extended codes share one
    // case; the read-only case then tests the full code again.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    // Busy and locked are both told as another program holding the file. Their kind is InUse,
    // which the schema check passes on unchanged.
    case SQLITE_LOCKED:
        return DbError(QStringLiteral("%1 is in use by another program. Wait until that program"
                                      " has finished with it (or close it), then try again. (%2)")
                           .arg(name, engine),
                       Kind::InUse, code);
    case SQLITE_CORRUPT:
        return DbError(DamagedMessage(name, engine), Kind::Damaged, code);
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_DIRECTORY)
            return DbError(QStringLiteral("%1 cannot be written: its folder %2 does not allow new"
                                          " files, and the database keeps a journal file beside"
                                          " it while it saves. (%3)")
                               .arg(name, folder, engine),
                           Kind::CannotWrite, code);
        // Any other read-only code gets the general read-only text, with the engine's text added
        // in brackets.
        return DbError(ReadOnlyMessage(name) + QStringLiteral(" (%1)").arg(engine),
                       Kind::CannotWrite, code);
    case SQLITE_FULL:
        return DbError(QStringLiteral("%1 cannot be written: the disk is full. Free some space,"
                                      " then try again. (%2)")
                           .arg(name, engine),
                       Kind::CannotWrite, code);
    case SQLITE_CANTOPEN:
        // The file itself is open: what cannot be made is the journal beside it.
        return DbError(QStringLiteral("%1 cannot be written: no journal file can be made beside"
                                      " it in its folder %2. (%3)")
                           .arg(name, folder, engine),
                       Kind::CannotWrite, code);
    // A disk error may come from a read as well as a write, so its kind is Other, not CannotWrite.
    case SQLITE_IOERR:
        return DbError(QStringLiteral("%1 could not be read or written: the disk reported an"
                                      " error. (%2)")
                           .arg(name, engine),
                       Kind::Other, code);
    case SQLITE_CONSTRAINT:
        // A constraint failure keeps the engine's own text, marked Refused so that callers can act
        // on it.
        return DbError(engine, Kind::Refused, code);
    default:
        return DbError(engine, Kind::Other, code);
    }
}

} // namespace

DbError EngineError(sqlite3 *db)
{
    // A null connection gives a plain message with kind Other and engine code 0.
    if (!db)
        return DbError("The database is closed");
    // This is the extended code, so the read-only-folder case can be told apart from other
    // read-only failures. A null file name becomes an empty path.
    const char *path = sqlite3_db_filename(db, "main");
    return EngineFailure(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                         path ? QFile::decodeName(path) : QString());
}

} // namespace velk
