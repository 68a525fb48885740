// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/activationlogimport.h"

#include "core/geo/geo.h"
#include "core/import/summitline.h"
#include "core/store/activations.h"
#include "core/store/database.h"
#include "core/store/statement.h"
#include "core/text/quoting.h"
#include "core/text/textsource.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velk {

namespace {

// The fields of a log line.
enum LogField { kVersion = 0, kMySummit = 2, kDate = 3, kTime = 4 };
constexpr int kMinFields = 8;
constexpr int kMaxFields = 10;

// A failure that takes the whole import back.
struct Abort {
    QString message;
};

// Why a line is left out.
struct LineProblem {
    enum Kind { Damaged, BadDate } kind;
    QString reason;
};

std::string_view Bytes(const QByteArray &raw)
{
    return std::string_view(raw.constData(), size_t(raw.size()));
}

// A run of one or more ASCII digits as a number; -1 for anything else, or
// more than four digits.
int DigitsValue(std::string_view text)
{
    // The empty text and texts of more than four characters give -1 before any digit is read, so
    // the value always fits an int. For example, "0930" gives 930.
    if (text.empty() || text.size() > 4)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "HHMM" or "HH:MM" (the hour may have one digit), 00:00 to 23:59.
bool IsLogTime(std::string_view text)
{
    std::string_view hours, minutes;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        // Without a colon, the last two characters are the minutes and the rest the hour: "930"
        // splits into "9" and "30". An empty hour before a colon fails in DigitsValue.
        if (text.size() != 3 && text.size() != 4)
            return false;
        hours = text.substr(0, text.size() - 2);
        minutes = text.substr(text.size() - 2);
    } else {
        hours = text.substr(0, colon);
        minutes = text.substr(colon + 1);
        if (hours.size() > 2 || minutes.size() != 2)
            return false;
    }
    const int h = DigitsValue(hours);
    const int m = DigitsValue(minutes);
    return h >= 0 && h <= 23 && m >= 0 && m <= 59;
}

// "dd/mm/yy" or "dd/mm/yyyy" (day and month may have one digit). A
// two-digit year is this century's unless that lies after `today`'s year,
// then the last century's. An invalid QDate for anything else, or a day
// that does not exist.
QDate LogDate(std::string_view text, const QDate &today)
{
    const size_t first = text.find('/');
    // Looks for the second slash only after the first; when either is missing, the text is no
    // date. A third slash stays inside the year text, and DigitsValue then rejects it.
    const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos)
        return {};
    const std::string_view dayText = text.substr(0, first);
    const std::string_view monthText = text.substr(first + 1, second - first - 1);
    const std::string_view yearText = text.substr(second + 1);
    if (dayText.size() > 2 || monthText.size() > 2
        || (yearText.size() != 2 && yearText.size() != 4))
        return {};
    const int day = DigitsValue(dayText);
    const int month = DigitsValue(monthText);
    int year = DigitsValue(yearText);
    if (day < 0 || month < 0 || year < 0)
        return {};
    // A two-digit year takes 2000 unless that lands after today's year. With today in 2024, "24"
    // gives 2024 and "25" gives 1925. Example: "5/3/24" is 5 March 2024.
    if (yearText.size() == 2)
        year += 2000 + year > today.year() ? 1900 : 2000;
    return QDate(year, month, day);  // invalid when the day does not exist
}

QDate Today(const ActivationLogImportOptions &options)
{
    if (options.today.isValid())
        return options.today;
    // The later of the local and the UTC date, so a line dated today in either zone is not refused
    // as lying ahead.
    return std::max(QDate::currentDate(), QDateTime::currentDateTimeUtc().date());
}

class LogRun {
public:
    LogRun(Database &db, const QString &fileName, Progress &progress,
           const ActivationLogImportOptions &options)
        : m_db(db), m_fileName(fileName), m_progress(progress), m_today(Today(options))
    {
    }

    ActivationLogImportResult run();

private:
    void loadSummits();
    void loadRecorded();
    void readLog(CsvReader &reader);
    void readLine(const CsvReader &reader);
    void checkShape(const CsvReader &reader) const;
    QDate lineDate(const CsvReader &reader) const;
    void noteUnknown(std::string key);
    void leaveOut(int line, const LineProblem &problem);
    void write();

    // A summit and a day, as one number: the summit's index in m_stored and
    // the day's Julian number.
    static std::uint64_t PairKey(int summit, const QDate &date)
    {
        // The summit index fills the upper 32 bits and the Julian day the lower 32. Summit 3 on
        // Julian day 2460000 gives (3 << 32) | 2460000, so equal keys mean the same summit and
        // day.
        return (std::uint64_t(std::uint32_t(summit)) << 32) | std::uint32_t(date.toJulianDay());
    }

    Database &m_db;
    QString m_fileName;
    QString m_displayName;
    Progress &m_progress;
    QDate m_today;

    std::unordered_map<std::string, int> m_summits;  // match key -> index in m_stored
    std::vector<QString> m_stored;                   // references as SUMMITS stores them
    std::unordered_set<std::uint64_t> m_recorded;    // in ACTIVATIONS before the import
    std::unordered_set<std::uint64_t> m_seen;        // of the log, recorded or not
    std::vector<Activation> m_new;
    std::unordered_set<int> m_newSummits;
    std::unordered_set<std::string> m_unknown;
    int m_v2Lines = 0;
    ActivationLogImportResult m_result;
};

void LogRun::loadSummits()
{
    Statement st(m_db, "SELECT REFERENCE FROM SUMMITS WHERE REFERENCE IS NOT NULL");
    while (st.step()) {
        const std::string_view reference = st.text(0).value_or(std::string_view());
        // A reference whose match key was already seen keeps the first index. m_stored grows only
        // for new keys, so every index in m_summits is a valid position in m_stored.
        const auto [it, isNew] = m_summits.try_emplace(MatchKey(reference), int(m_stored.size()));
        if (isNew)
            m_stored.push_back(Utf8Text(reference));
    }
}

// Rows of summits not in SUMMITS, or with no date, can match no log line.
void LogRun::loadRecorded()
{
    Statement st(m_db, "SELECT REFERENCE, DATE_ACTIVATED FROM ACTIVATIONS");
    while (st.step()) {
        const auto reference = st.text(0);
        const auto day = st.text(1);
        if (!reference || !day)
            continue;
        const auto it = m_summits.find(MatchKey(*reference));
        const QDate date = QDate::fromString(Utf8Text(*day), Qt::ISODate);
        if (it != m_summits.end() && date.isValid())
            m_recorded.insert(PairKey(it->second, date));
    }
}

// Refuses a line of the wrong number of fields, or another first field.
void LogRun::checkShape(const CsvReader &reader) const
{
    int fields = reader.fieldCount();
    if (fields < kMinFields)
        throw LineProblem{LineProblem::Damaged,
                          QStringLiteral("%1; a log line has %2 to %3")
                              .arg(CountOf(fields, "field", "fields"), QString::number(kMinFields),
                                   QString::number(kMaxFields))};
    // Only null fields beyond the tenth are dropped. Twelve fields whose last two are null count
    // as ten and pass. The count in the second message is the count after that trimming.
    while (fields > kMaxFields && reader.IsNull(fields - 1))
        --fields;  // empty fields after the last, as a spreadsheet may write them
    if (fields > kMaxFields)
        throw LineProblem{LineProblem::Damaged,
                          QStringLiteral("%1; a log line has %2 to %3")
                              .arg(CountOf(fields, "field", "fields"), QString::number(kMinFields),
                                   QString::number(kMaxFields))};
    // The version field is compared trimmed and in either case, as readLog does for its header
    // test.
    const QString version = reader.Field(kVersion).trimmed();
    if (version.compare(QLatin1String("V2"), Qt::CaseInsensitive) != 0)
        throw LineProblem{LineProblem::Damaged,
                          QStringLiteral("it begins with %1, not V2").arg(Quoted(version))};
}

QDate LogRun::lineDate(const CsvReader &reader) const
{
    // The time is checked before the date, so a line with both wrong counts as damaged, not as a
    // bad date. Parsing uses the raw bytes; messages quote the decoded field.
    const QByteArray time = reader.RawField(kTime);
    if (!IsLogTime(Bytes(time)))
        throw LineProblem{LineProblem::Damaged,
                          QStringLiteral("the time %1 is no time of day (HHMM or HH:MM)")
                              .arg(Quoted(reader.Field(kTime)))};
    const QByteArray text = reader.RawField(kDate);
    const QDate date = LogDate(Bytes(text), m_today);
    if (!date.isValid())
        throw LineProblem{LineProblem::BadDate,
                          QStringLiteral("the date %1 is no day (dd/mm/yy or dd/mm/yyyy)")
                              .arg(Quoted(reader.Field(kDate)))};
    if (date > m_today)
        throw LineProblem{LineProblem::BadDate,
                          QStringLiteral("the date %1 lies after today")
                              .arg(Quoted(reader.Field(kDate)))};
    return date;
}

void LogRun::noteUnknown(std::string key)
{
    // Every line for an unknown summit counts. A distinct key counts once in unknownSummits, and
    // only the first kMaxUnknownSummitsNamed keys in reading order are named. The shown text is
    // made before the key is moved into the set.
    ++m_result.unknownSummitLines;
    const QString shown = Shown(Utf8Text(key));
    if (!m_unknown.insert(std::move(key)).second)
        return;
    ++m_result.unknownSummits;
    if (m_result.unknownNamed.size() < kMaxUnknownSummitsNamed)
        m_result.unknownNamed << shown;
}

void LogRun::readLine(const CsvReader &reader)
{
    // A line that passes checkShape counts as V2 even if it is later left out for its time or
    // date. That count is what readLog's second abort tests.
    checkShape(reader);
    ++m_v2Lines;
    std::string key = MatchKey(Bytes(reader.RawField(kMySummit)));
    // A line with no summit of its own is a chaser line. It returns before the date check, so its
    // time and date are never tested.
    if (key.empty()) {
        ++m_result.chaserLines;
        return;
    }
    const QDate date = lineDate(reader);
    const auto summit = m_summits.find(key);
    if (summit == m_summits.end()) {
        noteUnknown(std::move(key));
        return;
    }
    const std::uint64_t pair = PairKey(summit->second, date);
    // The first line of a summit and day decides its outcome; later lines for that pair are
    // skipped uncounted. As a result, alreadyRecorded and m_new count activations, not contacts.
    if (!m_seen.insert(pair).second)
        return;  // another contact of the same activation
    if (m_recorded.count(pair) != 0) {
        ++m_result.alreadyRecorded;
        return;
    }
    m_new.push_back({m_stored[size_t(summit->second)], date});
    m_newSummits.insert(summit->second);
}

void LogRun::leaveOut(int line, const LineProblem &problem)
{
    // The kind chooses the counter. Every left-out line is counted, but only the first
    // kMaxLeftOutListed are kept with their line numbers and reasons.
    if (problem.kind == LineProblem::BadDate)
        ++m_result.badDateLines;
    else
        ++m_result.damagedLines;
    if (int(m_result.leftOutLines.size()) < kMaxLeftOutListed)
        m_result.leftOutLines.push_back({line, problem.reason});
}

void LogRun::readLog(CsvReader &reader)
{
    int counter = 0;
    bool first = true;
    while (reader.ReadRecord()) {
        ++counter;
        // Progress is reported on every 16th record, and run reports the full count at the end.
        if ((counter & 15) == 0)
            m_progress.step(counter);
        // Only the first record can be a header, and only when its first field is not V2. It is
        // skipped without counting as a data line, so a file whose single record is not V2 aborts
        // as holding no log lines.
        const bool header =
            first
            && reader.Field(kVersion).trimmed().compare(QLatin1String("V2"), Qt::CaseInsensitive)
                   != 0;
        first = false;
        if (header)
            continue;
        ++m_result.dataLines;
        // A LineProblem drops only that line and reading goes on. An Abort thrown from readLog
        // leaves this loop and reaches run's outer handler.
        try {
            readLine(reader);
        } catch (const LineProblem &problem) {
            leaveOut(reader.lineNumber(), problem);
        }
    }
    if (m_result.dataLines == 0)
        throw Abort{QStringLiteral("%1 holds no log lines").arg(m_displayName)};
    if (m_v2Lines == 0)
        throw Abort{QStringLiteral("%1 is no activation log: none of its lines begins with V2")
                        .arg(m_displayName)};
}

void LogRun::write()
{
    if (m_new.empty())
        return;
    AddActivations(m_db, m_new);
    m_result.added = int(m_new.size());
    // Counts distinct summits among the new activations, not activations.
    m_result.summitsAdded = int(m_newSummits.size());
}

ActivationLogImportResult LogRun::run()
{
    m_displayName = ShownPath(QFileInfo(m_fileName).fileName());
    bool progressShown = false;
    int lines = 0;
    // The inner handlers turn file, database and allocation failures into Abort. Abort itself
    // passes through them to the outer handler, which discards all counts gathered so far and
    // keeps only the message.
    try {
        try {
            if (!m_db.isOpen())
                throw DbError("The database is closed");
            m_db.CheckBeforeWriting();
            // The encoding is detected once and used for two readers: the first only counts
            // records to size the progress, the second reads them.
            const TextEncoding encoding = DetectEncoding(m_fileName);
            lines = CsvReader(m_fileName, encoding).CountRemainingRecords();
            m_progress.begin(lines);
            progressShown = true;
            loadSummits();
            loadRecorded();
            CsvReader reader(m_fileName, encoding);
            readLog(reader);
            write();
        } catch (const TextSourceError &e) {
            throw Abort{e.message()};
        } catch (const DbError &e) {
            throw Abort{e.message()};
        } catch (const std::bad_alloc &) {
            throw Abort{QStringLiteral("%1: out of memory").arg(m_displayName)};
        }
    } catch (const Abort &a) {
        m_result = ActivationLogImportResult();
        m_result.message = a.message + QStringLiteral("\nNothing was changed.");
    }
    // The result is completed exactly when no abort set a message.
    m_result.completed = m_result.message.isEmpty();
    // end is called only after begin was, so failures before the record count show no progress.
    // Only a completed run steps the progress to the full count.
    if (progressShown) {
        if (m_result.completed)
            m_progress.step(lines);
        m_progress.end();
    }
    return m_result;
}

} // namespace

ActivationLogImportResult ImportActivationLog(Database &db, const QString &fileName,
                                              Progress &progress,
                                              const ActivationLogImportOptions &options)
{
    return LogRun(db, fileName, progress, options).run();
}

QString ActivationLogImportSummary(const ActivationLogImportResult &result,
                                   const QString &fileName)
{
    QString unknown = CountOf(result.unknownSummitLines, "line", "lines")
                      + (result.unknownSummitLines == 1 ? QStringLiteral(" for a summit")
                                                        : QStringLiteral(" for summits"))
                      + QStringLiteral(" not in the database");
    if (!result.unknownNamed.isEmpty())
        unknown += QStringLiteral(" (") + result.unknownNamed.join(QStringLiteral(", "))
                   + (result.unknownSummits > result.unknownNamed.size() ? QStringLiteral(", …)")
                                                                        : QStringLiteral(")"));
    QString more;
    if (result.badDateLines > 0)
        more += QStringLiteral(", %1 with a date that is no day or lies ahead left out")
                    .arg(CountOf(result.badDateLines, "line", "lines"));
    if (result.damagedLines > 0)
        more += QStringLiteral(", %1 left out")
                    .arg(CountOf(result.damagedLines, "damaged line", "damaged lines"));
    // %4, the already-recorded count, is written by FormatThousands without a noun. Every other
    // figure carries its own.
    return QStringLiteral("Activation log %1: %2 of %3 added, %4 already recorded, %5 left out,"
                          " %6 left out%7.")
        .arg(ShownPath(QFileInfo(fileName).fileName()),
             CountOf(result.added, "activation", "activations"),
             CountOf(result.summitsAdded, "summit", "summits"),
             FormatThousands(result.alreadyRecorded), unknown,
             CountOf(result.chaserLines, "chaser line", "chaser lines"), more);
}

QStringList ActivationLogLeftOut(const ActivationLogImportResult &result, const QString &fileName,
                                 int limit)
{
    // The total passed is every left-out line of both kinds, even though leftOutLines holds at
    // most kMaxLeftOutListed of them.
    return LeftOutLinesText(result.leftOutLines, result.badDateLines + result.damagedLines,
                            fileName, limit);
}

} // namespace velk
