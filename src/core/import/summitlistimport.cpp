// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/summitlistimport.h"

#include "core/geo/geo.h"
#include "core/import/associations.h"
#include "core/import/deferredindexes.h"
#include "core/import/squarecheck.h"
#include "core/import/summitline.h"
#include "core/store/bonusperiod.h"
#include "core/store/database.h"
#include "core/store/newerfields.h"
#include "core/store/statement.h"
#include "core/text/quoting.h"
#include "core/text/textsource.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velk {

namespace {

const char *const kAddSummit =
    "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ACTIVATIONS, ACTIVATED_BY,"
    " ACTIVATED_WHEN, ASSOCIATION, LATITUDE, LONGITUDE, BONUS_POINTS, VALID_FROM)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The stored reference and OUT_OF_BOUNDS stay as they are: activations the
// user recorded name the summit by its stored reference. So does the
// association, which the reference names (leaving the field alone spares
// the engine its index).
const char *const kUpdateSummit =
    "UPDATE SUMMITS SET NAME = ?2, ALT = ?3, LOCATION = ?4, POINTS = ?5, ACTIVATIONS = ?6,"
    " ACTIVATED_BY = ?7, ACTIVATED_WHEN = ?8, LATITUDE = ?10, LONGITUDE = ?11,"
    " BONUS_POINTS = ?12, VALID_FROM = ?13 WHERE rowid = ?1";
const char *const kDeleteSummit = "DELETE FROM SUMMITS WHERE rowid = ?";

// The engine's page cache while the import runs, in KiB: most of the
// summits and their indexes of a whole list (some 20 MB) then stay in memory
// instead of being written out and read back within the transaction. A
// bound, whatever the list's length; the default (2 MB) makes a first
// import of 180,000 summits a third slower.
constexpr int kImportCacheKb = 16 * 1024;

// Sets the connection's page cache for as long as it lives.
class CacheSize {
public:
    CacheSize(Database &db, int kb) : m_db(db)
    {
        Statement current(db, "PRAGMA cache_size");
        m_previous = current.step() ? current.int64(0) : -2000;
        m_db.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(-kb));
    }
    ~CacheSize()
    {
        try {
            m_db.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
        } catch (const DbError &) {
        }
    }
    CacheSize(const CacheSize &) = delete;
    CacheSize &operator=(const CacheSize &) = delete;

private:
    Database &m_db;
    qint64 m_previous = 0;
};

// The number of line ends (LF, or CR not followed by LF) of a file, for the
// progress display: a quoted field running over lines counts them all.
int LineEndCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    std::vector<char> buffer(1 << 20);
    qint64 ends = 0;
    char last = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), qint64(buffer.size()));
        if (n <= 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[size_t(i)];
            if (c == '\n' || (last == '\r' && c != '\n'))
                ++ends;
            last = c;
        }
    }
    if (last == '\r')
        ++ends;
    return int(std::min<qint64>(ends, std::numeric_limits<int>::max()));
}

// A failure that takes the whole import back.
struct Abort {
    QString message;
};

// What the import knows of a summit of SUMMITS, by match key.
struct KnownSummit {
    // Removed: deleted as retired, which happens after the last line.
    enum State : unsigned char { InDatabase, Written, Removed };
    sqlite3_int64 rowid = 0;
    State state = InDatabase;
    bool hasDuplicates = false;  // more rows of SUMMITS carry the same reference
};

// An association or region of the database, by match key.
struct KnownName {
    QString code;  // as stored
    QString name;
    bool refreshed = false;  // its name was set from the list in this import
};

// Whether a line's name can refresh a stored one: an empty name never
// erases a stored name, and leaves it to a later line to refresh.
bool NamesSomething(const QString &name)
{
    return !name.isEmpty();
}

class SummitListRun {
public:
    SummitListRun(Database &db, const QString &fileName, Progress &progress,
                  const SummitListImportOptions &options)
        : m_db(db), m_fileName(fileName), m_progress(progress),
          m_lines(options.today.isValid() ? options.today : QDate::currentDate())
    {
    }

    SummitListImportResult run();

private:
    QString where(int line) const
    {
        return QStringLiteral("%1, line %2").arg(m_displayName, QString::number(line));
    }
    void openAtHeader(CsvReader &reader);
    void loadDatabase();
    void importAll(CsvReader &reader);
    void importLines(CsvReader &reader);
    void leaveOut(int line, const QString &reason);
    const KnownName &ensureAssociation(const SummitLine &line);
    const KnownName &ensureRegion(const SummitLine &line, const QString &association);
    bool ensureNames(const SummitLine &line, QString &association);
    void saveSummit(const SummitLine &line, const QString &association);
    void bindSummit(Statement &st, const SummitLine &line);
    void deleteDuplicates(const std::string &key, sqlite3_int64 keep);
    void removeRetired();

    Database &m_db;
    QString m_fileName;
    QString m_displayName;
    Progress &m_progress;
    SummitLineReader m_lines;

    int m_progressMaximum = 0;
    std::unordered_map<std::string, KnownSummit> m_summits;
    std::unordered_multimap<std::string, sqlite3_int64> m_duplicateRows;
    std::unordered_map<std::string, KnownName> m_associations;
    std::unordered_map<std::string, KnownName> m_regions;  // "ASSOCIATION/REGION"
    // The association code of each "ASSOCIATION/REGION" whose names this
    // import has refreshed already: nothing is left to do for its lines.
    std::unordered_map<std::string, QString> m_settledPairs;
    std::vector<std::string> m_retiredKeys;
    Associations m_stored{m_db};  // the rows behind m_associations and m_regions
    std::optional<Statement> m_add;
    std::optional<Statement> m_update;
    std::optional<Statement> m_delete;
    SquareCheck m_squares;
    SummitListImportResult m_result;
};

// Reads records up to the header, which names every column read.
void SummitListRun::openAtHeader(CsvReader &reader)
{
    if (m_lines.findHeader(reader))
        return;
    throw Abort{QStringLiteral("%1 is not a summit list: none of its first %2 lines names the"
                               " columns %3")
                    .arg(m_displayName, QString::number(SummitLineReader::kHeaderSearchRecords),
                         SummitListColumns().join(QStringLiteral(", ")))};
}

void SummitListRun::loadDatabase()
{
    {
        Statement count(m_db, "SELECT COUNT(*) FROM SUMMITS");
        const qint64 stored = count.step() ? count.int64(0) : 0;
        m_summits.reserve(size_t(std::max<qint64>(stored, m_progressMaximum)));
    }
    {
        Statement st(m_db, "SELECT rowid, REFERENCE FROM SUMMITS WHERE REFERENCE IS NOT NULL"
                           " ORDER BY rowid");
        while (st.step()) {
            std::string key = MatchKey(st.text(1).value_or(std::string_view()));
            const sqlite3_int64 rowid = st.int64(0);
            auto [it, isNew] = m_summits.try_emplace(key);
            if (isNew) {
                it->second.rowid = rowid;
            } else {
                it->second.hasDuplicates = true;
                m_duplicateRows.emplace(std::move(key), rowid);
            }
        }
    }
    m_stored.forEachAssociation([&](std::string_view code, const QString &name) {
        m_associations.try_emplace(MatchKey(code), KnownName{Utf8Text(code), name, false});
    });
    m_stored.forEachRegion(
        [&](std::string_view association, std::string_view region, const QString &name) {
            m_regions.try_emplace(MatchKey(association) + '/' + MatchKey(region),
                                  KnownName{Utf8Text(region), name, false});
        });
}

void SummitListRun::leaveOut(int line, const QString &reason)
{
    ++m_result.leftOut;
    if (int(m_result.leftOutLines.size()) < kMaxLeftOutListed)
        m_result.leftOutLines.push_back({line, reason});
}

// The association as stored; one met for the first time is added, and a
// stored name that differs from the list's is refreshed by the first line
// that names it.
const KnownName &SummitListRun::ensureAssociation(const SummitLine &line)
{
    const std::string key = MatchKey(line.association.toStdString());
    const QString &name = line.associationName;
    auto it = m_associations.find(key);
    if (it == m_associations.end()) {
        m_stored.addAssociation(line.association, name);
        ++m_result.associationsAdded;
        it = m_associations.emplace(key, KnownName{line.association, name, NamesSomething(name)})
                 .first;
    } else if (!it->second.refreshed && NamesSomething(name)) {
        it->second.refreshed = true;
        if (it->second.name != name) {
            m_stored.renameAssociation(it->second.code, name);
            it->second.name = name;
        }
    }
    return it->second;
}

// The region as stored, added and refreshed as the association is.
const KnownName &SummitListRun::ensureRegion(const SummitLine &line, const QString &association)
{
    const std::string key =
        MatchKey(association.toStdString()) + '/' + MatchKey(line.region.toStdString());
    const QString &name = line.regionName;
    auto it = m_regions.find(key);
    if (it == m_regions.end()) {
        m_stored.addRegion(association, line.region, name);
        ++m_result.regionsAdded;
        it = m_regions.emplace(key, KnownName{line.region, name, NamesSomething(name)}).first;
    } else if (!it->second.refreshed && NamesSomething(name)) {
        it->second.refreshed = true;
        if (it->second.name != name) {
            m_stored.renameRegion(association, it->second.code, name);
            it->second.name = name;
        }
    }
    return it->second;
}

// Binds the values of the insert and the update, ?2 to ?13 but for the
// association (?9), which only the insert has.
void SummitListRun::bindSummit(Statement &st, const SummitLine &line)
{
    st.bind(2, line.name);
    st.bind(3, line.alt);
    if (line.location)
        st.bind(4, *line.location);
    else
        st.bindNull(4);
    st.bind(5, line.points);
    if (line.activations)
        st.bind(6, *line.activations);
    else
        st.bindNull(6);
    st.bind(7, line.activatedBy);
    st.bind(8, line.activatedWhen);
    st.bind(10, line.latitude);
    st.bind(11, line.longitude);
    if (line.bonusPoints)
        st.bind(12, *line.bonusPoints);
    else
        st.bindNull(12);
    st.bind(13, line.validFrom);
}

// Adds or refreshes the line's association and region; sets `association`
// to the stored code. True when both names are refreshed, and the pair
// needs nothing more of this import. A list in another order than by
// reference finds such a pair with one look-up.
bool SummitListRun::ensureNames(const SummitLine &line, QString &association)
{
    const std::string pair = RegionPart(line.key);
    const auto settled = m_settledPairs.find(pair);
    if (settled != m_settledPairs.end()) {
        association = settled->second;
        return true;
    }
    const KnownName &stored = ensureAssociation(line);
    association = stored.code;
    const bool regionRefreshed = ensureRegion(line, association).refreshed;
    if (!stored.refreshed || !regionRefreshed)
        return false;
    m_settledPairs.emplace(pair, association);
    return true;
}

void SummitListRun::saveSummit(const SummitLine &line, const QString &association)
{
    const auto [it, isNew] = m_summits.try_emplace(line.key);
    KnownSummit &known = it->second;
    if (isNew) {
        m_add->reset();
        m_add->bind(1, line.reference);
        m_add->bind(9, association);
        bindSummit(*m_add, line);
        m_add->step();
        known.rowid = sqlite3_last_insert_rowid(m_db.handle());
        known.state = KnownSummit::Written;
        ++m_result.added;
        return;
    }
    m_update->reset();
    m_update->bind(1, qint64(known.rowid));
    bindSummit(*m_update, line);
    m_update->step();
    if (known.state == KnownSummit::Written) {
        ++m_result.mergedLines;
        if (m_result.mergedReferences.size() < kNamedInSummary
            && !m_result.mergedReferences.contains(line.reference))
            m_result.mergedReferences << line.reference;
        return;
    }
    known.state = KnownSummit::Written;
    ++m_result.updated;
    if (known.hasDuplicates) {
        deleteDuplicates(line.key, known.rowid);
        known.hasDuplicates = false;
    }
}

// Rows of SUMMITS beyond the first that carry the same reference (an older
// import could add a list twice) are removed: one reference, one summit.
void SummitListRun::deleteDuplicates(const std::string &key, sqlite3_int64 keep)
{
    const auto [first, last] = m_duplicateRows.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second == keep)
            continue;
        m_delete->reset();
        m_delete->bind(1, qint64(it->second));
        m_delete->step();
    }
}

void SummitListRun::removeRetired()
{
    for (const std::string &key : m_retiredKeys) {
        const auto it = m_summits.find(key);
        if (it == m_summits.end() || it->second.state != KnownSummit::InDatabase)
            continue;
        m_delete->reset();
        m_delete->bind(1, qint64(it->second.rowid));
        m_delete->step();
        if (it->second.hasDuplicates)
            deleteDuplicates(key, it->second.rowid);
        it->second.state = KnownSummit::Removed;
        ++m_result.removedRetired;
    }
}

void SummitListRun::importLines(CsvReader &reader)
{
    m_add.emplace(m_db, kAddSummit);
    m_update.emplace(m_db, kUpdateSummit);
    m_delete.emplace(m_db, kDeleteSummit);
    int counter = 0;
    QString lastAssociation, lastRegion, association;
    bool namesRefreshed = false;  // the last line's association and region
    while (reader.ReadRecord()) {
        ++counter;
        if ((counter & 15) == 0)
            m_progress.step(std::min(counter, m_progressMaximum));
        SummitLine line;
        try {
            line = m_lines.read(reader);
        } catch (const BadLine &bad) {
            leaveOut(reader.lineNumber(), bad.reason);
            continue;
        }
        if (line.retired) {
            ++m_result.retiredLines;
            m_retiredKeys.push_back(std::move(line.key));
            continue;
        }
        try {
            // Lists come sorted by reference: most lines have the association
            // and region of the line before, which are known (and named) by now.
            if (line.association != lastAssociation || line.region != lastRegion
                || !namesRefreshed) {
                namesRefreshed = ensureNames(line, association);
                lastAssociation = line.association;
                lastRegion = line.region;
            }
            saveSummit(line, association);
            if (line.location)
                m_squares.add(line.reference, *line.location, {line.latitude, line.longitude});
        } catch (const DbError &e) {
            if (e.kind() != DbError::Kind::Refused)
                throw;
            throw Abort{where(reader.lineNumber()) + QStringLiteral(": ") + e.message()};
        }
    }
    m_result.dataLines = counter;
    removeRetired();
    m_squares.run();
    m_result.farFromSquare = m_squares.farCount();
    m_result.farFromSquareReferences = m_squares.farReferences();
}

// A first import fills an empty table: its indexes are made once at the
// end rather than kept up row by row.
void SummitListRun::importAll(CsvReader &reader)
{
    std::optional<DeferredIndexes> indexes;
    if (m_summits.empty())
        indexes.emplace(m_db, "SUMMITS");
    importLines(reader);
    if (indexes)
        indexes->restore();
}

SummitListImportResult SummitListRun::run()
{
    m_displayName = ShownPath(QFileInfo(m_fileName).fileName());
    bool progressShown = false;
    try {
        try {
            if (!m_db.isOpen())
                throw DbError("The database is closed");
            m_db.CheckBeforeWriting();
            m_result.encoding = DetectEncoding(m_fileName);

            CsvReader reader(m_fileName, m_result.encoding);
            openAtHeader(reader);
            m_progressMaximum = std::max(0, LineEndCount(m_fileName) - reader.lineNumber());
            m_progress.begin(m_progressMaximum);
            progressShown = true;

            m_db.BeginTransaction();
            const CacheSize cache(m_db, kImportCacheKb);
            AddNewerFields(m_db);
            loadDatabase();
            importAll(reader);
            if (m_result.dataLines == 0)
                throw Abort{QStringLiteral("%1 has no summits after its header").arg(m_displayName)};
            m_result.associationsWithoutPeriod = AssociationsWithoutPeriodCount(m_db);
            m_db.Commit();
        } catch (const TextSourceError &e) {
            throw Abort{e.message()};
        } catch (const DbError &e) {
            throw Abort{e.message()};
        } catch (const std::bad_alloc &) {
            throw Abort{QStringLiteral("%1: out of memory").arg(m_displayName)};
        }
    } catch (const Abort &a) {
        if (m_db.inTransaction()) {
            try {
                m_db.Rollback();
            } catch (const DbError &) {
            }
        }
        const SummitListImportResult failed = [&] {
            SummitListImportResult r;
            r.encoding = m_result.encoding;
            r.dataLines = m_result.dataLines;
            r.message = a.message + QStringLiteral("\nNothing was changed.");
            return r;
        }();
        m_result = failed;
    }
    m_result.completed = m_result.message.isEmpty();
    if (progressShown) {
        if (m_result.completed)
            m_progress.step(m_progressMaximum);
        m_progress.end();
    }
    return m_result;
}

// " ('A', 'B', 'C', ...)": the first references named (each once, however
// many lines name it), "..." when the names are as many as are kept and
// the lines more.
QString NamedFew(const QStringList &references, int count, int kept)
{
    if (references.isEmpty())
        return {};
    QStringList shown;
    for (const QString &reference : references)
        shown << Quoted(reference);
    if (references.size() >= kept && count > references.size())
        shown << QStringLiteral("...");
    return QStringLiteral(" (") + shown.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

const QStringList &SummitListColumns()
{
    static const QStringList columns = SummitLineReader::columnNames();
    return columns;
}

SummitListImportResult ImportSummitList(Database &db, const QString &fileName, Progress &progress,
                                        const SummitListImportOptions &options)
{
    return SummitListRun(db, fileName, progress, options).run();
}

QString SummitListImportSummary(const SummitListImportResult &result, const QString &fileName)
{
    QString text = QStringLiteral("Summit list %1: %2 added, %3 updated, %4 removed as retired,"
                                  " %5 left out.")
                       .arg(ShownPath(QFileInfo(fileName).fileName()),
                            CountOf(result.added, "summit", "summits"),
                            FormatThousands(result.updated), FormatThousands(result.removedRetired),
                            CountOf(result.leftOut, "line", "lines"));
    QStringList accounted;  // the lines neither added, updated nor left out
    if (result.retiredLines > 0)
        accounted << CountOf(result.retiredLines, "line", "lines")
                         + QStringLiteral(" of retired summits skipped");
    if (result.mergedLines > 0)
        accounted << QStringLiteral("%1 merged with an earlier line of the same summit (the"
                                    " later line wins)%2")
                         .arg(CountOf(result.mergedLines, "repeated reference",
                                      "repeated references"),
                              NamedFew(result.mergedReferences, result.mergedLines,
                                       kNamedInSummary));
    if (!accounted.isEmpty())
        text += QLatin1Char('\n') + accounted.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (result.farFromSquare > 0)
        text += QStringLiteral("\nWarning: %1 GridRef1 more than 1 km from %2 latitude and"
                               " longitude%3: the coordinates may be swapped or wrong.")
                    .arg(CountOf(result.farFromSquare, "summit has its", "summits have their"),
                         result.farFromSquare == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                         NamedFew(result.farFromSquareReferences, result.farFromSquare,
                                  SquareCheck::kNamed));
    if (result.associationsAdded > 0 || result.regionsAdded > 0)
        text += QStringLiteral("\nNew: %1, %2.")
                    .arg(CountOf(result.associationsAdded, "association", "associations"),
                         CountOf(result.regionsAdded, "region", "regions"));
    if (result.associationsWithoutPeriod > 0)
        text += QLatin1Char('\n') + WithoutPeriodText(result.associationsWithoutPeriod);
    if (result.encoding == TextEncoding::Windows1252)
        text += QStringLiteral("\n%1 is not UTF-8 text; it was read as Windows-1252.")
                    .arg(ShownPath(QFileInfo(fileName).fileName()));
    return text;
}

QString WithoutPeriodText(int associations)
{
    return QStringLiteral("%1 bonus summits but no bonus period: their seasonal bonus counts"
                          " once a period is set (Tools > Maintenance > Associations).")
        .arg(CountOf(associations, "association has", "associations have"));
}

QStringList LeftOutDescriptions(const SummitListImportResult &result, const QString &fileName,
                                int limit)
{
    return LeftOutLinesText(result.leftOutLines, result.leftOut, fileName, limit);
}

} // namespace velk
