// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/summitscan.h"

#include "core/geo/geo.h"
#include "core/store/bonusperiod.h"
#include "core/store/database.h"
#include "core/store/dberror.h"
#include "core/store/newerfields.h"
#include "core/store/statement.h"
#include "core/store/textset.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace velk {

const char *const kSummitStatement =
    "SELECT REFERENCE,summits.NAME,LOCATION,POINTS,ALT,BONUS_START,BONUS_END,BONUS_HEIGHT,"
    "out_of_bounds FROM SUMMITS, ASSOCIATIONS WHERE ASSOCIATIONS.ASSOCIATION = "
    "SUMMITS.ASSOCIATION";

const char *const kSummitStatementWithPositions =
    "SELECT REFERENCE,summits.NAME,LOCATION,POINTS,ALT,BONUS_START,BONUS_END,BONUS_HEIGHT,"
    "out_of_bounds,summits.LATITUDE,summits.LONGITUDE FROM SUMMITS, ASSOCIATIONS WHERE "
    "ASSOCIATIONS.ASSOCIATION = SUMMITS.ASSOCIATION";

namespace {

const char *const kSummitCount =
    "SELECT COUNT(*) FROM SUMMITS, ASSOCIATIONS WHERE ASSOCIATIONS.ASSOCIATION = "
    "SUMMITS.ASSOCIATION";

// The references activated in one year. Dates are stored as yyyy-mm-dd, so
// the year is a text range.
const char *const kActivatedInYear =
    "SELECT REFERENCE FROM ACTIVATIONS WHERE DATE_ACTIVATED >= ? AND DATE_ACTIVATED < ?";

// The statement's columns by name.
using Column = SummitColumn;

std::string YearStart(int year)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-01-01", year);
    return buffer;
}


// Every reference with an activation dated in `year`. A summit is matched as
// the statement "... WHERE ActivaTIONS.reference = ?" matches it: the same
// text, byte for byte.
TextSet ReferencesActivatedIn(Database &db, int year)
{
    TextSet references;
    Statement stmt(db, kActivatedInYear);
    stmt.bind(1, YearStart(year));
    stmt.bind(2, YearStart(year + 1));
    while (stmt.step()) {
        // Null never matches, and a blob never equals the text of a reference.
        if (stmt.type(0) != SQLITE_TEXT)
            continue;
        if (const auto ref = stmt.text(0))
            references.insert(*ref);
    }
    return references;
}

} // namespace

// ---------------------------------------------------------------------------
// Seasonal bonus

Truth operator&&(Truth a, Truth b)
{
    if (a == Truth::False || b == Truth::False)
        return Truth::False;
    if (a == Truth::Unknown || b == Truth::Unknown)
        return Truth::Unknown;
    return Truth::True;
}

Truth operator||(Truth a, Truth b)
{
    if (a == Truth::True || b == Truth::True)
        return Truth::True;
    if (a == Truth::Unknown || b == Truth::Unknown)
        return Truth::Unknown;
    return Truth::False;
}

namespace {

Truth ToTruth(bool value) { return value ? Truth::True : Truth::False; }

// a op b, Unknown when either side is empty.
template <typename Op>
Truth Compare(std::optional<double> a, std::optional<double> b, Op op)
{
    if (!a || !b)
        return Truth::Unknown;
    return ToTruth(op(*a, *b));
}

} // namespace

Truth SeasonalBonusTest(std::optional<double> alt, const BonusRule &rule, int day, int month)
{
    const auto ge = [](double a, double b) { return a >= b; };
    const Truth height = Compare(alt, rule.height, ge);
    const Truth inPeriod = rule.start && rule.end
                               ? ToTruth(InBonusPeriod(*rule.start, *rule.end, day, month))
                               : Truth::Unknown;
    return height && inPeriod;
}

bool SeasonalBonusApplies(bool bonusOn, std::optional<double> alt, const BonusRule &rule,
                          const QDate &activation)
{
    return bonusOn
           && SeasonalBonusTest(alt, rule, activation.day(), activation.month()) == Truth::True;
}

// ---------------------------------------------------------------------------
// Summit scan

namespace {

// Reads the summit of the statement's current row into `record` when it can
// be measured: it needs a reference, points and an 8-character grid
// reference or a position (read only when `withPositions`). False leaves the
// row out, to be counted.
bool ReadMeasuredSummit(const Statement &stmt, bool withPositions,
                        std::optional<std::string_view> reference, SummitRecord &record)
{
    const auto points = stmt.number(Column::kPoints);
    if (!reference || !points)
        return false;
    const std::string_view location = stmt.text(Column::kLocation).value_or(std::string_view());
    std::optional<double> latitude, longitude;
    if (withPositions) {
        latitude = stmt.number(Column::kLatitude);
        if (latitude)  // without one, the other plays no part
            longitude = stmt.number(Column::kLongitude);
    }
    if (latitude && longitude) {
        const LatLon position{*latitude, *longitude};
        record.place = SummitPlace(location, &position);
    } else {
        record.place = SummitPlace(location, nullptr);
    }
    if (!record.place.onGrid && !record.place.hasPosition)
        return false;
    record.reference = *reference;
    record.name = stmt.text(Column::kName).value_or(std::string_view());
    record.location = location;
    record.points = *points;
    record.alt = stmt.number(Column::kAlt);
    return true;
}

// The seasonal bonus of the current row's summit (its altitude read) on
// the activation day and month.
bool BonusOfSummit(const Statement &stmt, const SummitRecord &record, int day, int month)
{
    // The test is "height and dates": when the height part is not True (a
    // value missing, or below the bonus height) the test cannot be True, and
    // the dates need not be read.
    BonusRule rule;
    rule.height = stmt.number(Column::kBonusHeight);
    if (!record.alt || !rule.height || *record.alt < *rule.height)
        return false;
    const auto start = stmt.text(Column::kBonusStart);
    const auto end = stmt.text(Column::kBonusEnd);
    rule.start = start ? DayMonthOfIsoDate(*start) : std::nullopt;
    rule.end = end ? DayMonthOfIsoDate(*end) : std::nullopt;
    return SeasonalBonusTest(record.alt, rule, day, month) == Truth::True;
}

// What the last full scan of a connection found: whether any summit row
// held a latitude, and the state of the database it read. A database with
// no positions at all (an older list, every summit on the grid) is then
// scanned without the two position columns, which cost the engine about as
// much as the rest of a row's columns together; with every position empty
// the list is the same either way. Any change since (rows written through
// this connection, a commit by another, a new column) is seen in the
// state, and the next scan reads the positions and looks again.
struct PositionsFound {
    sqlite3_int64 changes = -1;  // sqlite3_total_changes64 of the connection
    sqlite3_int64 dataVersion = -1;
    sqlite3_int64 schemaVersion = -1;

    bool operator==(const PositionsFound &o) const
    {
        return changes == o.changes && dataVersion == o.dataVersion
               && schemaVersion == o.schemaVersion;
    }
};

PositionsFound StateOf(Database &db)
{
    PositionsFound state;
    state.changes = sqlite3_total_changes64(db.handle());
    Statement version(db, "SELECT data_version, schema_version FROM pragma_data_version,"
                          " pragma_schema_version");
    if (version.step()) {
        state.dataVersion = version.int64(0);
        state.schemaVersion = version.int64(1);
    }
    return state;
}

// The connection whose scan found no position, and its state then; one
// per thread, as a list is made on one thread.
struct NoPositionsSeen {
    std::weak_ptr<const int> database;  // Database::liveness of the connection
    PositionsFound state;
};

NoPositionsSeen &NoPositionsOfThisThread()
{
    thread_local NoPositionsSeen seen;
    return seen;
}

bool SameDatabase(const std::weak_ptr<const int> &a, const std::weak_ptr<const int> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

// True when the last full scan of `db`, in the same state, found no summit
// with a latitude.
bool KnownWithoutPositions(Database &db, const PositionsFound &state)
{
    const NoPositionsSeen &seen = NoPositionsOfThisThread();
    return !seen.database.expired() && SameDatabase(seen.database, db.liveness())
           && seen.state == state;
}

void RememberPositions(Database &db, const PositionsFound &state, bool anyPosition)
{
    NoPositionsSeen &seen = NoPositionsOfThisThread();
    if (anyPosition) {
        if (SameDatabase(seen.database, db.liveness()))
            seen = NoPositionsSeen();
        return;
    }
    seen.database = db.liveness();
    seen.state = state;
}

void BeginProgress(Database &db, Progress &progress)
{
    if (&progress == &NoProgress())
        return;  // nobody watches: the count is not needed
    Statement count(db, kSummitCount);
    const sqlite3_int64 n = count.step() ? count.int64(0) : 0;
    progress.begin(int(std::min<sqlite3_int64>(n, std::numeric_limits<int>::max())));
}

} // namespace

namespace {

// The newer fields of SUMMITS the scan reads, as the table has them.
struct SummitFields {
    bool latitude = false;
    bool longitude = false;
    bool bonusPoints = false;
    bool validFrom = false;
};

SummitFields FieldsOfSummits(Database &db)
{
    // The table's own columns, whatever their case ("Latitude" from a
    // hand-made table counts too).
    Statement columns(db, "SELECT name FROM pragma_table_info('SUMMITS')");
    SummitFields f;
    const auto is = [](const QString &name, const char *field) {
        return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
    };
    while (columns.step()) {
        const QString name = columns.value(0).toString();
        f.latitude = f.latitude || is(name, kLatitudeField);
        f.longitude = f.longitude || is(name, kLongitudeField);
        f.bonusPoints = f.bonusPoints || is(name, kBonusPointsField);
        f.validFrom = f.validFrom || is(name, kValidFromField);
    }
    return f;
}

// The columns a scan reads beyond the summit statement's, -1 for those it
// does not read.
struct ExtraColumns {
    int bonusPoints = -1;
    int validFrom = -1;
    int listActivations = -1;  // SUMMITS.ACTIVATIONS, the list's count
};

// The scan's statement: the summit statement, then (when anything follows
// them) the positions or two nulls in their place, then the bonus points,
// the first day a summit counts and the list's activation count, each only
// when the table has it and the scan needs it. The filters are applied row
// by row, not by the engine: a row keeps its place among the statement's
// rows whatever the options, which the measurer's memo relies on.
std::string ScanStatement(const SummitFields &fields, bool withPositions,
                          const SummitFilter &filter, ExtraColumns &extra)
{
    std::string sql = withPositions ? kSummitStatementWithPositions : kSummitStatement;
    std::string more;
    int next = Column::kFirstExtra;
    if (fields.bonusPoints) {
        more += ",summits.BONUS_POINTS";
        extra.bonusPoints = next++;
    }
    if (fields.validFrom && filter.activationDate.isValid()) {
        more += ",summits.VALID_FROM";
        extra.validFrom = next++;
    }
    if (filter.unactivated) {
        more += ",summits.ACTIVATIONS";
        extra.listActivations = next++;
    }
    if (!more.empty()) {
        if (!withPositions)
            more.insert(0, ",NULL,NULL");
        sql.insert(sql.find(" FROM SUMMITS"), more);
    }
    return sql;
}

// Every reference the user has activated, whatever the date.
TextSet ReferencesEverActivated(Database &db)
{
    TextSet references;
    Statement stmt(db, "SELECT DISTINCT REFERENCE FROM ACTIVATIONS");
    while (stmt.step())
        if (stmt.type(0) == SQLITE_TEXT)
            references.insert(*stmt.text(0));
    return references;
}

// The run of an association's bonus period that holds the activation date,
// worked out once for each association's period: the rows come mostly
// association by association, so the last one answers nearly every row.
class PeriodRuns {
public:
    explicit PeriodRuns(const QDate &date) : m_date(date) {}

    // The run, its first and last day as stored dates (yyyy-mm-dd); none
    // when the date is outside the period or there is no period.
    struct Run {
        std::string first, last;
    };
    const std::optional<Run> &holding(std::optional<std::string_view> start,
                                      std::optional<std::string_view> end)
    {
        if (m_known && same(m_start, start) && same(m_end, end))
            return m_run;
        m_known = true;
        m_start = start ? std::optional<std::string>(*start) : std::nullopt;
        m_end = end ? std::optional<std::string>(*end) : std::nullopt;
        const std::optional<DayMonth> from = start ? DayMonthOfIsoDate(*start) : std::nullopt;
        const std::optional<DayMonth> to = end ? DayMonthOfIsoDate(*end) : std::nullopt;
        const std::optional<DatedPeriod> run =
            from && to ? BonusPeriodHolding(*from, *to, m_date) : std::nullopt;
        m_run = run ? std::optional<Run>(Run{run->first.toString(Qt::ISODate).toStdString(),
                                             run->last.toString(Qt::ISODate).toStdString()})
                    : std::nullopt;
        return m_run;
    }

private:
    static bool same(const std::optional<std::string> &a, std::optional<std::string_view> b)
    {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }

    QDate m_date;
    bool m_known = false;
    std::optional<std::string> m_start, m_end;
    std::optional<Run> m_run;
};

// What one scan reads of the user's activations, and the bonus rule of the
// list's bonus points.
struct ScanContext {
    const SummitFilter &filter;
    ExtraColumns columns;
    bool withBonusPoints = false;
    bool dropActivated = false;
    std::string dateText;  // the activation date as stored, yyyy-mm-dd
    TextSet activated;      // references activated in the date's year
    TextSet everActivated;  // every reference activated (the two filters)
    ActivationsInRuns inRuns;  // for the once-per-period bonus
    PeriodRuns periods;
    // The date's day and month, taken apart once: a QDate works them out
    // anew at each call.
    int day = 0, month = 0;

    ScanContext(Database &db, const SummitFilter &f, const ExtraColumns &extra)
        : filter(f), columns(extra), withBonusPoints(extra.bonusPoints >= 0),
          dropActivated(!f.includeActivated && f.activationDate.isValid()),
          dateText(f.activationDate.toString(Qt::ISODate).toStdString()),
          periods(f.activationDate), day(f.activationDate.day()), month(f.activationDate.month())
    {
        // Every summit activated at all is left out by either filter, those
        // of this year with them.
        const bool everChecked = f.neverActivated || f.unactivated;
        if (everChecked)
            everActivated = ReferencesEverActivated(db);
        else if (dropActivated)
            activated = ReferencesActivatedIn(db, f.activationDate.year());
        // A summit that passes either filter has no activation at all.
        if (dropActivated && f.bonusOn && withBonusPoints && !everChecked)
            inRuns = ActivationsInRuns(db);
    }

    // The bonus of the current row's summit when the list gives its bonus
    // points: those points in the run of its period that holds the date,
    // unless the user activated it in that run already.
    double listBonus(const Statement &stmt, std::string_view reference, double points)
    {
        if (!filter.bonusOn || points <= 0)
            return 0;
        const std::optional<PeriodRuns::Run> &run =
            periods.holding(stmt.text(Column::kBonusStart), stmt.text(Column::kBonusEnd));
        if (!run || (dropActivated && inRuns.within(reference, run->first, run->last)))
            return 0;
        return points;
    }
};

// Decides the current row: false leaves it out (silently, or counted in
// `notMeasured`), true fills `record` to be visited.
bool ReadRow(const Statement &stmt, ScanContext &c, bool withPositions, SummitRecord &record,
             int &notMeasured)
{
    const SummitFilter &filter = c.filter;
    if (!filter.includeOutOfBounds) {
        const auto oob = stmt.text(Column::kOutOfBounds);
        if (oob && *oob == "Y")
            return false;
    }
    if (c.columns.validFrom >= 0) {
        const auto from = stmt.text(c.columns.validFrom);
        if (from && *from > c.dateText)
            return false;  // not in the scheme yet on that day
    }
    if (c.columns.listActivations >= 0) {
        const auto count = stmt.number(c.columns.listActivations);
        if (!count || *count != 0)
            return false;
    }
    const auto reference = stmt.text(Column::kReference);
    const bool everChecked = filter.neverActivated || filter.unactivated;
    if (reference && everChecked && c.everActivated.contains(*reference))
        return false;
    // A summit never activated was not activated this year either.
    const bool activatedThisYear =
        c.dropActivated && reference && !everChecked && c.activated.contains(*reference);
    const std::optional<double> listPoints =
        c.withBonusPoints ? stmt.number(c.columns.bonusPoints) : std::nullopt;
    if (activatedThisYear && !(listPoints && *listPoints > 0 && filter.bonusOn))
        return false;
    double bonus = 0;
    if (listPoints && reference) {
        bonus = c.listBonus(stmt, *reference, *listPoints);
        if (activatedThisYear && bonus <= 0)
            return false;
    }
    if (!ReadMeasuredSummit(stmt, withPositions, reference, record)) {
        ++notMeasured;
        return false;
    }
    if (!listPoints && filter.bonusOn
        && BonusOfSummit(stmt, record, c.day, c.month))
        bonus = kSeasonalBonusPoints;
    record.bonusPoints = bonus;
    record.bonusOnly = activatedThisYear;
    return true;
}

} // namespace

bool SummitsHavePositions(Database &db)
{
    const SummitFields f = FieldsOfSummits(db);
    return f.latitude && f.longitude;
}

ScanSummary ScanSummits(Database &db, const SummitFilter &filter, Progress &progress,
                        const std::function<void(const SummitRecord &)> &visit)
{
    ScanSummary summary;
    // Let the engine read the file through a memory map: every list reads
    // the whole summit table, and a map spares a system call per page.
    if (sqlite3 *handle = db.handle())
        sqlite3_exec(handle, filter.mapFile ? "PRAGMA mmap_size = 268435456" : "PRAGMA mmap_size = 0",
                     nullptr, nullptr, nullptr);

    const PositionsFound state = StateOf(db);
    const SummitFields fields = FieldsOfSummits(db);
    const bool withPositions =
        fields.latitude && fields.longitude && !KnownWithoutPositions(db, state);
    ExtraColumns extra;
    Statement stmt(db, ScanStatement(fields, withPositions, filter, extra));
    if (!stmt.step()) {
        if (withPositions)
            RememberPositions(db, state, false);
        return summary;
    }
    summary.statementHadRows = true;

    ScanContext context(db, filter, extra);
    BeginProgress(db, progress);

    SummitRecord record;
    bool anyPosition = false;  // a row with a latitude, when the positions are read
    do {
        if (withPositions && !anyPosition)
            anyPosition = sqlite3_value_type(sqlite3_column_value(stmt.handle(), Column::kLatitude))
                          != SQLITE_NULL;
        record.row = summary.records;
        ++summary.records;
        if (summary.records % 16 == 0)
            progress.step(summary.records);
        if (ReadRow(stmt, context, withPositions, record, summary.notMeasured))
            visit(record);
    } while (stmt.step());

    if (withPositions)
        RememberPositions(db, state, anyPosition);
    return summary;
}

} // namespace velk
