/*
 * Reads a comma-separated summit list line by line through TextSource and writes each line as a
 * SUMMITS row with three prepared statements. The first time an association or region code is met,
 * it adds an ASSOCIATIONS or REGIONS row named through ImportInteraction. RunImport builds an
 * ImportRun whose run() checks the header's columns, counts the data lines for progress, then
 * calls saveLine for each line. saveLine opens a transaction when none is open, and commitSaved
 * ends it after the batch size, after a time limit, or before a question that waits for the user.
 * Every failure becomes a Stop; run() catches it, commits the rows saved so far, ends the progress
 * display and reports, while a reference without '/' or '-' instead sets m_endProgram and ends the
 * run with the EndProgram outcome.
 */
#include "import/importer.h"

#include "geo/geo.h"
#include "import/textsource.h"
#include "store/database.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace velk {

namespace {

// The columns of the list and the SUMMITS fields they fill.
enum Column { Ref, Name, AltM, MapRef, Points, Activations, ActivatedBy, LastActivated, ColumnCount };

// Pairs the header name looked up in the list with the SUMMITS field it fills; the field name is
// what columnInEngineMessage searches for in an engine message to name the list's column.
struct ColumnDef {
    const char *column;
    const char *field;
};
// Indexed by Column, so kColumns[AltM] is the "alt_m"/"ALT" pair; this order is also the order
// ImportColumns returns.
const ColumnDef kColumns[ColumnCount] = {
    {"ref", "REFERENCE"},       {"Name", "NAME"},
    {"alt_m", "ALT"},           {"mapref", "LOCATION"},
    {"points", "POINTS"},       {"activations", "ACTIVATIONS"},
    {"activated_by", "ACTIVATED_BY"}, {"last_activated", "ACTIVATED_WHEN"},
};

// A transaction is committed at the latest this long after it began, so a
// crash loses little; each commit costs a sync of the file to disk.
constexpr qint64 kCommitAfterMs = 2000;

// NAME is result column 1, which saveLine reads when the association is already stored.
const char *const kFindAssociation =
    "SELECT ASSOCIATION,NAME from ASSOCIATIONS where ASSOCIATION = ?";
// Parameter 1 is the region code, parameter 2 the association code, bound in that order by
// saveLine.
const char *const kFindRegion = "SELECT REGION from REGIONS where REGION = ? and ASSOCIATION =?";
// The nine parameters are bound by saveLine in this order: association, reference, name, altitude,
// location, points, activations, activated-by, activated-when.
const char *const kAddSummit =
    "INSERT INTO SUMMITS (ASSOCIATION, REFERENCE, NAME, ALT, LOCATION, POINTS, ACTIVATIONS,"
    " ACTIVATED_BY, ACTIVATED_WHEN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

// One prepared statement on the open connection, run again and again.
class Prepared {
public:
    // On a failed prepare the partly built statement is finalized before DbError is thrown, so a
    // constructed Prepared always holds a statement and the destructor only ever finalizes a real
    // one.
    Prepared(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(db);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError(msg);
        }
    }
    ~Prepared() { sqlite3_finalize(m_stmt); }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;

    // Clearing the bindings after the reset makes any parameter not bound on the next run NULL
    // instead of the previous row's value.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    void bindNull(int i) { sqlite3_bind_null(m_stmt, i); }
    void bindInt(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bindDouble(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
    void bindUtf8(int i, const QByteArray &utf8)
    {
        // SQLITE_TRANSIENT makes the engine take its own copy, which is needed because bindText
        // passes a temporary from toUtf8 that is gone once the call returns.
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindText(int i, const QString &text)
    {
        // A null QString binds SQL NULL and an empty non-null one binds empty text, which is why
        // callers pass QString("") where they want an empty value stored.
        if (text.isNull())
            bindNull(i);
        else
            bindUtf8(i, text.toUtf8());
    }
    // True while there is a row; an engine failure is thrown as DbError.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The statement is reset before throwing, so the same Prepared can be run again for a
        // later line.
        const std::string msg = sqlite3_errmsg(m_db);
        sqlite3_reset(m_stmt);
        throw DbError(msg);
    }
    QString text(int column) const
    {
        // A NULL column gives a null QString; the byte count is passed so the conversion does not
        // depend on a terminating zero.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, column)) : QString();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A failure that stops the import, with its message.
struct Stop {
    // Carries the full text later given to ImportInteraction::ReportFailure and stored in
    // ImportResult::message.
    QString message;
};

// A number field goes in as a number: a whole number as an integer, any
// other number as a real. Text that is no number goes in as text, and the
// engine's checks refuse it for a number field.
void bindNumber(Prepared &st, int index, const QByteArray &raw)
{
    // An empty field binds NULL. Otherwise the trimmed bytes are tried first as a 64-bit integer
    // and then as a double: "1234" binds integer 1234, " 12.0 " fails as an integer but gives
    // 12.0, so it binds integer 12, and "12.5" binds a real.
    if (raw.isEmpty()) {
        st.bindNull(index);
        return;
    }
    const QByteArray t = raw.trimmed();
    bool ok = false;
    const qint64 whole = t.toLongLong(&ok);
    if (ok) {
        st.bindInt(index, whole);
        return;
    }
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        // The 9.0e18 bound keeps the cast within qint64, whose largest value is about 9.22e18;
        // "1e3" binds integer 1000, while 1e19 stays a real.
        if (d == std::floor(d) && std::fabs(d) < 9.0e18)
            st.bindInt(index, qint64(d));
        else
            st.bindDouble(index, d);
        return;
    }
    // Text that is no number is bound untrimmed as it stands in the list, so the engine's CHECK
    // refuses it and the message names the field.
    st.bindUtf8(index, raw);
}

// The column of the list behind a field the engine names in its message
// ("CHECK constraint failed: ALT_must_be_a_whole_number"); -1 when none.
int columnInEngineMessage(const QString &message)
{
    // The lookbehind rejects a letter or underscore before the field name and the lookahead
    // rejects a letter after it, so "ALT_must_be_a_whole_number" matches ALT. The first column in
    // Column order that matches wins.
    for (int c = 0; c < ColumnCount; ++c) {
        const QRegularExpression re(QStringLiteral("(?<![A-Za-z_])%1(?![A-Za-z])")
                                        .arg(QLatin1String(kColumns[c].field)));
        if (re.match(message).hasMatch())
            return c;
    }
    // ASSOCIATION is not among kColumns; since the association code is cut from the reference, a
    // message about it is charged to the ref column.
    if (message.contains(QLatin1String("ASSOCIATION")))
        return Ref;
    return -1;
}

class ImportRun {
public:
    // The batch size is raised to at least 1, so a zero or negative value still commits after
    // every row rather than never.
    ImportRun(Database &db, const QString &fileName, ImportInteraction &ui, int batchSize)
        : m_db(db), m_fileName(fileName), m_ui(ui), m_batchSize(std::max(batchSize, 1))
    {
    }

    ImportResult run();

private:
    // Gives "file, line N" and, when a column is given, ", column name" with the list's header
    // name of that column.
    QString where(int line, int column = -1) const
    {
        QString w = QStringLiteral("%1, line %2").arg(m_fileName).arg(line);
        if (column >= 0)
            w += QStringLiteral(", column %1").arg(QLatin1String(kColumns[column].column));
        return w;
    }
    [[noreturn]] void stop(const QString &message) { throw Stop{message}; }

    void commitSaved();
    void saveLine(Prepared &findAssociation, Prepared &findRegion, Prepared &addSummit);

    Database &m_db;
    QString m_fileName;
    ImportInteraction &m_ui;
    int m_batchSize;

    std::unique_ptr<TextSource> m_source;
    // The field index of each Column in the list's header, filled by run() before any line is
    // read.
    int m_col[ColumnCount] = {};
    int m_line = 0;
    // Rows inserted since the last commit; compared with m_batchSize and used for the
    // every-256-rows timer check in saveLine.
    int m_inBatch = 0;
    QElapsedTimer m_batchTime;
    bool m_progressShown = false;
    // Set by saveLine on a reference without '/' or '-'; run() leaves the line loop once it is
    // set.
    bool m_endProgram = false;
    // The message reported for the EndProgram outcome, built by saveLine together with
    // m_endProgram.
    QString m_referenceMessage;
    ImportResult m_result;
};

void ImportRun::commitSaved()
{
    // The count is cleared before the commit, and the commit happens only when a transaction is
    // open, so this may be called when nothing is pending or the database is closed.
    m_inBatch = 0;
    if (m_db.isOpen() && m_db.inTransaction())
        m_db.Commit();
}

ImportResult ImportRun::run()
{
    // The inner try turns each library exception into a Stop; the outer one catches every Stop,
    // whether thrown here or by stop().
    try {
        try {
            // The list and its columns.
            m_source = std::make_unique<TextSource>(m_fileName);
            QStringList missing;
            // All missing columns are collected before stopping, so one message names them all:
            // with ref and alt_m absent it reads "the columns 'ref', 'alt_m' are missing".
            for (int c = 0; c < ColumnCount; ++c) {
                m_col[c] = m_source->ColumnIndex(QLatin1String(kColumns[c].column));
                if (m_col[c] < 0)
                    missing << QLatin1Char('\'') + QLatin1String(kColumns[c].column)
                                   + QLatin1Char('\'');
            }
            if (!missing.isEmpty())
                stop(QStringLiteral("%1: the %2 %3 missing; the first line must name the"
                                    " columns %4")
                         .arg(where(1),
                              missing.size() == 1 ? QStringLiteral("column")
                                                  : QStringLiteral("columns"),
                              missing.join(QStringLiteral(", "))
                                  + (missing.size() == 1 ? QStringLiteral(" is")
                                                         : QStringLiteral(" are")),
                              ImportColumns().join(QStringLiteral(", "))));

            // A quick first pass counts the data lines for the progress display;
            // it also finds malformed text before anything is written.
            const int lines = TextSource::CountDataLines(m_fileName);
            // An empty list stops the run before the database is touched or the progress display
            // begun.
            if (lines == 0)
                stop(QStringLiteral("%1 has no data lines after the column names;"
                                    " nothing was imported")
                         .arg(m_fileName));

            sqlite3 *handle = m_db.handle();
            if (!handle)
                throw DbError("The database is closed");
            Prepared findAssociation(handle, kFindAssociation);
            Prepared findRegion(handle, kFindRegion);
            Prepared addSummit(handle, kAddSummit);

            // m_progressShown lets the Stop handler call EndProgress only when BeginProgress has
            // been called.
            m_ui.BeginProgress(lines);
            m_progressShown = true;

            int counter = 0;
            while (m_source->Next()) {
                m_line = m_source->lineNumber();
                ++counter;
                if ((counter & 15) == 0)
                    m_ui.SetProgress(counter);
                saveLine(findAssociation, findRegion, addSummit);
                // Breaking here reads no further lines; rows already inserted stay in the open
                // transaction and are committed below.
                if (m_endProgram)
                    break;
            }
        } catch (const TextSourceError &e) {
            throw Stop{e.message()};
        } catch (const ImportStopped &e) {
            throw Stop{e.message()};
        } catch (const DbError &e) {
            // The line is named only once a data line has been reached; a failure while preparing
            // the statements has m_line 0.
            throw Stop{(m_line > 0 ? where(m_line) + QStringLiteral(": ") : QString())
                       + e.message()};
        } catch (const std::bad_alloc &) {
            throw Stop{QStringLiteral("%1: out of memory").arg(m_fileName)};
        }

        try {
            // Commits the last batch; if that fails, the Stop handler tries commitSaved once more
            // and adds its error.
            commitSaved();
        } catch (const DbError &e) {
            throw Stop{QStringLiteral("The imported rows could not be saved: ") + e.message()};
        }
        // The EndProgram path commits what was saved but calls ReportReferenceFailure without
        // EndProgress, as the interaction expects.
        if (m_endProgram) {
            m_result.outcome = ImportOutcome::EndProgram;
            m_result.message = m_referenceMessage;
            m_ui.ReportReferenceFailure(m_referenceMessage);
            return m_result;
        }
        m_ui.EndProgress();
        m_result.outcome = ImportOutcome::Completed;
        return m_result;
    } catch (const Stop &s) {
        QString message = s.message;
        try {
            commitSaved();
        } catch (const DbError &e) {
            message += QStringLiteral("\nThe rows imported before could not be saved: ")
                       + e.message();
        }
        if (m_progressShown)
            m_ui.EndProgress();
        m_result.outcome = ImportOutcome::Stopped;
        m_result.message = message;
        m_ui.ReportFailure(message);
        return m_result;
    }
}

void ImportRun::saveLine(Prepared &findAssociation, Prepared &findRegion, Prepared &addSummit)
{
    const TextSource &src = *m_source;

    // Reference and association code.
    const QString rawRef = src.Text(m_col[Ref]);
    // Checks and cutting use the trimmed reference, while the messages built from it quote rawRef
    // as the list writes it.
    const QString reference = TrimSpaces(rawRef);
    if (reference.isEmpty())
        stop(where(m_line, Ref) + QStringLiteral(": the field is empty; every line needs a"
                                                 " summit reference"));
    // The first '/' ends the association code: in "G/LD-001" slash is 1 and the association is
    // "G".
    const int slash = int(reference.indexOf(QLatin1Char('/')));
    if (slash < 0) {
        m_referenceMessage = QStringLiteral("Reference ") + rawRef
                             + QStringLiteral("has no '/' separator");
        m_endProgram = true;
        return;
    }
    const QString association = reference.left(slash);

    // The association, added when new.
    QString associationName;
    findAssociation.reset();
    findAssociation.bindText(1, association);
    if (findAssociation.step()) {
        associationName = findAssociation.text(1);
        findAssociation.reset();
    } else {
        findAssociation.reset();
        // When the question may wait for a person, the batch is committed first so no write lock
        // is held meanwhile.
        if (m_ui.WaitsForUser(association, QString(), false))
            commitSaved();  // nothing waits unsaved while the user thinks
        associationName = m_ui.AskAssociationName(association);
        try {
            // A null name is stored as empty text, not NULL.
            m_db.Execute(QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES (?, ?)"),
                         {association, associationName.isNull() ? QString(QLatin1String(""))
                                                                 : associationName});
        } catch (const DbError &e) {
            stop(where(m_line, Ref)
                 + QStringLiteral(": the new association %1 named '%2' could not be saved: %3")
                       .arg(association, associationName, e.message()));
        }
        ++m_result.associationsAdded;
    }

    // Region code.
    const int dash = int(reference.indexOf(QLatin1Char('-')));
    if (dash < 0) {
        m_referenceMessage = QStringLiteral("Reference ") + rawRef
                             + QStringLiteral("has no '-' separator");
        m_endProgram = true;
        return;
    }
    if (dash < slash)
        stop(where(m_line, Ref)
             + QStringLiteral(": in the reference %1 the first '-' stands before the first '/',"
                              " so it names no region")
                   .arg(reference));
    const QString region = reference.mid(slash + 1, dash - slash - 1);

    // The region, added when new.
    findRegion.reset();
    // A '-' right after '/' gives an empty region, which is bound as empty text rather than NULL.
    findRegion.bindText(1, region.isNull() ? QString(QLatin1String("")) : region);
    findRegion.bindText(2, association);
    // The result is kept before the reset, since the reset drops the row.
    const bool regionKnown = findRegion.step();
    findRegion.reset();
    if (!regionKnown) {
        if (m_ui.WaitsForUser(association, region, true))
            commitSaved();
        const QString regionName = m_ui.AskRegionName(association, associationName, region);
        try {
            m_db.Execute(
                QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES (?, ?, ?)"),
                {association, region.isNull() ? QString(QLatin1String("")) : region,
                 regionName.isNull() ? QString(QLatin1String("")) : regionName});
        } catch (const DbError &e) {
            stop(where(m_line, Ref)
                 + QStringLiteral(": the new region %1/%2 named '%3' could not be saved: %4")
                       .arg(association, region, regionName, e.message()));
        }
        ++m_result.regionsAdded;
    }

    // The summit.
    const QString name = TrimSpaces(src.Text(m_col[Name]));
    if (name.isEmpty())
        stop(where(m_line, Name) + QStringLiteral(": the field is empty; every line needs a"
                                                  " summit name"));
    // Blanks are removed from the grid reference before the empty check, so a field of blanks
    // counts as empty.
    const QString location = RemoveSpaces(src.Text(m_col[MapRef]));
    if (location.isEmpty())
        stop(where(m_line, MapRef) + QStringLiteral(": the field is empty; every line needs a"
                                                    " grid reference"));

    addSummit.reset();
    addSummit.bindText(1, association);
    addSummit.bindText(2, reference);
    addSummit.bindText(3, name);
    // The three number fields go from their raw bytes through bindNumber, so their text is never
    // trimmed into a different value.
    bindNumber(addSummit, 4, src.Raw(m_col[AltM]));
    addSummit.bindText(5, location);
    bindNumber(addSummit, 6, src.Raw(m_col[Points]));
    bindNumber(addSummit, 7, src.Raw(m_col[Activations]));
    // An absent field binds NULL; a present call sign is trimmed and upper-cased.
    if (src.IsNull(m_col[ActivatedBy])) {
        addSummit.bindNull(8);
    } else {
        const QString by = TrimSpaces(src.Text(m_col[ActivatedBy]));
        addSummit.bindText(8, by.toUpper());
    }
    if (src.IsNull(m_col[LastActivated])) {
        addSummit.bindNull(9);
    } else {
        const QString when = src.Text(m_col[LastActivated]);
        // A date that parses is stored as ISO yyyy-MM-dd; otherwise the text is stored as written.
        const QDate date = ParseDateText(when);
        addSummit.bindText(9, date.isValid() ? date.toString(Qt::ISODate) : when);
    }

    // A transaction is opened on the first insert after each commit, and the batch timer starts
    // with it.
    if (!m_db.inTransaction()) {
        m_db.BeginTransaction();
        m_batchTime.start();
    }
    try {
        addSummit.step();
    } catch (const DbError &e) {
        // A refused value is charged to the column the message names and quoted, using the trimmed
        // reference for ref; a message naming no column gets the generic text below instead.
        const int column = columnInEngineMessage(e.message());
        if (column >= 0)
            stop(where(m_line, column)
                 + QStringLiteral(": the value '%1' was refused: %2")
                       .arg(column == Ref ? reference : src.Text(m_col[column]), e.message()));
        stop(where(m_line) + QStringLiteral(": the summit could not be saved: ") + e.message());
    }
    ++m_result.summitsAdded;
    ++m_inBatch;
    // Commits when the batch is full, or, on every 256th row, once the transaction is 2000 ms old.
    // With the default 50000 the check runs at rows 256, 512 and so on, so most rows never read
    // the timer.
    if (m_inBatch >= m_batchSize
        || ((m_inBatch & 255) == 0 && m_batchTime.elapsed() >= kCommitAfterMs))
        commitSaved();
}

} // namespace

const QStringList &ImportColumns()
{
    // Built once, on the first call, from kColumns in Column order.
    static const QStringList columns = [] {
        QStringList c;
        for (const ColumnDef &d : kColumns)
            c << QLatin1String(d.column);
        return c;
    }();
    return columns;
}

ImportResult RunImport(Database &db, const QString &fileName, ImportInteraction &ui,
                       int batchSize)
{
    // The ImportRun lives only for this call; its result is the one run() filled.
    return ImportRun(db, fileName, ui, batchSize).run();
}

} // namespace velk
