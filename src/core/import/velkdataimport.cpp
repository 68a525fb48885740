// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/velkdataimport.h"

#include "core/geo/geo.h"
#include "core/import/associations.h"
#include "core/store/database.h"
#include "core/store/newerfields.h"
#include "core/store/schema.h"
#include "core/store/statement.h"
#include "core/store/textset.h"
#include "core/text/quoting.h"
#include "core/text/textcheck.h"
#include "core/text/textsource.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

namespace {

// The columns of the list and the SUMMITS fields they fill.
enum Column { Ref, Name, AltM, MapRef, Points, Activations, ActivatedBy, LastActivated, ColumnCount };

struct ColumnDef {
    const char *column;
    const char *field;
};
const ColumnDef kColumns[ColumnCount] = {
    {"ref", "REFERENCE"},       {"Name", "NAME"},
    {"alt_m", "ALT"},           {"mapref", "LOCATION"},
    {"points", "POINTS"},       {"activations", "ACTIVATIONS"},
    {"activated_by", "ACTIVATED_BY"}, {"last_activated", "ACTIVATED_WHEN"},
};

// A transaction is committed at the latest this long after it began, so a
// crash loses little; each commit costs a sync of the file to disk.
constexpr qint64 kCommitAfterMs = 2000;

const char *const kAddSummit =
    "INSERT INTO SUMMITS (ASSOCIATION, REFERENCE, NAME, ALT, LOCATION, POINTS, ACTIVATIONS,"
    " ACTIVATED_BY, ACTIVATED_WHEN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The column of the list behind a field the engine names in its message
// ("CHECK constraint failed: ALT_must_be_a_whole_number"); -1 when none.
int columnInEngineMessage(const QString &message)
{
    for (int c = 0; c < ColumnCount; ++c) {
        const QRegularExpression re(QStringLiteral("(?<![A-Za-z_])%1(?![A-Za-z])")
                                        .arg(QLatin1String(kColumns[c].field)));
        if (re.match(message).hasMatch())
            return c;
    }
    if (message.contains(QLatin1String("ASSOCIATION")))
        return Ref;
    return -1;
}

// A null text as an empty one: the import stores no NULL code or name.
QString orEmpty(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// A failure that stops the import, with its message.
struct Stop {
    QString message;
};

// Rows written by the import, by table.
struct Tally {
    int summits = 0;
    int associations = 0;
    int regions = 0;
    int lastLine = 0;  // line of the last summit
};

class VelkdataRun {
public:
    VelkdataRun(Database &db, const QString &fileName, NameQuestions &names, Progress &progress,
                const VelkdataImportOptions &options)
        : m_db(db), m_fileName(fileName), m_names(names), m_progress(progress), m_options(options)
    {
        m_options.batchRows = std::max(m_options.batchRows, 1);
    }

    VelkdataImportResult run();

private:
    QString where(int line, int column = -1) const
    {
        QString w = QStringLiteral("%1, line %2").arg(ShownPath(m_fileName), QString::number(line));
        if (column >= 0)
            w += QStringLiteral(", column %1").arg(QLatin1String(kColumns[column].column));
        return w;
    }
    [[noreturn]] void stop(const QString &message) { throw Stop{message}; }

    void openList();
    void loadExistingReferences();
    int readThrough();
    void checkText(const TextSource &src);
    bool referenceExists(const TextSource &src) const;
    void bindWholeNumber(Statement &st, int index, int column);
    void commitSaved();
    void settleAfterFailure(QString &message);
    void counted(int Tally::*what);
    int prepare();
    void importLines(int lines);
    VelkdataImportResult stopped(QString message);
    void saveLine(Statement &add);
    void endProgram(const QString &rawRef, const char *missing);
    QString ensureAssociation(const QString &association);
    void ensureRegion(const QString &association, const QString &associationName,
                      const QString &region);
    void addSummit(Statement &add, const QString &association, const QString &reference);
    void insertSummit(Statement &add, const QString &reference);
    void remakeReferenceIndex();
    void takeCounts()
    {
        m_result.summitsAdded = m_saved.summits;
        m_result.associationsAdded = m_saved.associations;
        m_result.regionsAdded = m_saved.regions;
        m_result.lastSavedLine = m_saved.lastLine;
    }

    Database &m_db;
    QString m_fileName;
    NameQuestions &m_names;
    Progress &m_progress;
    VelkdataImportOptions m_options;

    Associations m_associations{m_db};
    std::unique_ptr<TextSource> m_source;
    int m_col[ColumnCount] = {};
    TextSet m_existing;  // the database's references, as UTF-8
    int m_line = 0;
    QElapsedTimer m_batchTime;
    bool m_progressShown = false;
    // The reference index is set aside while the summits go in and made
    // again at the end (see DropReferenceIndex): in a database that has it,
    // or a newer one (with positions) that an earlier run left without it.
    bool m_referenceIndex = false;
    bool m_referenceIndexDropped = false;
    bool m_endProgram = false;
    QString m_referenceMessage;
    Tally m_saved;    // committed
    Tally m_pending;  // in the open transaction
    VelkdataImportResult m_result;
};

// The columns whose text is stored as it stands (the numbers are checked as
// numbers), and the most characters each may hold.
struct TextColumn {
    Column column;
    int maxLength;
};
constexpr TextColumn kTextColumns[] = {{Ref, kMaxReferenceLength},
                                       {Name, kMaxNameLength},
                                       {MapRef, kMaxReferenceLength},
                                       {ActivatedBy, kMaxCallSignLength},
                                       {LastActivated, kMaxNameLength}};

void VelkdataRun::counted(int Tally::*what)
{
    Tally &tally = m_db.inTransaction() ? m_pending : m_saved;
    ++(tally.*what);
}

// Commits the open batch. With no transaction open there is nothing to
// commit: the rows of a batch the engine rolled back by itself are lost.
void VelkdataRun::commitSaved()
{
    if (m_db.isOpen() && m_db.inTransaction()) {
        m_db.Commit();
        m_saved.summits += m_pending.summits;
        m_saved.associations += m_pending.associations;
        m_saved.regions += m_pending.regions;
        if (m_pending.lastLine)
            m_saved.lastLine = m_pending.lastLine;
    }
    m_pending = Tally();
}

// After a failure the open batch is committed when the database still holds
// it. The engine rolls a batch back by itself after some failures (a full
// disk); its rows are then not counted.
void VelkdataRun::settleAfterFailure(QString &message)
{
    try {
        commitSaved();
    } catch (const DbError &e) {
        if (!message.contains(e.message()))
            message += QLatin1Char('\n') + e.message();
        try {
            if (m_db.inTransaction())
                m_db.Rollback();
        } catch (const DbError &) {
        }
    }
    m_pending = Tally();
}

void VelkdataRun::openList()
{
    m_result.encoding = DetectEncoding(m_fileName);
    m_source = std::make_unique<TextSource>(m_fileName, m_result.encoding);
    QStringList missing;
    for (int c = 0; c < ColumnCount; ++c) {
        m_col[c] = m_source->ColumnIndex(QLatin1String(kColumns[c].column));
        if (m_col[c] < 0)
            missing << QLatin1Char('\'') + QLatin1String(kColumns[c].column) + QLatin1Char('\'');
    }
    if (!missing.isEmpty())
        stop(QStringLiteral("%1: the %2 %3 missing; the first line must name the columns %4")
                 .arg(where(1),
                      missing.size() == 1 ? QStringLiteral("column") : QStringLiteral("columns"),
                      missing.join(QStringLiteral(", "))
                          + (missing.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")),
                      VelkdataColumns().join(QStringLiteral(", "))));
}

void VelkdataRun::loadExistingReferences()
{
    Statement refs(m_db, "SELECT REFERENCE FROM SUMMITS WHERE REFERENCE IS NOT NULL");
    while (refs.step()) {
        const std::string_view text = refs.text(0).value_or(std::string_view());
        m_existing.insert(text);
    }
}

// A first pass over the whole file before anything is written: it counts the
// data lines for the progress display, refuses a file whose text cannot be
// stored as it stands, and counts the references the database holds already.
int VelkdataRun::readThrough()
{
    TextSource scan(m_fileName, m_result.encoding);
    int lines = 0;
    while (scan.Next()) {
        ++lines;
        m_line = scan.lineNumber();
        checkText(scan);
        if (referenceExists(scan))
            ++m_result.existingReferences;
    }
    m_line = 0;
    return lines;
}

void VelkdataRun::checkText(const TextSource &src)
{
    for (const auto &[c, maxLength] : kTextColumns) {
        const QByteArray raw = src.Raw(m_col[c]);
        const ControlCharacter found = FindControlCharacter(raw.constData(), raw.size());
        if (found.position)
            stop(where(src.lineNumber(), c) + QStringLiteral(": the field ")
                 + DescribeControlCharacter(found)
                 + QStringLiteral("; only printable text can be stored"));
        // Counted in bytes first: a field of no more bytes than characters allowed fits.
        if (raw.size() > maxLength) {
            const QString text = TrimSpaces(QString::fromUtf8(raw));
            const int length = CharacterCount(text);
            if (length > maxLength)
                stop(where(src.lineNumber(), c)
                     + QStringLiteral(": the field %1 has %2; at most %3 fit")
                           .arg(Quoted(text), CountOf(length, "character", "characters"),
                                QString::number(maxLength)));
        }
    }
}

bool VelkdataRun::referenceExists(const TextSource &src) const
{
    if (m_existing.empty())
        return false;
    const QByteArray raw = src.Raw(m_col[Ref]);
    std::string_view ref(raw.constData(), size_t(raw.size()));
    while (!ref.empty() && ref.front() == ' ')
        ref.remove_prefix(1);
    while (!ref.empty() && ref.back() == ' ')
        ref.remove_suffix(1);
    return m_existing.contains(ref);
}

void VelkdataRun::bindWholeNumber(Statement &st, int index, int column)
{
    const QByteArray raw = m_source->Raw(m_col[column]);
    if (raw.isEmpty()) {
        st.bindNull(index);
        return;
    }
    const std::optional<qint64> value = WholeNumberOfText(raw);
    if (!value)
        stop(where(m_line, column)
             + QStringLiteral(": the value %1 %2")
                   .arg(Quoted(QString::fromUtf8(raw)), WholeNumberFault(raw)));
    st.bind(index, *value);
}

// Reads the list through once and checks the database before anything is
// written; gives the number of data lines.
int VelkdataRun::prepare()
{
    openList();
    if (!m_db.isOpen())
        throw DbError("The database is closed");
    // Nothing is written into a file that cannot take it.
    m_db.CheckBeforeWriting();
    loadExistingReferences();
    m_referenceIndex = HasReferenceIndex(m_db) || HasField(m_db, "SUMMITS", kLatitudeField);
    const int lines = readThrough();
    m_result.dataLines = lines;
    if (lines == 0)
        stop(QStringLiteral("%1 has no data lines after the column names").arg(ShownPath(m_fileName)));
    return lines;
}

void VelkdataRun::importLines(int lines)
{
    Statement add(m_db, kAddSummit);
    m_progress.begin(lines);
    m_progressShown = true;

    int counter = 0;
    while (m_source->Next()) {
        m_line = m_source->lineNumber();
        ++counter;
        if ((counter & 15) == 0)
            m_progress.step(counter);
        checkText(*m_source);  // the file may have changed since the first pass
        if (m_options.skipExisting && referenceExists(*m_source)) {
            ++m_result.linesSkipped;
            continue;
        }
        saveLine(add);
        if (m_endProgram)
            break;
    }
    commitSaved();
    remakeReferenceIndex();
}

// After the last commit, in a transaction of its own, so that the summits
// saved stay saved when the index cannot be made (a full disk).
void VelkdataRun::remakeReferenceIndex()
{
    if (m_referenceIndex && m_db.isOpen() && !m_db.inTransaction()) {
        MakeReferenceIndex(m_db);
        m_referenceIndexDropped = false;
    }
}

VelkdataImportResult VelkdataRun::run()
{
    try {
        try {
            importLines(prepare());
        } catch (const TextSourceError &e) {
            throw Stop{e.message()};
        } catch (const ImportStopped &e) {
            throw Stop{e.message()};
        } catch (const DbError &e) {
            // A value the database refused is the file's; anything else is
            // the database's, whose message names it.
            throw Stop{e.kind() == DbError::Kind::Refused && m_line > 0
                           ? where(m_line) + QStringLiteral(": ") + e.message()
                           : e.message()};
        } catch (const std::bad_alloc &) {
            throw Stop{QStringLiteral("%1: out of memory").arg(ShownPath(m_fileName))};
        }
    } catch (const Stop &s) {
        return stopped(s.message);
    }

    takeCounts();
    if (m_endProgram) {
        m_result.outcome = VelkdataOutcome::EndProgram;
        m_result.message = m_referenceMessage;
        return m_result;
    }
    m_progress.step(m_result.dataLines);
    m_progress.end();
    m_result.outcome = VelkdataOutcome::Completed;
    return m_result;
}

VelkdataImportResult VelkdataRun::stopped(QString message)
{
    settleAfterFailure(message);
    if (m_referenceIndexDropped) {
        try {
            remakeReferenceIndex();
        } catch (const DbError &) {
            // Left for the next import: the failure told is the first one.
        }
    }
    takeCounts();
    if (m_progressShown)
        m_progress.end();
    m_result.outcome = VelkdataOutcome::Stopped;
    m_result.message = message + QLatin1Char('\n') + SavedSoFar(m_result, m_fileName);
    return m_result;
}

// Ends the import as the reference messages do: the message is shown and
// the program ends.
void VelkdataRun::endProgram(const QString &rawRef, const char *missing)
{
    m_referenceMessage = QStringLiteral("Reference ") + Shown(rawRef)
                         + QStringLiteral("has no '%1' separator").arg(QLatin1String(missing));
    m_endProgram = true;
}

void VelkdataRun::saveLine(Statement &add)
{
    // Reference and association code.
    const QString rawRef = m_source->Text(m_col[Ref]);
    const QString reference = TrimSpaces(rawRef);
    if (reference.isEmpty())
        stop(where(m_line, Ref) + QStringLiteral(": the field is empty; every line needs a"
                                                 " summit reference"));
    const int slash = int(reference.indexOf(QLatin1Char('/')));
    if (slash < 0)
        return endProgram(rawRef, "/");
    const QString association = reference.left(slash);
    const int codeLength = CharacterCount(association);
    if (codeLength > MaxAssociationCodeLength())
        stop(where(m_line, Ref)
             + QStringLiteral(": the association code %1 of %2 has %3; at most %4 fit")
                   .arg(Quoted(association), Quoted(reference),
                        CountOf(codeLength, "character", "characters"),
                        QString::number(MaxAssociationCodeLength())));
    const QString associationName = ensureAssociation(association);

    // Region code.
    const int dash = int(reference.indexOf(QLatin1Char('-')));
    if (dash < 0)
        return endProgram(rawRef, "-");
    if (dash < slash)
        stop(where(m_line, Ref)
             + QStringLiteral(": in the reference %1 the first '-' stands before the first '/',"
                              " so it names no region")
                   .arg(Quoted(reference)));
    const QString region = reference.mid(slash + 1, dash - slash - 1);
    ensureRegion(association, associationName, region);

    addSummit(add, association, reference);
}

// The association's name; an association met for the first time is named
// by the user and added.
QString VelkdataRun::ensureAssociation(const QString &association)
{
    if (const std::optional<QString> name = m_associations.findAssociation(association))
        return *name;
    if (m_names.WaitsForUser(association, QString(), false))
        commitSaved();  // nothing waits unsaved while the user thinks
    const QString name = m_names.AskAssociationName(association);
    const QString problem = NameProblem(name, MaxAssociationNameLength());
    if (!problem.isEmpty())
        stop(QStringLiteral("The name given for the new association %1 %2")
                 .arg(Quoted(association), problem));
    try {
        m_associations.addAssociation(association, orEmpty(name));
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Refused)
            throw;
        stop(where(m_line, Ref)
             + QStringLiteral(": the new association %1 named %2 could not be saved: %3")
                   .arg(Quoted(association), Quoted(name), e.message()));
    }
    counted(&Tally::associations);
    return name;
}

// A region met for the first time is named by the user and added.
void VelkdataRun::ensureRegion(const QString &association, const QString &associationName,
                               const QString &region)
{
    const QString code = orEmpty(region);
    if (m_associations.hasRegion(association, code))
        return;
    if (m_names.WaitsForUser(association, region, true))
        commitSaved();
    const QString name = m_names.AskRegionName(association, associationName, region);
    const QString problem = NameProblem(name, kMaxNameLength);
    if (!problem.isEmpty())
        stop(QStringLiteral("The name given for the new region %1 %2")
                 .arg(Quoted(association + QLatin1Char('/') + region), problem));
    try {
        m_associations.addRegion(association, code, orEmpty(name));
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Refused)
            throw;
        stop(where(m_line, Ref)
             + QStringLiteral(": the new region %1 named %2 could not be saved: %3")
                   .arg(Quoted(association + QLatin1Char('/') + region), Quoted(name),
                        e.message()));
    }
    counted(&Tally::regions);
}

// The summit row of the current line, in the open batch.
void VelkdataRun::addSummit(Statement &add, const QString &association, const QString &reference)
{
    const TextSource &src = *m_source;
    const QString name = TrimSpaces(src.Text(m_col[Name]));
    if (name.isEmpty())
        stop(where(m_line, Name) + QStringLiteral(": the field is empty; every line needs a"
                                                  " summit name"));
    const QString location = RemoveSpaces(src.Text(m_col[MapRef]));
    if (location.isEmpty())
        stop(where(m_line, MapRef) + QStringLiteral(": the field is empty; every line needs a"
                                                    " grid reference"));
    add.reset();
    add.bind(1, association);
    add.bind(2, reference);
    add.bind(3, name);
    bindWholeNumber(add, 4, AltM);
    add.bind(5, location);
    bindWholeNumber(add, 6, Points);
    bindWholeNumber(add, 7, Activations);
    if (src.IsNull(m_col[ActivatedBy]))
        add.bindNull(8);
    else
        add.bind(8, TrimSpaces(src.Text(m_col[ActivatedBy])).toUpper());
    if (src.IsNull(m_col[LastActivated])) {
        add.bindNull(9);
    } else {
        const QString when = src.Text(m_col[LastActivated]);
        const QDate date = ParseDateText(when);
        add.bind(9, date.isValid() ? date.toString(Qt::ISODate) : when);
    }
    insertSummit(add, reference);
}

void VelkdataRun::insertSummit(Statement &add, const QString &reference)
{
    if (!m_db.inTransaction()) {
        m_db.BeginTransaction();
        m_batchTime.start();
        // With the first batch, so that a batch rolled back takes it back.
        if (m_referenceIndex && !m_referenceIndexDropped) {
            DropReferenceIndex(m_db);
            m_referenceIndexDropped = true;
        }
    }
    try {
        add.step();
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Refused)
            throw;
        const int column = columnInEngineMessage(e.message());
        if (column >= 0)
            stop(where(m_line, column)
                 + QStringLiteral(": the value %1 was refused: %2")
                       .arg(Quoted(column == Ref ? reference : m_source->Text(m_col[column])),
                            e.message()));
        stop(where(m_line) + QStringLiteral(": the summit could not be saved: ") + e.message());
    }
    ++m_pending.summits;
    m_pending.lastLine = m_line;
    if (m_pending.summits >= m_options.batchRows
        || ((m_pending.summits & 255) == 0 && m_batchTime.elapsed() >= kCommitAfterMs))
        commitSaved();
}

} // namespace

const QStringList &VelkdataColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const ColumnDef &d : kColumns)
            c << QLatin1String(d.column);
        return c;
    }();
    return columns;
}

VelkdataImportResult ImportVelkdata(Database &db, const QString &fileName, NameQuestions &names,
                                    Progress &progress, const VelkdataImportOptions &options)
{
    return VelkdataRun(db, fileName, names, progress, options).run();
}

} // namespace velk
