/*
 * Merges a summit list CSV into SUMMITS, ASSOCIATIONS and REGIONS inside one transaction that is
 * rolled back when the import aborts. ListImport::run detects the encoding, finds the header among
 * the first records and counts line ends for progress. Inside the transaction it enlarges the page
 * cache, loads every stored reference, association and region into hash maps keyed by an
 * upper-cased match key, then streams the data lines. readLine checks each line: a BadLine leaves
 * out only that line, while an Abort undoes everything. Known summits are updated by rowid, new
 * ones inserted and stored duplicates deleted. Summits whose ValidTo has passed are deleted after
 * the last line, unless a current line of the list wrote them.
 */
#include "import/listimport.h"

#include "geo/datetext.h"
#include "geo/geo.h"
#include "import/textcheck.h"
#include "import/textsource.h"
#include "store/database.h"
#include "store/newerfields.h"
#include "store/statement.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velk {

namespace {

// The columns read, in the header's spelling.
enum Column {
    // Indexes into kColumnNames and m_col; the order here must match kColumnNames.
    SummitCode,
    AssociationName,
    RegionName,
    SummitName,
    AltM,
    GridRef1,
    Longitude,
    Latitude,
    Points,
    ValidTo,
    ActivationCount,
    ActivationDate,
    ActivationCall,
    ColumnCount
};

// Compared with each header field after trimming and without regard to case.
const char *const kColumnNames[ColumnCount] = {
    "SummitCode", "AssociationName", "RegionName", "SummitName",      "AltM",
    "GridRef1",   "Longitude",       "Latitude",   "Points",          "ValidTo",
    "ActivationCount", "ActivationDate", "ActivationCall",
};

// The header is looked for among this many first records (a title line, or
// a few, may stand before it).
constexpr int kHeaderSearchRecords = 5;

// The most characters of an association's name (ASSOCIATIONS.NAME).
constexpr int kMaxAssociationName = 50;
// The most characters of an association code (ASSOCIATIONS.ASSOCIATION).
constexpr int kMaxAssociationCode = 4;

// Parameters 2 to 8, 10 and 11 are bound by bindSummit for both statements; 1 (reference) and 9
// (association) are bound only by saveSummit for the insert.
const char *const kAddSummit =
    "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ACTIVATIONS, ACTIVATED_BY,"
    " ACTIVATED_WHEN, ASSOCIATION, LATITUDE, LONGITUDE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The stored reference and OUT_OF_BOUNDS stay as they are: activations the
// user recorded name the summit by its stored reference. So does the
// association, which the reference names (leaving the field alone spares
// the engine its index).
const char *const kUpdateSummit =
    "UPDATE SUMMITS SET NAME = ?2, ALT = ?3, LOCATION = ?4, POINTS = ?5, ACTIVATIONS = ?6,"
    " ACTIVATED_BY = ?7, ACTIVATED_WHEN = ?8, LATITUDE = ?10, LONGITUDE = ?11"
    " WHERE rowid = ?1";
// Used both for stored duplicates and for retired summits, always by rowid.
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
    // Errors are swallowed because this runs during unwinding when an import aborts; it is
    // destroyed before the Abort handler's rollback.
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
    // An unreadable file counts 0 ends, which only leaves the progress maximum at 0; CsvReader
    // reports the failure itself.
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
            // An LF counts, and a CR counts when the next byte, read later, is not LF, so "a\r\nb"
            // counts one end. last carries over between reads, so a CR LF split across two reads
            // still counts once.
            if (c == '\n' || (last == '\r' && c != '\n'))
                ++ends;
            last = c;
        }
    }
    // A CR as the file's last byte has no following byte to trigger the check above.
    if (last == '\r')
        ++ends;
    // Clamped so a count beyond int cannot wrap negative.
    return int(std::min<qint64>(ends, std::numeric_limits<int>::max()));
}

// A failure that takes the whole import back.
struct Abort {
    // Raised for any failure that must undo the whole import; run() rolls back and reports its
    // message.
    QString message;
};

// A line that is left out, with the reason.
struct BadLine {
    // Caught in importLines; the line is recorded by leaveOut and reading goes on.
    QString reason;
};

std::string_view viewOf(const QByteArray &raw)
{
    return std::string_view(raw.constData(), size_t(raw.size()));
}

std::string_view trimmed(std::string_view s)
{
    // Only ' ' is trimmed; tabs and other blanks stay.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The key a reference or code is matched by: ASCII letters in upper case,
// as the database's NOCASE comparison folds them.
std::string matchKey(std::string_view text)
{
    // " g/ld-001 " gives "G/LD-001"; bytes outside a-z, including those of non-ASCII letters, are
    // left unchanged.
    std::string key(trimmed(text));
    for (char &c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}

QString textOf(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A 100 m square of the national grid of Great Britain: two letters (no I),
// then six digits, blanks anywhere between ("NN 988989"). Gives the eight
// characters without blanks, or nothing.
std::optional<QString> gbSquare(std::string_view text)
{
    // All ' ' are dropped first: "NN 988989" gives "NN988989", while "NI 123456", lower-case
    // letters, or a count other than eight fail.
    std::string compact;
    for (const char c : text)
        if (c != ' ')
            compact += c;
    if (compact.size() != 8)
        return std::nullopt;
    for (int i = 0; i < 8; ++i) {
        const char c = compact[size_t(i)];
        const bool ok = i < 2 ? (c >= 'A' && c <= 'Z' && c != 'I') : (c >= '0' && c <= '9');
        if (!ok)
            return std::nullopt;
    }
    return QString::fromLatin1(compact.data(), 8);
}

// One data line, read and checked.
struct SummitLine {
    // The key of m_summits and m_retiredKeys.
    std::string key;       // the reference's match key
    QString reference;     // trimmed, as the list writes it
    QString association;   // code, as the list writes it
    QString region;
    QString associationName;
    QString regionName;
    QString name;
    qint64 alt = 0;
    qint64 points = 0;
    // Empty when GridRef1 is no 100 m GB square, which stores LOCATION as NULL rather than leaving
    // the line out.
    std::optional<QString> location;
    double latitude = 0;
    double longitude = 0;
    // Empty when ActivationCount is blank; bound as NULL.
    std::optional<qint64> activations;
    QString activatedBy;    // null when none
    QString activatedWhen;  // ISO date; null when none
    // When set, readLine fills only key, reference, association and region.
    bool retired = false;
};

// What the import knows of a summit of SUMMITS, by match key.
struct KnownSummit {
    // Removed: deleted as retired, which happens after the last line.
    enum State : unsigned char { InDatabase, Written, Removed };
    // The lowest stored rowid for the key, or the row this import inserted.
    sqlite3_int64 rowid = 0;
    // InDatabase: loaded and not yet touched; Written: inserted or updated by this import.
    State state = InDatabase;
    bool hasDuplicates = false;  // more rows of SUMMITS carry the same reference
};

// An association or region of the database, by match key.
struct KnownName {
    QString code;  // as stored
    QString name;
    // Keeps the name from being compared and updated a second time when later lines differ.
    bool refreshed = false;  // its name was set from the list in this import
};

class ListImport {
public:
    // A valid options.today replaces the current date in the ValidTo comparison, so the outcome
    // does not depend on the day of the run.
    ListImport(Database &db, const QString &fileName, ListImportProgress &progress,
               const ListImportOptions &options)
        : m_db(db), m_fileName(fileName), m_progress(progress),
          m_today(options.today.isValid() ? options.today : QDate::currentDate())
    {
    }

    ListImportResult run();

private:
    QString where(int line) const
    {
        return QStringLiteral("%1, line %2").arg(m_displayName).arg(line);
    }
    void openAtHeader(CsvReader &reader);
    void loadDatabase();
    void importLines(CsvReader &reader);
    SummitLine readLine(const CsvReader &reader) const;
    void leaveOut(int line, const QString &reason);
    QString ensureAssociation(const SummitLine &line);
    void ensureRegion(const SummitLine &line, const QString &association);
    void saveSummit(const SummitLine &line, const QString &association);
    void bindSummit(Statement &st, const SummitLine &line);
    void deleteDuplicates(const std::string &key, sqlite3_int64 keep);
    void removeRetired();

    Database &m_db;
    QString m_fileName;
    QString m_displayName;
    ListImportProgress &m_progress;
    QDate m_today;

    int m_col[ColumnCount] = {};
    int m_progressMaximum = 0;
    // Every data line must have exactly this many fields, checked first in readLine.
    int m_headerFields = 0;
    std::unordered_map<std::string, KnownSummit> m_summits;
    // The rowids of every stored row after the first for a key, used only by deleteDuplicates.
    std::unordered_multimap<std::string, sqlite3_int64> m_duplicateRows;
    std::unordered_map<std::string, KnownName> m_associations;
    std::unordered_map<std::string, KnownName> m_regions;  // "ASSOCIATION/REGION"
    // Retired keys are deleted after the last line, so a current line for the same reference
    // anywhere in the list keeps the summit.
    std::vector<std::string> m_retiredKeys;
    // Prepared in importLines, once the transaction is open.
    std::optional<Statement> m_add;
    std::optional<Statement> m_update;
    std::optional<Statement> m_delete;
    ListImportResult m_result;
};

// Reads records up to the header, which names every column read.
void ListImport::openAtHeader(CsvReader &reader)
{
    // Each of up to five records is tried as the header; a column missing from a record moves on
    // to the next record. When all columns are found, the reader stands right after the header, so
    // importLines reads data next.
    for (int record = 0; record < kHeaderSearchRecords && reader.ReadRecord(); ++record) {
        bool all = true;
        for (int c = 0; c < ColumnCount; ++c) {
            m_col[c] = -1;
            for (int f = 0; f < reader.fieldCount(); ++f) {
                // The trimmed byte length must equal the name's length before the case-blind
                // compare, which rejects fields that fold to the name only through non-ASCII
                // letters.
                if (trimmed(viewOf(reader.RawField(f))).size() == std::strlen(kColumnNames[c])
                    && reader.Field(f).trimmed().compare(QLatin1String(kColumnNames[c]),
                                                         Qt::CaseInsensitive)
                           == 0) {
                    m_col[c] = f;
                    break;
                }
            }
            if (m_col[c] < 0) {
                all = false;
                break;
            }
        }
        if (all) {
            m_headerFields = reader.fieldCount();
            return;
        }
    }
    // Reached after five records without a full header, or at the end of a shorter file.
    throw Abort{QStringLiteral("%1 is not a summit list: none of its first %2 lines names the"
                               " columns %3")
                    .arg(m_displayName)
                    .arg(kHeaderSearchRecords)
                    .arg(SummitListColumns().join(QStringLiteral(", ")))};
}

void ListImport::loadDatabase()
{
    {
        Statement count(m_db, "SELECT COUNT(*) FROM SUMMITS");
        const qint64 stored = count.step() ? count.int64(0) : 0;
        // Reserves for the larger of the stored rows and the expected data lines, so the map does
        // not rehash while lines are added.
        m_summits.reserve(size_t(std::max<qint64>(stored, m_progressMaximum)));
    }
    {
        // Ordered by rowid, so the oldest row of a reference is kept: rows 5 "G/LD-001" and 9
        // "g/ld-001" share a key, 5 becomes rowid and 9 a duplicate.
        Statement st(m_db, "SELECT rowid, REFERENCE FROM SUMMITS WHERE REFERENCE IS NOT NULL"
                           " ORDER BY rowid");
        while (st.step()) {
            std::string key = matchKey(st.text(1).value_or(std::string_view()));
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
    {
        Statement st(m_db, "SELECT ASSOCIATION, NAME FROM ASSOCIATIONS WHERE ASSOCIATION IS NOT NULL");
        while (st.step()) {
            const std::string_view code = st.text(0).value_or(std::string_view());
            // Of stored codes that differ only in case, the first read is kept.
            m_associations.try_emplace(matchKey(code),
                                       KnownName{textOf(code), st.value(1).toString(), false});
        }
    }
    {
        Statement st(m_db, "SELECT ASSOCIATION, REGION, NAME FROM REGIONS"
                           " WHERE ASSOCIATION IS NOT NULL AND REGION IS NOT NULL");
        while (st.step()) {
            const std::string_view region = st.text(1).value_or(std::string_view());
            // The key is the association's and region's match keys joined by '/', as ensureRegion
            // builds it.
            m_regions.try_emplace(matchKey(st.text(0).value_or(std::string_view())) + '/'
                                      + matchKey(region),
                                  KnownName{textOf(region), st.value(2).toString(), false});
        }
    }
}

// A date as the list writes it, dd/mm/yyyy (read without a QString, as
// two of them stand on every line), or any other form ParseDateText reads.
std::optional<QDate> listDate(std::string_view text)
{
    // Gives the value of n digits starting at from, or -1 when any of them is not a digit.
    const auto digits = [&](size_t from, size_t n) {
        int value = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The fast path takes exactly ten characters with '/' at positions 2 and 5. An impossible day
    // or month fails outright, while non-digits fall through to ParseDateText.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
        const int day = digits(0, 2), month = digits(3, 2), year = digits(6, 4);
        if (day >= 0 && month >= 0 && year >= 0) {
            const QDate date(year, month, day);
            if (!date.isValid())
                return std::nullopt;
            return date;
        }
    }
    const QDate date = ParseDateText(textOf(text));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

SummitLine ListImport::readLine(const CsvReader &reader) const
{
    // A record with more or fewer fields than the header is left out whole, since its columns
    // cannot be trusted to line up.
    if (reader.fieldCount() != m_headerFields)
        throw BadLine{QStringLiteral("it has %1; the header names %2")
                          .arg(CountOf(reader.fieldCount(), "field", "fields"))
                          .arg(m_headerFields)};
    const auto raw = [&](Column c) { return reader.RawField(m_col[c]); };
    const auto name = [](Column c) { return QLatin1String(kColumnNames[c]); };

    // Every text stored must be printable.
    for (const Column c : {SummitCode, AssociationName, RegionName, SummitName, ActivationCall}) {
        const QByteArray text = raw(c);
        const ControlCharacter found = FindControlCharacter(text.constData(), text.size());
        if (found.position)
            throw BadLine{QStringLiteral("the %1 %2").arg(name(c), DescribeControlCharacter(found))};
    }

    SummitLine line;
    const std::string_view code = trimmed(viewOf(raw(SummitCode)));
    const size_t slash = code.find('/');
    // The '-' is searched only after the '/', so the association may itself hold a '-'.
    // "GB-X/LD-1" gives association "GB-X" and region "LD", while "/LD-1", "G/-1" and "G/LD-"
    // fail.
    const size_t dash = slash == std::string_view::npos ? slash : code.find('-', slash + 1);
    if (slash == 0 || slash == std::string_view::npos || dash == std::string_view::npos
        || dash == slash + 1 || dash + 1 == code.size())
        throw BadLine{QStringLiteral("the SummitCode '%1' is not ASSOCIATION/REGION-NUMBER")
                          .arg(textOf(code))};
    line.reference = textOf(code);
    line.key = matchKey(code);
    line.association = textOf(code.substr(0, slash));
    line.region = textOf(code.substr(slash + 1, dash - slash - 1));
    // CharacterCount, not the byte count, is compared with 4.
    if (CharacterCount(line.association) > kMaxAssociationCode)
        throw BadLine{QStringLiteral("the association code %1 has more than %2 characters")
                          .arg(line.association)
                          .arg(kMaxAssociationCode)};

    const std::string_view validTo = trimmed(viewOf(raw(ValidTo)));
    if (!validTo.empty()) {
        const std::optional<QDate> until = listDate(validTo);
        if (!until)
            throw BadLine{QStringLiteral("the ValidTo '%1' is not a date dd/mm/yyyy").arg(textOf(validTo))};
        // A ValidTo of today itself is not retired; only an earlier date is.
        line.retired = *until < m_today;
    }
    if (line.retired)
        return line;  // its values are never stored

    line.name = TrimSpaces(reader.Field(m_col[SummitName]));
    if (line.name.isEmpty())
        throw BadLine{QStringLiteral("the SummitName is empty")};
    line.associationName = TrimSpaces(reader.Field(m_col[AssociationName]));
    if (CharacterCount(line.associationName) > kMaxAssociationName)
        throw BadLine{QStringLiteral("the AssociationName has more than %1 characters")
                          .arg(kMaxAssociationName)};
    line.regionName = TrimSpaces(reader.Field(m_col[RegionName]));

    // A required blank field leaves the line out; an optional one gives nothing, stored as NULL.
    const auto wholeNumber = [&](Column c, bool required) -> std::optional<qint64> {
        const QByteArray text = raw(c);
        if (trimmed(viewOf(text)).empty()) {
            if (required)
                throw BadLine{QStringLiteral("the %1 is empty").arg(name(c))};
            return std::nullopt;
        }
        const std::optional<qint64> value = WholeNumberOfText(text);
        if (!value)
            throw BadLine{QStringLiteral("the %1 '%2' is not a whole number")
                              .arg(name(c), QString::fromUtf8(text))};
        return value;
    };
    line.alt = *wholeNumber(AltM, true);
    line.points = *wholeNumber(Points, true);
    line.activations = wholeNumber(ActivationCount, false);

    // Both coordinates are required: a blank field gives no number and leaves the line out. The
    // limit is 90 for latitude and 180 for longitude.
    const auto degrees = [&](Column c, double limit) {
        const std::string_view text = trimmed(viewOf(raw(c)));
        const std::optional<double> value = Statement::NumberOfText(text);
        if (!value || std::fabs(*value) > limit)
            throw BadLine{QStringLiteral("the %1 '%2' is not a number of degrees from -%3 to %3")
                              .arg(name(c), textOf(text))
                              .arg(limit)};
        return *value;
    };
    line.latitude = degrees(Latitude, 90);
    line.longitude = degrees(Longitude, 180);
    line.location = gbSquare(viewOf(raw(GridRef1)));

    const std::string_view when = trimmed(viewOf(raw(ActivationDate)));
    if (!when.empty()) {
        const std::optional<QDate> date = listDate(when);
        if (!date)
            throw BadLine{QStringLiteral("the ActivationDate '%1' is not a date dd/mm/yyyy")
                              .arg(textOf(when))};
        line.activatedWhen = date->toString(Qt::ISODate);
    }
    // A blank call gives a null activatedBy, which marks none.
    const QString by = TrimSpaces(reader.Field(m_col[ActivationCall])).toUpper();
    if (!by.isEmpty())
        line.activatedBy = by;
    return line;
}

void ListImport::leaveOut(int line, const QString &reason)
{
    // Every left-out line is counted, but only the first kMaxLeftOutListed are kept with line
    // number and reason.
    ++m_result.leftOut;
    if (int(m_result.leftOutLines.size()) < kMaxLeftOutListed)
        m_result.leftOutLines.push_back({line, reason});
}

// The association's code as stored; one met for the first time is added,
// and a stored name that differs from the list's is refreshed once.
QString ListImport::ensureAssociation(const SummitLine &line)
{
    // A new association is inserted as the list spells it. A known one is compared once per import
    // and renamed when the list gives a different non-empty name. The stored code is returned, so
    // a list writing "g" for stored "G" stores its summits under "G".
    const std::string key = matchKey(line.association.toStdString());
    auto it = m_associations.find(key);
    if (it == m_associations.end()) {
        m_db.Execute(QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES (?, ?)"),
                     {line.association, line.associationName});
        ++m_result.associationsAdded;
        it = m_associations.emplace(key, KnownName{line.association, line.associationName, true})
                 .first;
    } else if (!it->second.refreshed) {
        it->second.refreshed = true;
        if (!line.associationName.isEmpty() && it->second.name != line.associationName) {
            m_db.Execute(QStringLiteral("UPDATE ASSOCIATIONS SET NAME = ? WHERE ASSOCIATION = ?"),
                         {line.associationName, it->second.code});
            it->second.name = line.associationName;
        }
    }
    return it->second.code;
}

void ListImport::ensureRegion(const SummitLine &line, const QString &association)
{
    // The key and the inserted row use the stored association code returned by ensureAssociation,
    // so a region never splits from its association by spelling.
    const std::string key =
        matchKey(association.toStdString()) + '/' + matchKey(line.region.toStdString());
    auto it = m_regions.find(key);
    if (it == m_regions.end()) {
        m_db.Execute(
            QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES (?, ?, ?)"),
            {association, line.region, line.regionName});
        ++m_result.regionsAdded;
        m_regions.emplace(key, KnownName{line.region, line.regionName, true});
    } else if (!it->second.refreshed) {
        it->second.refreshed = true;
        if (!line.regionName.isEmpty() && it->second.name != line.regionName) {
            m_db.Execute(QStringLiteral("UPDATE REGIONS SET NAME = ? WHERE ASSOCIATION = ?"
                                        " AND REGION = ?"),
                         {line.regionName, association, it->second.code});
            it->second.name = line.regionName;
        }
    }
}

// Binds the values of the insert and the update, ?2 to ?11 but for the
// association (?9), which only the insert has.
void ListImport::bindSummit(Statement &st, const SummitLine &line)
{
    // The plain '?' parameters of the insert are numbered 1 to 11 from left to right, matching the
    // explicit ?N numbers of the update, so one set of indexes serves both.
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
}

void ListImport::saveSummit(const SummitLine &line, const QString &association)
{
    // A new key inserts and takes the engine's rowid. A known key updates its row. A second line
    // of the same reference in this list overwrites the first and counts as merged, while the
    // first update of a stored summit also removes its duplicates once.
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
void ListImport::deleteDuplicates(const std::string &key, sqlite3_int64 keep)
{
    // The kept row is skipped; entries stay in the map, and the caller clears hasDuplicates so
    // this runs once per key.
    const auto [first, last] = m_duplicateRows.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second == keep)
            continue;
        m_delete->reset();
        m_delete->bind(1, qint64(it->second));
        m_delete->step();
    }
}

void ListImport::removeRetired()
{
    for (const std::string &key : m_retiredKeys) {
        const auto it = m_summits.find(key);
        // Skipped when the reference was never stored, when a current line of this list wrote it,
        // or when an earlier retired line already removed it.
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

void ListImport::importLines(CsvReader &reader)
{
    // Prepared once and reused for every line.
    m_add.emplace(m_db, kAddSummit);
    m_update.emplace(m_db, kUpdateSummit);
    m_delete.emplace(m_db, kDeleteSummit);
    int counter = 0;
    // lastAssociation and lastRegion hold the list's spelling of the previous saved line;
    // association holds the stored code ensureAssociation returned for it.
    QString lastAssociation, lastRegion, association;
    while (reader.ReadRecord()) {
        ++counter;
        if ((counter & 15) == 0)
            m_progress.SetProgress(std::min(counter, m_progressMaximum));
        SummitLine line;
        try {
            line = readLine(reader);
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
            // and region of the line before, which are known by now.
            if (line.association != lastAssociation || line.region != lastRegion) {
                association = ensureAssociation(line);
                ensureRegion(line, association);
                lastAssociation = line.association;
                lastRegion = line.region;
            }
            saveSummit(line, association);
        } catch (const DbError &e) {
            // Only a refused write becomes an Abort naming the line; any other DbError is rethrown
            // and reaches run()'s handler without a line.
            if (e.kind() != DbError::Kind::Refused)
                throw;
            throw Abort{where(reader.lineNumber()) + QStringLiteral(": ") + e.message()};
        }
    }
    // Counts every record after the header, including lines left out and retired.
    m_result.dataLines = counter;
    removeRetired();
}

ListImportResult ListImport::run()
{
    m_displayName = QFileInfo(m_fileName).fileName();
    bool progressShown = false;
    try {
        try {
            if (!m_db.isOpen())
                throw DbError("The database is closed");
            // A read-only database fails here, before the file is read.
            m_db.RequireWritable();
            m_result.encoding = DetectEncoding(m_fileName);

            CsvReader reader(m_fileName, m_result.encoding);
            openAtHeader(reader);
            m_progressMaximum = std::max(0, LineEndCount(m_fileName) - reader.lineNumber());
            m_progress.BeginProgress(m_progressMaximum);
            progressShown = true;

            // Everything up to Commit, including AddNewerFields and new associations, is in this
            // one transaction, so a rollback undoes all of it.
            m_db.BeginTransaction();
            const CacheSize cache(m_db, kImportCacheKb);
            AddNewerFields(m_db);
            loadDatabase();
            importLines(reader);
            // A header with no records after it aborts, so nothing is kept.
            if (m_result.dataLines == 0)
                throw Abort{QStringLiteral("%1 has no summits after its header").arg(m_displayName)};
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
                // A failed rollback is ignored; the message built below is the same.
                m_db.Rollback();
            } catch (const DbError &) {
            }
        }
        // Only the encoding and the line count survive; the counts of added, updated and removed
        // rows are cleared because the rollback undid them.
        const ListImportResult failed = [&] {
            ListImportResult r;
            r.encoding = m_result.encoding;
            r.dataLines = m_result.dataLines;
            r.message = a.message + QStringLiteral("\nNothing was changed.");
            return r;
        }();
        m_result = failed;
    }
    if (progressShown)
        m_progress.EndProgress();
    // Success is judged by the message alone: any Abort leaves one.
    m_result.completed = m_result.message.isEmpty();
    return m_result;
}

} // namespace

const QStringList &SummitListColumns()
{
    // Built once, on the first call, in Column order.
    static const QStringList columns = [] {
        QStringList c;
        for (const char *name : kColumnNames)
            c << QLatin1String(name);
        return c;
    }();
    return columns;
}

ListImportResult ImportSummitList(Database &db, const QString &fileName,
                                  ListImportProgress &progress, const ListImportOptions &options)
{
    return ListImport(db, fileName, progress, options).run();
}

QString ListImportSummary(const ListImportResult &result, const QString &fileName)
{
    // For example: "Summit list x.csv: 3 summits added, 10 updated, 2 removed as retired, 1 line
    // left out."
    QString text = QStringLiteral("Summit list %1: %2 added, %3 updated, %4 removed as retired,"
                                  " %5 left out.")
                       .arg(QFileInfo(fileName).fileName(),
                            CountOf(result.added, "summit", "summits"),
                            FormatThousands(result.updated), FormatThousands(result.removedRetired),
                            CountOf(result.leftOut, "line", "lines"));
    if (result.associationsAdded > 0 || result.regionsAdded > 0)
        text += QStringLiteral("\nNew: %1, %2.")
                    .arg(CountOf(result.associationsAdded, "association", "associations"),
                         CountOf(result.regionsAdded, "region", "regions"));
    if (result.encoding == TextEncoding::Windows1252)
        text += QStringLiteral("\n%1 is not UTF-8 text; it was read as Windows-1252.")
                    .arg(QFileInfo(fileName).fileName());
    return text;
}

QStringList LeftOutDescriptions(const ListImportResult &result, const QString &fileName,
                                int limit)
{
    const QString name = QFileInfo(fileName).fileName();
    QStringList lines;
    for (const LeftOutLine &bad : result.leftOutLines) {
        if (lines.size() >= limit)
            break;
        lines << QStringLiteral("%1, line %2: %3").arg(name, FormatThousands(bad.line), bad.reason);
    }
    // The remainder counts every left-out line not listed, including those beyond
    // kMaxLeftOutListed that were never kept.
    if (result.leftOut > lines.size())
        lines << QStringLiteral("... and %1 more left out")
                     .arg(CountOf(result.leftOut - lines.size(), "line", "lines"));
    return lines;
}

} // namespace velk
