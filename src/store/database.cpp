/*
 * Wraps one SQLite connection: it opens and creates files checked against the schema, runs single
 * statements with bound QVariant values, and turns engine result codes into messages with a kind.
 * A record set reads every row of its query into memory when opened. When the query reads one
 * table, each row's rowid is asked for too, so rows can be added, changed and deleted through a
 * buffer filled by AddNew or Edit, set by SetField and written by Update. A per-connection Cache
 * keeps prepared statements, table layouts and plans keyed by text, and drops layouts and plans
 * when the schema version changes or a statement is re-prepared. Record sets hold a weak copy of
 * the database's liveness token, so calls made after Close throw.
 */
#include "store/database.h"

#include "geo/geo.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace velk {

namespace {

// The integer types a QVariant may carry, all bound and stored as 64-bit.
bool IsWholeNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// For messages only: quotes inside the name are left as they are, so the result is not meant for
// SQL text.
QString quotedName(const QString &fileName)
{
    return QLatin1Char('\'') + fileName + QLatin1Char('\'');
}

// Doubles each double quote and wraps the whole in double quotes, e.g. my"tab becomes "my""tab",
// so any table name can be spliced into statement text.
QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// [NAME], "NAME", `NAME` or NAME -> NAME
QString unquoteIdent(const QString &ident)
{
    // Only text of two or more characters can be quoted; the bracket form has no escape, while the
    // double-quote and backtick forms undo doubled quotes, e.g. "a""b" gives a"b.
    if (ident.size() >= 2) {
        const QChar first = ident.front();
        const QChar last = ident.back();
        if (first == QLatin1Char('[') && last == QLatin1Char(']'))
            return ident.mid(1, ident.size() - 2);
        if ((first == QLatin1Char('"') && last == QLatin1Char('"'))
            || (first == QLatin1Char('`') && last == QLatin1Char('`'))) {
            QString inner = ident.mid(1, ident.size() - 2);
            inner.replace(QString(2, first), QString(first));
            return inner;
        }
    }
    return ident;
}

QString engineMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString readOnlyMessage(const QString &name)
{
    return QStringLiteral("%1 cannot be written: the file is read-only. Allow writing to it,"
                          " then try again.")
        .arg(name);
}

QString damagedMessage(const QString &name, const QString &problem)
{
    return QStringLiteral("%1 is damaged (%2). Replace it with a copy saved before the damage.")
        .arg(name, problem);
}

// Prepares exactly one statement; throws the engine's message on failure.
sqlite3_stmt *prepareOne(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // sqlite3_prepare_v2 compiles only the first statement and sets tail to the text after it.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK) {
        const DbError error = EngineError(db);
        // The error is built before finalising, so it carries the message of the failed prepare.
        sqlite3_finalize(stmt);
        throw error;
    }
    // Text holding only whitespace or comments compiles to no statement and leaves stmt null.
    if (!stmt)
        throw DbError("The statement is empty");
    // Anything left but semicolons and whitespace is a second statement, e.g. "SELECT 1; SELECT 2"
    // is refused, while "SELECT 1;;" is accepted.
    for (const char *p = tail; p && *p; ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            sqlite3_finalize(stmt);
            throw DbError("Only one statement can be run at a time");
        }
    }
    return stmt;
}

// One run of a prepared statement. A statement it prepared itself is
// finalised at the end; a borrowed (cached) one is reset for its next use.
class Statement {
public:
    // prepareOne throws from the initializer, so a failed prepare never leaves an object whose
    // destructor would see a null statement.
    Statement(sqlite3 *db, const QString &sql) : m_db(db), m_stmt(prepareOne(db, sql)) {}
    // A cached statement: m_owned is false, so destruction resets it and clears its bindings
    // instead of finalising it, leaving it ready for the cache's next run.
    Statement(sqlite3 *db, sqlite3_stmt *borrowed) : m_db(db), m_stmt(borrowed), m_owned(false) {}
    ~Statement()
    {
        if (m_owned) {
            sqlite3_finalize(m_stmt);
        } else {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }

    void bind(const QVariantList &params)
    {
        // The value count must match the statement's parameter count exactly; a mismatch throws
        // with both counts before anything is bound.
        const int wanted = sqlite3_bind_parameter_count(m_stmt);
        if (wanted != params.size())
            throw DbError(QStringLiteral("The statement takes %1 but %2 given")
                              .arg(CountOf(wanted, "value", "values"))
                              .arg(params.size())
                              .arg(params.size() == 1 ? QStringLiteral("was")
                                                      : QStringLiteral("were")));
        // Engine parameters are numbered from 1, so list item i binds to position i + 1.
        for (int i = 0; i < params.size(); ++i)
            bindValue(i + 1, params.at(i));
    }

    // True while there is a row to read; throws on an engine failure.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw EngineError(m_db);
    }

    QVariant value(int column) const
    {
        // Chooses by the value's storage class, not the column's declared type: integers become
        // qint64, text is decoded as UTF-8 using its byte length, and NULL gives an invalid
        // QVariant.
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                sqlite3_column_bytes(m_stmt, column)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(
                static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                sqlite3_column_bytes(m_stmt, column)));
        default:
            return QVariant();
        }
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw EngineError(m_db);
    }

    void bindText(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because utf8 is
        // destroyed when this call returns.
        check(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()),
                                SQLITE_TRANSIENT));
    }

    void bindValue(int index, const QVariant &v)
    {
        // An invalid or null variant of any type binds NULL.
        if (!v.isValid() || v.isNull()) {
            check(sqlite3_bind_null(m_stmt, index));
            return;
        }
        // Every integer type is bound as 64-bit before the switch, so Bool needs its own case
        // below, binding 1 or 0.
        if (IsWholeNumberType(v.typeId())) {
            check(sqlite3_bind_int64(m_stmt, index, v.toLongLong()));
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            check(sqlite3_bind_int64(m_stmt, index, v.toBool() ? 1 : 0));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            check(sqlite3_bind_double(m_stmt, index, v.toDouble()));
            return;
        case QMetaType::QString: {
            const QString s = v.toString();
            // A null QString binds NULL, while an empty but non-null one binds empty text.
            if (s.isNull())
                check(sqlite3_bind_null(m_stmt, index));
            else
                bindText(index, s);
            return;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            check(sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()),
                                    SQLITE_TRANSIENT));
            return;
        }
        // Valid dates and date-times are stored as ISO text; invalid ones bind NULL.
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (d.isValid())
                bindText(index, d.toString(Qt::ISODate));
            else
                check(sqlite3_bind_null(m_stmt, index));
            return;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (dt.isValid())
                bindText(index, dt.toString(Qt::ISODate));
            else
                check(sqlite3_bind_null(m_stmt, index));
            return;
        }
        default:
            // Any other type is stored as its string form when Qt can convert it; otherwise
            // binding throws naming the type.
            if (v.canConvert<QString>()) {
                bindText(index, v.toString());
                return;
            }
            throw DbError(QStringLiteral("A value of type %1 cannot be stored")
                              .arg(QString::fromLatin1(v.typeName()))
                              .toStdString());
        }
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    // Stays true for the preparing constructor; only the borrowing one sets it false.
    bool m_owned = true;
};

// Turns the text into a DbError; never returns, so callers need no code after it.
[[noreturn]] void fail(const QString &message)
{
    throw DbError(message.toStdString());
}

// A statement that reads from exactly one table, in a form where the row's
// rowid can be asked for next to the selected fields:
//   select <fields> from <table> [alias] [where ...] [order by ...] [limit ...]
// Group 1: the field list; group 2: the table; group 3: the rest.
const QRegularExpression &oneTableSelect()
{
    // The look-ahead after select refuses DISTINCT and ALL; the table may be bracketed,
    // double-quoted with doubled quotes, backticked or bare; an alias is allowed unless it is a
    // keyword that would begin a join, clause or set operation; the tail must start with where,
    // order by or limit. E.g. "select name from SUMMITS s where x = 1" gives group 1 "name", group
    // 2 "SUMMITS" and group 3 "where x = 1".
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*select\s+(?!distinct\b|all\b)(.+?)\s+from\s+)"
            R"((\[[^\]]+\]|"(?:[^"]|"")+"|`[^`]+`|[A-Za-z_][A-Za-z0-9_$]*))"
            R"((?:\s+(?:as\s+)?(?!(?:where|order|limit|group|join|inner|left|right|full|cross|natural|union|intersect|except|window|having|on|using)\b)[A-Za-z_][A-Za-z0-9_]*)?)"
            R"(\s*((?:where|order\s+by|limit)\b.*?)?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Matches text that is only a table name in any of the four quoting forms, so a record set can be
// opened on a name alone.
const QRegularExpression &bareTableName()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\[[^\]]+\]|"(?:[^"]|"")+"|`[^`]+`|[A-Za-z_][A-Za-z0-9_$]*)\s*$)"));
    return re;
}

} // namespace

// ---------------------------------------------------------------------------
// Failures

DbError EngineError(sqlite3 *db)
{
    // A null connection has no error state to read, so a fixed message is returned.
    if (!db)
        return DbError("The database is closed");
    // The path of the main database lets the message name the file and its folder.
    const char *path = sqlite3_db_filename(db, "main");
    return EngineFailure(sqlite3_extended_errcode(db), engineMessage(db),
                         path ? QFile::decodeName(path) : QString());
}

DbError EngineFailure(int code, const QString &engine, const QString &filePath)
{
    const QFileInfo file(filePath);
    // With no file path the message says "The database" in place of a file name.
    const QString name = file.fileName().isEmpty() ? QStringLiteral("The database") : file.fileName();
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    using Kind = DbError::Kind;
    // Chooses by the primary code, the low byte of the extended one: SQLITE_READONLY_DIRECTORY has
    // SQLITE_READONLY as its low byte, so it enters that case and is then told apart by its full
    // value.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(QStringLiteral("%1 is in use by another program. Wait until that program"
                                      " has finished with it (or close it), then try again. (%2)")
                           .arg(name, engine),
                       Kind::InUse);
    case SQLITE_CORRUPT:
        return DbError(damagedMessage(name, engine), Kind::Damaged);
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_DIRECTORY)
            return DbError(QStringLiteral("%1 cannot be written: its folder %2 does not allow new"
                                          " files, and the database keeps a journal file beside"
                                          " it while it saves. (%3)")
                               .arg(name, folder, engine),
                           Kind::CannotWrite);
        return DbError(readOnlyMessage(name) + QStringLiteral(" (%1)").arg(engine),
                       Kind::CannotWrite);
    case SQLITE_FULL:
        return DbError(QStringLiteral("%1 cannot be written: the disk is full. Free some space,"
                                      " then try again. (%2)")
                           .arg(name, engine),
                       Kind::CannotWrite);
    case SQLITE_CANTOPEN:
        // The file itself is open: what cannot be made is the journal beside it.
        return DbError(QStringLiteral("%1 cannot be written: no journal file can be made beside"
                                      " it in its folder %2. (%3)")
                           .arg(name, folder, engine),
                       Kind::CannotWrite);
    // Disk errors keep the message but, as in the default case, are given no kind.
    case SQLITE_IOERR:
        return DbError(QStringLiteral("%1 could not be read or written: the disk reported an"
                                      " error. (%2)")
                           .arg(name, engine));
    // Constraint failures pass the engine's text through unchanged, marked as Refused.
    case SQLITE_CONSTRAINT:
        return DbError(engine, Kind::Refused);
    default:
        return DbError(engine);
    }
}

// ---------------------------------------------------------------------------
// Dates

QDate ParseDateText(const QString &text)
{
    // Accepts, after trimming, day-MON-year with an English month abbreviation in any case,
    // day/month/year with the day first, and year-month-day; any other text gives an invalid date.
    static const QRegularExpression dmy(
        QStringLiteral(R"(^(\d{1,2})-([A-Za-z]{3})-(\d{4})$)"));
    static const QRegularExpression slashed(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    static const QStringList months = {
        QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
        QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
        QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
        QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};

    const QString t = text.trimmed();
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch match;
    if ((match = dmy.match(t)).hasMatch()) {
        d = match.captured(1).toInt();
        // indexOf gives -1 for an unknown abbreviation, so m becomes 0 and is refused below.
        m = int(months.indexOf(match.captured(2).toUpper())) + 1;
        y = match.captured(3).toInt();
    } else if ((match = slashed.match(t)).hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = match.captured(3).toInt();
    } else if ((match = iso.match(t)).hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else {
        return QDate();
    }
    // Year 0 and unknown months are refused here; a month above 12 or a day the month lacks makes
    // QDate invalid instead.
    if (y < 1 || m < 1)
        return QDate();
    return QDate(y, m, d);  // invalid when the day does not exist
}

// ---------------------------------------------------------------------------
// Database

struct Database::Cache {
    // A table's columns as the engine lists them, each with its FieldKind at the same index in
    // kinds.
    struct Table {
        QString name;              // as the database spells it; empty: no such table
        QStringList columns;
        std::vector<int> kinds;    // schema::FieldKind per column
    };

    // How a record set statement is run, worked out once per text.
    struct Plan {
        QString sql;               // the text run (with the rowid asked for, if editable)
        QString table;             // empty: the set cannot change rows
        QStringList fields;
        // For each selected field after the rowid, its index in columns, or -1 when it is not a
        // plain column of this table.
        std::vector<int> fieldColumn;
        // Every column of the table with its kind, in table order; the record set's edit buffer
        // follows this order.
        std::vector<Recordset::Column> columns;
        sqlite3_stmt *stmt = nullptr;  // the cached statement for `sql`
        int reprepares = 0;            // its count of re-preparations when planned
    };

    // Holds the connection without owning it; the destructor finalises every statement it made,
    // which must happen before the connection is closed.
    explicit Cache(sqlite3 *db) : db(db) {}
    ~Cache()
    {
        dropStatements();
        sqlite3_finalize(schemaVersion);
    }

    // A prepared statement kept for the next run of the same text. Only a
    // handful are kept: texts built with values in them would pile up.
    sqlite3_stmt *prepared(const QString &sql)
    {
        // value gives null for an unknown text, so a miss falls through to preparing.
        if (sqlite3_stmt *stmt = statements.value(sql))
            return stmt;
        // Reaching 32 texts empties the whole cache at once rather than evicting one entry.
        if (statements.size() >= 32) {
            plans.clear();  // they point at the statements
            dropStatements();
        }
        sqlite3_stmt *stmt = prepareOne(db, sql);
        // Stored only after prepareOne succeeds, so a text that fails to prepare is never cached.
        statements.insert(sql, stmt);
        return stmt;
    }

    Plan makePlan(const QString &sqlOrTable);
    // The plan for a text, made on first use.
    const Plan &plan(const QString &sqlOrTable)
    {
        auto it = plans.constFind(sqlOrTable);
        if (it != plans.constEnd())
            return *it;
        Plan p = makePlan(sqlOrTable);
        // Returns a reference into the hash, which holds until plans is next changed.
        return *plans.insert(sqlOrTable, p);
    }

    // The engine re-prepares a statement when the schema changed under it;
    // the plan's field list may then be out of date.
    bool isStale(const Plan &p) const
    {
        // E.g. a plan made when the count was 0 is stale once the engine reports 1.
        return sqlite3_stmt_status(p.stmt, SQLITE_STMTSTATUS_REPREPARE, 0) != p.reprepares;
    }
    void forgetLayouts()
    {
        tables.clear();
        plans.clear();
    }

    // Forgets layouts and plans when the schema changed since they were made.
    void checkSchemaVersion()
    {
        if (!schemaVersion
            && sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &schemaVersion, nullptr)
                   != SQLITE_OK)
            throw EngineError(db);
        int now = -1;
        // When the step yields no row, now stays -1, which always forces layouts and plans to be
        // forgotten.
        if (sqlite3_step(schemaVersion) == SQLITE_ROW)
            now = sqlite3_column_int(schemaVersion, 0);
        // Reset so the next step reads the current version again.
        sqlite3_reset(schemaVersion);
        // E.g. another connection adds a column and the version goes from 5 to 6: every layout and
        // plan made under 5 is dropped.
        if (now != version || now < 0) {
            forgetLayouts();
            version = now;
        }
    }

    // The layout of a table, looked up without regard to case.
    const Table &table(const QString &name)
    {
        // Keyed in lower case so Summits and SUMMITS share one entry; a missing table is cached
        // too, with an empty name.
        const QString key = name.toLower();
        auto it = tables.constFind(key);
        if (it != tables.constEnd())
            return *it;
        Table t;
        Statement find(db, QStringLiteral("SELECT name FROM sqlite_schema"
                                          " WHERE type = 'table' AND name = ? COLLATE NOCASE"));
        find.bind({name});
        if (find.step()) {
            t.name = find.value(0).toString();
            // Each table_info row gives the column name in field 1 and the declared type in field
            // 2.
            Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(t.name)));
            const schema::TableDef *known = schema::FindTable(t.name);
            while (info.step()) {
                const QString column = info.value(1).toString();
                // The kind comes from the schema when it lists the column; otherwise a declared
                // type containing INT is Integer and anything else Text, e.g. BIGINT gives Integer
                // and REAL gives Text.
                const schema::FieldDef *def = known ? schema::FindField(*known, column) : nullptr;
                schema::FieldKind kind = schema::FieldKind::Text;
                if (def)
                    kind = def->kind;
                else if (info.value(2).toString().contains(QLatin1String("INT"), Qt::CaseInsensitive))
                    kind = schema::FieldKind::Integer;
                t.columns << column;
                t.kinds.push_back(int(kind));
            }
        }
        return *tables.insert(key, t);
    }

private:
    void dropStatements()
    {
        for (sqlite3_stmt *stmt : std::as_const(statements))
            sqlite3_finalize(stmt);
        statements.clear();
    }

    sqlite3 *db;
    sqlite3_stmt *schemaVersion = nullptr;
    int version = -1;
    QHash<QString, Table> tables;
    QHash<QString, Plan> plans;
    QHash<QString, sqlite3_stmt *> statements;
};

Database::Database(sqlite3 *db, QString fileName)
    : m_db(db),
      m_fileName(std::move(fileName)),
      m_alive(std::make_shared<int>(0)),
      m_cache(std::make_unique<Cache>(db))
{
}

Database::~Database()
{
    Close();
}

void Database::Close()
{
    // Resetting m_alive expires every record set's weak copy, so their later calls throw "The
    // database is closed".
    m_alive.reset();
    m_cache.reset();  // its statement must go before the connection
    // A second Close, such as the one in the destructor, finds m_db null and only resets the
    // already empty pointers.
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

std::unique_ptr<Database> Database::OpenDatabase(const QString &fileName)
{
    const QFileInfo info(fileName);
    // The path is checked for existence and kind first, so each case gets its own message before
    // the engine is asked.
    if (!info.exists())
        fail(QStringLiteral("Cannot find '") + fileName + QLatin1Char('\''));
    if (info.isDir())
        fail(quotedName(fileName) + QStringLiteral(" is a folder, not a summit database file"));
    if (!info.isFile())
        fail(quotedName(fileName) + QStringLiteral(" is not a file"));

    // The absolute path keeps a name such as "file:..." from being read as a URI.
    // The connection is used by one thread only, so it goes without the
    // engine's per-call locking (a list reads 200,000 rows, column by column).
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(),
                                   &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // The engine may hand back a handle even on failure, and it carries the message;
    // sqlite3_close_v2 also accepts null when it does not.
    if (rc != SQLITE_OK) {
        const QString msg = handle ? engineMessage(handle)
                                   : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        fail(QStringLiteral("Cannot open ") + quotedName(fileName) + QStringLiteral(": ") + msg);
    }
    // kBusyWaitMs bounds how long a locked file is waited for before a BUSY error is raised.
    sqlite3_busy_timeout(handle, kBusyWaitMs);
    // The Database owns the handle from here, so each failure path below calls Close before
    // throwing.
    std::unique_ptr<Database> db(new Database(handle, fileName));

    // Check the file against the schema; nothing here writes to it.
    const QString notOurs = quotedName(fileName) + QStringLiteral(" is not a summit database: ");
    // Each schema table must exist and hold every listed field, compared without regard to case;
    // extra tables and fields are allowed.
    for (const schema::TableDef &table : schema::Tables()) {
        QStringList present;
        try {
            Statement st(handle, QStringLiteral("PRAGMA table_info(%1)")
                                     .arg(quoteIdent(QLatin1String(table.name))));
            // table_info gives no rows for a missing table rather than failing, hence the empty
            // check below.
            while (st.step())
                present << st.value(1).toString();
        } catch (const DbError &e) {
            db->Close();
            // A locked or damaged file is reported with its own message and kind, not as a file of
            // another kind.
            if (e.kind() == DbError::Kind::InUse || e.kind() == DbError::Kind::Damaged)
                throw;
            fail(notOurs + e.message());
        }
        if (present.isEmpty()) {
            db->Close();
            fail(notOurs + QStringLiteral("it has no table ") + QLatin1String(table.name));
        }
        for (const schema::FieldDef &field : table.fields) {
            if (!present.contains(QLatin1String(field.name), Qt::CaseInsensitive)) {
                db->Close();
                fail(notOurs + QStringLiteral("table %1 has no field %2")
                                   .arg(QLatin1String(table.name), QLatin1String(field.name)));
            }
        }
    }
    return db;
}

void Database::CreateDatabase(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A dangling symlink makes exists false, so it is checked on its own.
    if (info.exists() || info.isSymLink())
        fail(quotedName(fileName) + QStringLiteral(" already exists; not overwritten"));

    // Claim the name first, so that a file appearing meanwhile is never taken over.
    {
        QFile file(fileName);
        // NewOnly fails when the file already exists, so this open is itself the check against a
        // file that appeared after the test above.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(fileName))
                fail(quotedName(fileName) + QStringLiteral(" already exists; not overwritten"));
            fail(QStringLiteral("Cannot create ") + quotedName(fileName) + QStringLiteral(": ")
                 + file.errorString());
        }
    }

    sqlite3 *handle = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).constData(),
                        &handle, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        error = handle ? engineMessage(handle) : QStringLiteral("cannot open the file");
    } else {
        try {
            // Every table is created inside one transaction, so a failure part-way commits
            // nothing.
            Statement(handle, QStringLiteral("BEGIN")).step();
            for (const QString &sql : schema::CreateStatements())
                Statement(handle, sql).step();
            Statement(handle, QStringLiteral("COMMIT")).step();
        } catch (const DbError &e) {
            error = e.message();
        }
    }
    // Closes on both paths; a null handle is accepted.
    sqlite3_close_v2(handle);
    if (!error.isEmpty()) {
        // On any failure the claimed file is removed, so no empty or partial file is left behind.
        QFile::remove(fileName);
        fail(QStringLiteral("Cannot create ") + quotedName(fileName) + QStringLiteral(": ") + error);
    }
}

static void requireOpen(const Database &db)
{
    if (!db.isOpen())
        throw DbError("The database is closed");
}

int Database::Execute(const QString &sql, const QVariantList &params)
{
    requireOpen(*this);
    // Uses a cached statement, so running the same text again skips preparing; the Statement
    // resets it when it goes out of scope.
    Statement st(m_db, m_cache->prepared(sql));
    st.bind(params);
    // Every row is stepped through and discarded.
    while (st.step()) {
    }
    // sqlite3_changes keeps the count of the last changing statement, so a read-only statement
    // reports 0 instead of that older count.
    return sqlite3_stmt_readonly(st.get()) ? 0 : sqlite3_changes(m_db);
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
    // Autocommit is off exactly while a BEGIN is open on this connection.
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool Database::isReadOnly() const
{
    // sqlite3_db_readonly gives 1 for read-only, 0 for writable and -1 for no such database; only
    // 1 counts here.
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

void Database::RequireWritable() const
{
    requireOpen(*this);
    if (isReadOnly())
        throw DbError(readOnlyMessage(QFileInfo(m_fileName).fileName()),
                      DbError::Kind::CannotWrite);
}

void Database::CheckIntact()
{
    requireOpen(*this);
    // quick_check(1) stops at the first problem; a sound file yields the single row "ok", and no
    // row at all is treated as damage.
    Statement check(m_db, QStringLiteral("PRAGMA quick_check(1)"));
    const QString result = check.step() ? check.value(0).toString() : QString();
    if (result == QLatin1String("ok"))
        return;
    // The first problem, without the heading the engine puts before it.
    QString problem = result;
    problem.remove(QStringLiteral("*** in database main ***")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    throw DbError(damagedMessage(QFileInfo(m_fileName).fileName(), problem.trimmed()),
                  DbError::Kind::Damaged);
}

Database::Cache::Plan Database::Cache::makePlan(const QString &sqlOrTable)
{
    // Checked before any layout is looked up, so a changed schema never feeds an old layout into
    // the plan.
    checkSchemaVersion();
    Plan plan;
    plan.sql = sqlOrTable;

    // Work out whether the rows come from one table; if so, ask for each
    // row's rowid too, so that the set can change them.
    QString table;
    QString withRowid;
    const QRegularExpressionMatch bare = bareTableName().match(sqlOrTable);
    // A bare name such as [SUMMITS] is rewritten to a SELECT * on the unquoted name, so plan.sql
    // is a full statement even if the rowid form fails.
    if (bare.hasMatch()) {
        table = unquoteIdent(bare.captured(1));
        plan.sql = QStringLiteral("SELECT * FROM ") + quoteIdent(table);
        withRowid = QStringLiteral("SELECT rowid, * FROM ") + quoteIdent(table);
    } else {
        const QRegularExpressionMatch m = oneTableSelect().match(sqlOrTable);
        static const QRegularExpression notPlain(
            QStringLiteral(R"(\b(union|intersect|except|group\s+by|having|window)\b)"),
            QRegularExpression::CaseInsensitiveOption);
        // A field list with a parenthesis (function calls, subqueries) or a quote (literals), or a
        // tail with a set operation or grouping, is not treated as a one-table read.
        if (m.hasMatch() && !m.captured(1).contains(QLatin1Char('('))
            && !m.captured(1).contains(QLatin1Char('\''))
            && !notPlain.match(m.captured(3)).hasMatch()) {
            table = unquoteIdent(m.captured(2));
            // The rowid is spliced in front of the field list, e.g. "select name from SUMMITS"
            // becomes "select rowid, name from SUMMITS".
            withRowid = sqlOrTable.left(m.capturedStart(1)) + QStringLiteral("rowid, ")
                        + sqlOrTable.mid(m.capturedStart(1));
        }
    }
    const Table *layout = table.isEmpty() ? nullptr : &this->table(table);

    sqlite3_stmt *stmt = nullptr;
    // A table missing from the database has an empty layout name, and the set is then read-only.
    if (layout && !layout->name.isEmpty()) {
        try {
            // Any failure of the rowid form, e.g. a WITHOUT ROWID table, falls back to the plain
            // text below.
            stmt = prepared(withRowid);
            // Every field that comes from a table must come from this one.
            for (int i = 1; stmt && i < sqlite3_column_count(stmt); ++i) {
                // The table name is null for computed fields, which are let through; a field from
                // any other table drops the rowid form.
                const char *from = sqlite3_column_table_name(stmt, i);
                if (from && layout->name.compare(QString::fromUtf8(from), Qt::CaseInsensitive) != 0)
                    stmt = nullptr;
            }
        } catch (const DbError &) {
            stmt = nullptr;
        }
    }
    if (stmt) {
        plan.sql = withRowid;
        plan.table = layout->name;
        // columns lists the whole table, not just the selected fields, so SetField can reach any
        // column.
        for (int i = 0; i < layout->columns.size(); ++i)
            plan.columns.push_back({layout->columns.at(i), layout->kinds.at(size_t(i))});
        // Column 0 is the rowid, so field names and origins start at 1.
        for (int i = 1; i < sqlite3_column_count(stmt); ++i) {
            plan.fields << QString::fromUtf8(sqlite3_column_name(stmt, i));
            // The origin is the table column a field reads, so an alias such as name AS n still
            // maps to column name.
            const char *origin = sqlite3_column_origin_name(stmt, i);
            plan.fieldColumn.push_back(
                origin ? int(layout->columns.indexOf(QString::fromUtf8(origin))) : -1);
        }
    } else {
        // The read-only path runs plan.sql, which for a bare name is already the SELECT * form.
        stmt = prepared(plan.sql);
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            plan.fields << QString::fromUtf8(sqlite3_column_name(stmt, i));
    }
    plan.stmt = stmt;
    // Recorded now, so isStale can later tell whether the engine re-prepared the statement while
    // it ran.
    plan.reprepares = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    return plan;
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString &sqlOrTable,
                                                   const QVariantList &params)
{
    requireOpen(*this);
    // At most two passes: if the first run finds the statement re-prepared, layouts and plans are
    // dropped and the query runs again on a fresh plan; a second stale result is accepted.
    for (int attempt = 0;; ++attempt) {
        const Cache::Plan &plan = m_cache->plan(sqlOrTable);

        std::unique_ptr<Recordset> rs(new Recordset);
        rs->m_db = this;
        rs->m_alive = m_alive;
        rs->m_table = plan.table;
        rs->m_fields = plan.fields;
        rs->m_columns = plan.columns;
        rs->m_fieldColumn = plan.fieldColumn;
        const bool withRowid = !plan.table.isEmpty();
        // With a rowid, column 0 is the rowid and fields start at 1, e.g. three fields read engine
        // columns 1 to 3.
        const int first = withRowid ? 1 : 0;
        const int columns = int(plan.fields.size()) + first;
        {
            // Borrows the cached statement; leaving this block resets it before the staleness
            // check.
            Statement st(m_db, plan.stmt);
            st.bind(params);
            while (st.step()) {
                QVector<QVariant> row;
                row.reserve(columns - first);
                for (int i = first; i < columns; ++i)
                    row.push_back(st.value(i));
                // Without a table, a row's bookmark is its position when loaded: 0, 1, 2 and so
                // on.
                rs->m_rowids.push_back(withRowid ? qint64(sqlite3_column_int64(st.get(), 0))
                                                 : qint64(rs->m_rows.size()));
                rs->m_rows.push_back(std::move(row));
            }
        }
        if (attempt == 0 && m_cache->isStale(plan)) {
            m_cache->forgetLayouts();  // and run it again with a fresh plan
            continue;
        }
        rs->m_open = true;
        rs->m_pos = 0;
        return rs;
    }
}

// ---------------------------------------------------------------------------
// Recordset

Recordset::~Recordset() = default;

Database &Recordset::db() const
{
    if (!m_open)
        throw DbError("The record set is closed");
    // m_alive is checked first, so m_db is never used once Close has run or the database is gone.
    if (m_alive.expired() || !m_db || !m_db->isOpen())
        throw DbError("The database is closed");
    return *m_db;
}

bool Recordset::hasCurrentRow() const
{
    // After Delete, m_pos already names the next row, so a deleted current row is reported by the
    // flag, not by the position.
    return m_open && !m_currentDeleted && m_pos >= 0 && m_pos < int(m_rows.size());
}

void Recordset::requireCurrentRow() const
{
    if (!m_open)
        throw DbError("The record set is closed");
    // A deleted current row gets its own message; any position before the first row or past the
    // last gives "No current record".
    if (m_currentDeleted && m_pos >= 0)
        throw DbError("The current row has been deleted");
    if (!hasCurrentRow())
        throw DbError("No current record");
}

void Recordset::requireTable(const char *what) const
{
    // Called for its checks only: a closed set or database throws first.
    db();
    if (m_table.isEmpty())
        fail(QStringLiteral("Cannot %1: the rows do not come from a single table")
                 .arg(QLatin1String(what)));
}

const Recordset::Column *Recordset::tableColumn(const QString &name) const
{
    // Searches the table's columns, not the selected fields, case-insensitively.
    for (const Column &c : m_columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int Recordset::fieldIndex(const QString &name) const
{
    // Case-insensitive and linear; when a query names two fields alike, the first wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::MoveFirst()
{
    db();
    // Moving discards any unfinished AddNew or Edit without writing it.
    endEdit();
    if (m_rows.empty())
        throw DbError("No current record");
    m_pos = 0;
    m_currentDeleted = false;
}

void Recordset::MoveLast()
{
    db();
    endEdit();
    if (m_rows.empty())
        throw DbError("No current record");
    m_pos = int(m_rows.size()) - 1;
    m_currentDeleted = false;
}

void Recordset::MoveNext()
{
    db();
    endEdit();
    if (m_currentDeleted) {  // m_pos already holds the row after the deleted one
        m_currentDeleted = false;
        return;
    }
    // From the last row the step lands one past it, where Eof is true; stepping again throws.
    if (m_rows.empty() || m_pos >= int(m_rows.size()))
        throw DbError("No current record");
    ++m_pos;
}

void Recordset::MovePrevious()
{
    db();
    endEdit();
    // After a delete m_pos holds the following row, so one step back reaches the row before the
    // deleted one.
    if (m_currentDeleted) {
        m_currentDeleted = false;
        --m_pos;
        return;
    }
    // Moving back from row 0 gives -1, where Bof is true; a further move throws.
    if (m_rows.empty() || m_pos < 0)
        throw DbError("No current record");
    --m_pos;
}

bool Recordset::Eof() const
{
    // An empty set is at both Eof and Bof.
    return m_rows.empty() || m_pos >= int(m_rows.size());
}

bool Recordset::Bof() const
{
    return m_rows.empty() || m_pos < 0;
}

int Recordset::AbsolutePosition() const
{
    // Gives -1 while a row is being added or when there is no current row; otherwise the
    // zero-based index.
    return m_edit == EditMode::Add || !hasCurrentRow() ? -1 : m_pos;
}

QVariant Recordset::Field(const QString &name) const
{
    if (!m_open)
        throw DbError("The record set is closed");
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("The record set has no field '%1'").arg(name));
    // During AddNew or Edit, a field that maps to a table column reads from the buffer, so
    // SetField values show before Update; during AddNew a field without a column reads as null.
    if (m_edit != EditMode::None) {
        const int c = m_fieldColumn.empty() ? -1 : m_fieldColumn.at(i);
        if (c >= 0)
            return m_buffer.at(c);
        if (m_edit == EditMode::Add)
            return QVariant();
    }
    requireCurrentRow();
    return m_rows[m_pos].at(i);
}

QDate Recordset::DateField(const QString &name) const
{
    const QVariant v = Field(name);
    // Stored text is parsed in any of ParseDateText's forms; text that does not parse gives an
    // invalid QDate.
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return ParseDateText(v.toString());
}

qint64 Recordset::Bookmark() const
{
    // With a table this is the row's rowid, which stays the same as rows are added or deleted;
    // otherwise it is the load position.
    requireCurrentRow();
    return m_rowids[m_pos];
}

void Recordset::SetBookmark(qint64 bookmark)
{
    db();
    // Linear search over the loaded rowids; a deleted row's rowid was erased, so it no longer
    // matches.
    for (size_t i = 0; i < m_rowids.size(); ++i) {
        if (m_rowids[i] == bookmark) {
            // The edit is discarded only once a match is found, so an unknown bookmark leaves an
            // edit in progress.
            endEdit();
            m_pos = int(i);
            m_currentDeleted = false;
            return;
        }
    }
    throw DbError("Not a valid bookmark");
}

void Recordset::endEdit()
{
    m_edit = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

void Recordset::AddNew()
{
    requireTable("add rows");
    endEdit();
    m_edit = EditMode::Add;
    // The buffer starts null for every column; only columns set by SetField are written, so the
    // others take the table's defaults.
    m_buffer = QVector<QVariant>(int(m_columns.size()));
    m_dirty = QVector<bool>(int(m_columns.size()), false);
}

void Recordset::Edit()
{
    requireTable("change rows");
    requireCurrentRow();
    endEdit();
    m_edit = EditMode::Edit;
    m_buffer = QVector<QVariant>(int(m_columns.size()));
    m_dirty = QVector<bool>(int(m_columns.size()), false);
    // Seeds the buffer from the current row for fields mapped to a column; unselected columns stay
    // null but are written only if set.
    for (int i = 0; i < int(m_fieldColumn.size()); ++i)
        if (m_fieldColumn[i] >= 0)
            m_buffer[m_fieldColumn[i]] = m_rows[m_pos].at(i);
}

void Recordset::CancelUpdate()
{
    db();
    if (m_edit == EditMode::None)
        throw DbError("CancelUpdate without AddNew or Edit");
    endEdit();
}

QVariant Recordset::convertForField(const Column &column, const QVariant &value) const
{
    // For every kind, an invalid or null value stores NULL.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = value.typeId();
    // fail never returns, so the lambda yields no value; it lets each case write return refuse().
    const auto refuse = [&]() -> QVariant {
        fail(QStringLiteral("Data type conversion error: field %1 cannot hold '%2'")
                 .arg(column.name, value.toString()));
    };
    switch (schema::FieldKind(column.kind)) {
    // Text keeps the value as given, except that valid dates and date-times become ISO text and
    // invalid ones become null.
    case schema::FieldKind::Text:
        if (type == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(value.toDate().toString(Qt::ISODate))
                                            : QVariant();
        if (type == QMetaType::QDateTime)
            return value.toDateTime().isValid()
                       ? QVariant(value.toDateTime().toString(Qt::ISODate))
                       : QVariant();
        return value;

    case schema::FieldKind::Integer: {
        // Bool counts as 0 or 1, like the integer types.
        if (type == QMetaType::Bool || IsWholeNumberType(type))
            return QVariant(value.toLongLong());
        double number = 0;
        switch (type) {
        case QMetaType::Double:
        case QMetaType::Float:
            number = value.toDouble();
            break;
        case QMetaType::QString: {
            // Empty text stores null; whole-number text is taken exactly, e.g. " 42 " gives 42;
            // otherwise it is read as a C-locale decimal, e.g. "2.5", and rounded below.
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            bool ok = false;
            const qint64 whole = t.toLongLong(&ok);
            if (ok)
                return QVariant(whole);
            number = QLocale::c().toDouble(t, &ok);
            if (!ok)
                return refuse();
            break;
        }
        default:
            return refuse();
        }
        // A fraction is rounded to the nearest whole number, halves to even.
        const double rounded = std::nearbyint(number);
        // E.g. 2.5 gives 2 and 3.5 gives 4; infinities, NaN and magnitudes from 9.2e18, close to
        // the qint64 limit, are refused.
        if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
            return refuse();
        return QVariant(qint64(rounded));
    }

    // Dates are stored as ISO text; a date-time keeps only its date part, and text must parse to a
    // valid date or the value is refused.
    case schema::FieldKind::Date: {
        QDate d;
        if (type == QMetaType::QDate) {
            d = value.toDate();
        } else if (type == QMetaType::QDateTime) {
            d = value.toDateTime().date();
        } else if (type == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            d = ParseDateText(t);
        } else {
            return refuse();
        }
        if (!d.isValid())
            return refuse();
        return QVariant(d.toString(Qt::ISODate));
    }
    }
    // Reached only for a kind the switch does not list; the value is stored unchanged.
    return value;
}

void Recordset::SetField(const QString &name, const QVariant &value)
{
    db();
    if (m_edit == EditMode::None)
        throw DbError("SetField without AddNew or Edit");
    // Looks among the table's columns, so a column the query did not select can still be set.
    const Column *c = tableColumn(name);
    if (!c)
        fail(QStringLiteral("Table %1 has no field '%2'").arg(m_table, name));
    // The pointer difference gives the column's index, which is also its buffer and dirty-flag
    // index.
    const int i = int(c - m_columns.data());
    m_buffer[i] = convertForField(*c, value);
    m_dirty[i] = true;
}

void Recordset::reloadRow(qint64 rowid, QVector<QVariant> &row)
{
    // Re-reads the stored row so the set shows what the engine holds after the write, such as
    // defaults; fields are copied by their column index.
    Statement st(db().handle(),
                 QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteIdent(m_table)));
    st.bind({rowid});
    // A row no longer found leaves the row as it was.
    if (!st.step())
        return;
    for (int i = 0; i < int(m_fieldColumn.size()); ++i)
        if (m_fieldColumn[i] >= 0)
            row[i] = st.value(m_fieldColumn[i]);
}

void Recordset::Update()
{
    Database &d = db();
    if (m_edit == EditMode::None)
        throw DbError("Update without AddNew or Edit");

    QStringList names;
    QVariantList values;
    // Only columns marked by SetField are written, in table order.
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_dirty[i]) {
            names << quoteIdent(m_columns[i].name);
            values << m_buffer[i];
        }
    }

    if (m_edit == EditMode::Add) {
        if (names.isEmpty()) {
            // With no column set, the row is inserted with every default.
            d.Execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(m_table)));
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            d.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoteIdent(m_table), names.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))),
                      values);
        }
        // Read directly after the INSERT on this connection, so it gives the new row's rowid.
        const qint64 rowid = sqlite3_last_insert_rowid(d.handle());
        QVector<QVariant> row(m_fields.size());
        reloadRow(rowid, row);
        // The new row joins the end of the set; the current position does not move to it.
        m_rows.push_back(std::move(row));
        m_rowids.push_back(rowid);
        m_lastModified = rowid;
    } else {
        if (!hasCurrentRow())
            throw DbError("No current record");
        const qint64 rowid = m_rowids[m_pos];
        // An Edit with nothing set writes nothing but still records the row as last modified.
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString &n : names)
                sets << n + QStringLiteral(" = ?");
            // The rowid goes last, matching the WHERE placeholder after the SET list.
            values << rowid;
            // Zero changed rows means no row has this rowid any more.
            if (d.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                              .arg(quoteIdent(m_table), sets.join(QStringLiteral(", "))),
                          values)
                == 0)
                throw DbError("The row was deleted by someone else");
            reloadRow(rowid, m_rows[m_pos]);
        }
        m_lastModified = rowid;
    }
    endEdit();
}

void Recordset::Delete()
{
    requireTable("delete rows");
    requireCurrentRow();
    endEdit();
    // The engine delete runs before the local rows are erased, so a failure leaves the set
    // unchanged.
    db().Execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdent(m_table)),
                 {m_rowids[m_pos]});
    // Erasing shifts later rows down, so m_pos now names the row after the deleted one, or Eof if
    // it was the last.
    m_rows.erase(m_rows.begin() + m_pos);
    m_rowids.erase(m_rowids.begin() + m_pos);
    m_currentDeleted = true;
}

void Recordset::Close()
{
    // After Close every call that checks m_open throws, and Eof and Bof report true since the rows
    // are cleared.
    m_open = false;
    endEdit();
    m_rows.clear();
    m_rowids.clear();
    m_currentDeleted = false;
    m_pos = 0;
}

} // namespace velk
