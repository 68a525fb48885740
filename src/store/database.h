// The summit database: one SQLite file ("velk.mdb") and the small engine
// layer the planner works through. Failures are thrown as DbError and never
// shown to the user from here; the windows decide how to report them.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>
#include <vector>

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

    explicit DbError(const std::string &message, Kind kind = Kind::Other)
        : std::runtime_error(message), m_kind(kind)
    {
    }
    explicit DbError(const char *message, Kind kind = Kind::Other)
        : DbError(std::string(message), kind)
    {
    }
    explicit DbError(const QString &message, Kind kind = Kind::Other)
        : DbError(message.toStdString(), kind)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The last failure of the engine on a connection, as a DbError. A file that
// is locked, damaged, read-only, in a read-only folder or on a full disk is
// told in words a user can act on, naming the file (and the engine's own
// text in brackets); any other failure keeps the engine's text.
DbError EngineError(sqlite3 *db);
// The same for a failure given by the engine's result code (primary or
// extended), its text and the database file's path, as another connection
// (Qt's SQL driver) reports them.
DbError EngineFailure(int code, const QString &engineText, const QString &filePath);

// How long a statement waits for another program's lock on the file before
// it gives up with "in use by another program", in milliseconds.
constexpr int kBusyWaitMs = 3000;

class Recordset;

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

    // Runs a SELECT (values bound to its ? placeholders) and returns its rows.
    // A bare table name gives every row of that table. When the statement
    // reads one table only, the set can also delete, add and change rows.
    // Bound values: an invalid QVariant, a null QString or an invalid QDate
    // is NULL; a QDate is its yyyy-mm-dd text; numbers and text as they are.
    std::unique_ptr<Recordset> OpenRecordset(const QString &sqlOrTable,
                                             const QVariantList &params = {});
    // Runs a statement that returns no rows; gives the number of rows changed.
    int Execute(const QString &sql, const QVariantList &params = {});

    void Close();
    bool isOpen() const { return m_db != nullptr; }
    // Whether the file could be opened for reading only (its permissions).
    bool isReadOnly() const;
    // Throws a DbError of kind CannotWrite when the file is read-only.
    void RequireWritable() const;
    // Runs the engine's quick check of the whole file; throws a DbError of
    // kind Damaged, naming the first problem found, when the file is damaged.
    // Reads only: the file is never changed.
    void CheckIntact();
    const QString &fileName() const { return m_fileName; }
    sqlite3 *handle() const { return m_db; }

    // Transactions, for bulk work such as the import.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool inTransaction() const;

private:
    Database(sqlite3 *db, QString fileName);
    sqlite3 *m_db = nullptr;
    QString m_fileName;
    // Record sets hold a weak copy, so that a set outliving its database
    // (or one that was closed) fails cleanly instead of touching a dead handle.
    std::shared_ptr<int> m_alive;
    // Layouts of the tables record sets have read, kept while the schema
    // stays the same (record sets are opened once per summit in long loops).
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

// A materialised set of rows with a current position, in the manner of the
// old record-set objects: MoveFirst/MoveLast/MoveNext, Eof, fields by name
// without regard to letter case, nullable values, and for one-table sets
// AddNew / SetField / Update / Delete.
class Recordset {
public:
    ~Recordset();

    int RecordCount() const { return int(m_rows.size()); }
    // Moving on an empty set, or past either end, throws DbError, as the
    // engine does. After Delete, MoveNext goes to the row that followed the
    // deleted one (Eof when it was the last).
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    bool Eof() const;   // past the last row (or no rows)
    bool Bof() const;   // before the first row (or no rows)

    // Field value of the current row; null when the field is empty.
    // Throws DbError for an unknown field or when there is no current row.
    QVariant Field(const QString &name) const;
    bool IsNull(const QString &name) const { return Field(name).isNull(); }
    QString Text(const QString &name) const { return Field(name).toString(); }
    // The field read as a date (stored as ISO text); null date when empty or no date.
    QDate DateField(const QString &name) const;
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;  // -1 when unknown

    // Editing (one-table sets only; otherwise DbError).
    void AddNew();
    void Edit();
    // Sets a field of the row being added or edited; the value is converted
    // to the field's type: dates accept dd-mmm-yyyy, dd/mm/yyyy or
    // yyyy-mm-dd text and are stored as yyyy-mm-dd; whole-number fields take
    // numbers and numeric text (a fraction is rounded, halves to even); empty
    // text is null in both. Anything else throws DbError naming the field.
    void SetField(const QString &name, const QVariant &value);
    void Update();   // saves the row being added or edited
    void CancelUpdate();
    void Delete();   // deletes the current row
    void Close();

    // From 0; -1 when there is no current row (also while a row is being
    // added, and after the current row was deleted).
    int AbsolutePosition() const;
    // Bookmark of the current row (its rowid); LastModified: the row last
    // added or changed through this set.
    qint64 Bookmark() const;
    void SetBookmark(qint64 bookmark);
    qint64 LastModified() const { return m_lastModified; }

private:
    friend class Database;
    Recordset() = default;

    struct Column {               // a field of m_table
        QString name;             // as the table spells it
        int kind;                 // schema::FieldKind
    };

    Database &db() const;         // throws when the set or its database is closed
    bool hasCurrentRow() const;
    void requireCurrentRow() const;
    void requireTable(const char *what) const;
    const Column *tableColumn(const QString &name) const;
    QVariant convertForField(const Column &column, const QVariant &value) const;
    void reloadRow(qint64 rowid, QVector<QVariant> &row);
    void endEdit();

    Database *m_db = nullptr;
    std::weak_ptr<int> m_alive;
    bool m_open = false;
    bool m_currentDeleted = false; // the row at m_pos is the one after a deleted row
    std::vector<Column> m_columns; // the columns of m_table
    std::vector<int> m_fieldColumn; // per field of the set: index into m_columns, or -1
    QString m_table;              // set when the rows come from one table
    QStringList m_fields;         // field names in select order
    std::vector<QVector<QVariant>> m_rows;
    std::vector<qint64> m_rowids; // parallel to m_rows when m_table is set
    int m_pos = 0;
    enum class EditMode { None, Add, Edit } m_edit = EditMode::None;
    QVector<QVariant> m_buffer;   // values of the row being added or edited, per field
    QVector<bool> m_dirty;
    qint64 m_lastModified = -1;
};

// Converts date text (dd-mmm-yyyy with an English month, dd/mm/yyyy or
// yyyy-mm-dd) to a date; an invalid QDate when the text is no date.
QDate ParseDateText(const QString &text);

} // namespace velk
