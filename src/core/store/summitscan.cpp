// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/summitscan.h"

#include "core/geo/geo.h"
#include "core/store/database.h"
#include "core/store/dberror.h"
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

std::optional<double> DayOf(const std::optional<DayMonth> &d)
{
    return d ? std::optional<double>(d->day) : std::nullopt;
}

std::optional<double> MonthOf(const std::optional<DayMonth> &d)
{
    return d ? std::optional<double>(d->month) : std::nullopt;
}

} // namespace

Truth SeasonalBonusTest(std::optional<double> alt, const BonusRule &rule, int day, int month)
{
    const std::optional<double> D = day, M = month;
    const auto ge = [](double a, double b) { return a >= b; };
    const auto le = [](double a, double b) { return a <= b; };
    const auto lt = [](double a, double b) { return a < b; };
    const auto eq = [](double a, double b) { return a == b; };

    const Truth height = Compare(alt, rule.height, ge);
    const Truth fromStart = Compare(D, DayOf(rule.start), ge) && Compare(M, MonthOf(rule.start), ge);
    const Truth beforeEndMonth = Compare(M, MonthOf(rule.end), lt);
    const Truth inEndMonth = Compare(M, MonthOf(rule.end), eq) && Compare(D, DayOf(rule.end), le);
    return height && (fromStart || beforeEndMonth || inEndMonth);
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

bool SummitsHavePositions(Database &db)
{
    // The table's own columns, whatever their case ("Latitude" from a
    // hand-made table counts too).
    Statement columns(db, "SELECT name FROM pragma_table_info('SUMMITS')");
    bool latitude = false, longitude = false;
    while (columns.step()) {
        const QString name = columns.value(0).toString();
        latitude = latitude || name.compare(QLatin1String("LATITUDE"), Qt::CaseInsensitive) == 0;
        longitude =
            longitude || name.compare(QLatin1String("LONGITUDE"), Qt::CaseInsensitive) == 0;
    }
    return latitude && longitude;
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
    const bool withPositions = SummitsHavePositions(db) && !KnownWithoutPositions(db, state);
    Statement stmt(db, withPositions ? kSummitStatementWithPositions : kSummitStatement);
    if (!stmt.step()) {
        if (withPositions)
            RememberPositions(db, state, false);
        return summary;
    }
    summary.statementHadRows = true;

    TextSet activated;
    const bool dropActivated = !filter.includeActivated;
    if (dropActivated && filter.activationDate.isValid())
        activated = ReferencesActivatedIn(db, filter.activationDate.year());
    BeginProgress(db, progress);

    const int day = filter.activationDate.day();
    const int month = filter.activationDate.month();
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

        if (!filter.includeOutOfBounds) {
            const auto oob = stmt.text(Column::kOutOfBounds);
            if (oob && *oob == "Y")
                continue;
        }
        const auto reference = stmt.text(Column::kReference);
        if (dropActivated && reference && activated.contains(*reference))
            continue;
        if (!ReadMeasuredSummit(stmt, withPositions, reference, record)) {
            ++summary.notMeasured;
            continue;
        }
        record.bonus = filter.bonusOn && BonusOfSummit(stmt, record, day, month);
        visit(record);
    } while (stmt.step());

    if (withPositions)
        RememberPositions(db, state, anyPosition);
    return summary;
}

} // namespace velk
