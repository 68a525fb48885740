// SPDX-License-Identifier: GPL-3.0-or-later
// The summit database: one SQLite file (kDatabaseFileName, "velk.mdb") and
// the connection the program works through. Failures are thrown as DbError
// and never shown to the user from here; the windows decide how to report
// them.
//
// The store's parts: dberror (failures in the user's words), statement (one
// prepared statement: bind, step, read columns), database (this file: the
// connection, opening and creating files, transactions), schema (the
// tables), tablerows (rows read in full and single rows written back by
// rowid), recordset (the activations' record set), activations (recording
// one), values (conversions to a field's kind), counts, summitscan (the
// summit list of Run Query and the neighbours), summitpositions (the
// positions of listed summits), newerfields (the position columns and the
// reference index), textset (a set of references) and progress (how a long
// operation tells how far it is). Measuring the list is core/measure's.
#pragma once

#include "core/store/dberror.h"
#include "core/store/recordset.h"

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;

namespace velk {

// The name of the database file in a folder of summits.
inline const QString kDatabaseFileName = QStringLiteral("velk.mdb");

// How long a statement waits for another program's lock on the file before
// it gives up with "in use by another program", in milliseconds.
constexpr int kBusyWaitMs = 3000;

// One open connection to a database file. Opening never creates a file and
// never writes to it: a missing file, a file that is not a database, or one
// that lacks a table or field of the schema is refused with a DbError whose
// text names the file and what is wrong.
class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing database file, shared and read-write (read-only
    // when the file allows no more; see isReadOnly).
    static std::unique_ptr<Database> OpenDatabase(const QString &fileName);
    // Writes a new database with the schema; refuses to overwrite any file.
    static void CreateDatabase(const QString &fileName);

    // Runs a SELECT (values bound to its ? placeholders, see Statement::bind)
    // and returns its rows as a record set.
    std::unique_ptr<Recordset> OpenRecordset(const QString &sql, const QVariantList &params = {});
    // Runs a statement that returns no rows; gives the number of rows changed.
    int Execute(const QString &sql, const QVariantList &params = {});

    void Close();
    bool isOpen() const { return m_db != nullptr; }
    // Whether the file could be opened for reading only (its permissions).
    bool isReadOnly() const;
    // The check every change makes before its first write (the imports,
    // the forms' saves, recording an activation): a read-only file is
    // refused with a DbError of kind CannotWrite, a damaged one (the
    // engine's quick check of the whole file) with one of kind Damaged that
    // names the first problem found. Reads only, so a file refused here is
    // left byte for byte as it was.
    void CheckBeforeWriting();
    const QString &fileName() const { return m_fileName; }
    // The engine's connection; null once closed.
    sqlite3 *handle() const { return m_db; }
    // Lives while the connection is open: record sets hold a weak copy, so
    // that a set outliving its database (or one that was closed) fails
    // cleanly instead of touching a dead handle.
    std::weak_ptr<const int> liveness() const { return m_alive; }

    // Transactions, for bulk work such as the import.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool inTransaction() const;

private:
    Database(sqlite3 *db, QString fileName);
    void requireOpen() const;
    void checkAgainstSchema();
    void requireWritable() const;
    void checkIntact();

    sqlite3 *m_db = nullptr;
    QString m_fileName;
    std::shared_ptr<const int> m_alive;
};

} // namespace velk
