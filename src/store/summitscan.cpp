#include "store/summitscan.h"

#include "geo/geo.h"
#include "store/database.h"
#include "store/dberror.h"
#include "store/statement.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// Column order of kSummitStatement.
enum SummitColumn {
    kReference, kName, kLocation, kPoints, kAlt, kBonusStart, kBonusEnd, kBonusHeight,
    kOutOfBounds, kLatitude, kLongitude
};

std::string YearStart(int year)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-01-01", year);
    return buffer;
}

// A set of byte strings for the one membership test per summit row: open
// addressing over 64-bit hashes, the texts kept in one block. A slot holds
// the upper half of the hash and the text's number. Most summits are not in
// the set, so a bit map of the hashes (about 16 bits a text, small enough to
// stay in the processor's caches) answers most questions before the table
// is looked at.
class TextSet {
public:
    void insert(std::string_view text)
    {
        if (contains(text))
            return;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        m_offsets.push_back(uint32_t(m_text.size()));
        m_text.append(text);
        m_offsets.push_back(uint32_t(m_text.size()));
        ++m_count;
        place(hashOf(text), uint32_t(m_count));
    }

    bool contains(std::string_view text) const
    {
        if (m_count == 0)
            return false;
        const uint64_t h = hashOf(text);
        const uint32_t tag = uint32_t(h >> 32);
        const size_t bit = tag & m_filterMask;
        if (!(m_filter[bit >> 6] >> (bit & 63) & 1))
            return false;
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.key == 0)
                return false;
            if (slot.tag == tag && key(slot.key) == text)
                return true;
        }
    }

    bool empty() const { return m_count == 0; }

private:
    struct Slot {
        uint32_t tag;  // upper half of the hash
        uint32_t key;  // 1 + the text's number; 0: empty
    };

    // Eight bytes at a time, multiplied and folded (the texts are short
    // references; the hash need only spread them over the table).
    static uint64_t hashOf(std::string_view text)
    {
        const char *p = text.data();
        size_t n = text.size();
        uint64_t h = 0x9E3779B97F4A7C15ULL * (n + 1);
        while (n >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
            p += 8;
            n -= 8;
        }
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 29;
        h *= 0xFF51AFD7ED558CCDULL;
        return h ^ (h >> 32);
    }

    std::string_view key(uint32_t k) const
    {
        const uint32_t begin = m_offsets[2 * (k - 1)], end = m_offsets[2 * (k - 1) + 1];
        return std::string_view(m_text).substr(begin, end - begin);
    }

    void place(uint64_t hash, uint32_t k)
    {
        const uint32_t tag = uint32_t(hash >> 32);
        const size_t bit = tag & m_filterMask;
        m_filter[bit >> 6] |= uint64_t(1) << (bit & 63);
        size_t i = hash & m_mask;
        while (m_slots[i].key != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = {tag, k};
    }

    void grow()
    {
        m_slots.assign(std::max<size_t>(m_slots.size() * 2, 64), Slot{0, 0});
        m_mask = m_slots.size() - 1;
        // 8 to 16 bits per text: one summit in 8 to 16 not in the set gets
        // past the map to the table.
        m_filter.assign(m_slots.size() * 8 / 64, 0);
        m_filterMask = m_slots.size() * 8 - 1;
        for (uint32_t k = 1; k <= m_count; ++k)
            place(hashOf(key(k)), k);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::vector<uint64_t> m_filter;
    size_t m_filterMask = 0;
    uint32_t m_count = 0;
    std::string m_text;
    std::vector<uint32_t> m_offsets;  // begin, end of each text
};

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
    const auto points = stmt.number(kPoints);
    if (!reference || !points)
        return false;
    const std::string_view location = stmt.text(kLocation).value_or(std::string_view());
    std::optional<double> latitude, longitude;
    if (withPositions) {
        latitude = stmt.number(kLatitude);
        if (latitude)  // without one, the other plays no part
            longitude = stmt.number(kLongitude);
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
    record.name = stmt.text(kName).value_or(std::string_view());
    record.location = location;
    record.points = *points;
    record.alt = stmt.number(kAlt);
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
    rule.height = stmt.number(kBonusHeight);
    if (!record.alt || !rule.height || *record.alt < *rule.height)
        return false;
    const auto start = stmt.text(kBonusStart);
    const auto end = stmt.text(kBonusEnd);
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

void BeginProgress(Database &db, const ProgressHooks &progress)
{
    if (!progress.begin)
        return;
    Statement count(db, kSummitCount);
    const sqlite3_int64 n = count.step() ? count.int64(0) : 0;
    progress.begin(int(std::min<sqlite3_int64>(n, std::numeric_limits<int>::max())));
}

} // namespace

// ---------------------------------------------------------------------------
// Measuring from one origin

namespace {

// The least meridional radius of curvature of WGS84, a(1 - e^2) at the
// equator, 6335.439 km, taken a little smaller: no path between two
// latitudes is shorter than this radius times their difference in radians.
constexpr double kLeastMeridianRadiusKm = 6335.43;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

} // namespace

namespace {

// Geodesics from one origin, kept from one list to the next: the geodesic
// is a function of the two positions alone, so a summit listed again (the
// next run with another date, limit or unit) is looked up rather than solved
// again. Entries are kept by the summit's row number in the summit
// statement, which returns the rows in the same order from one run to the
// next while the table is unchanged; each entry holds the position it was
// measured to, so a row that has changed or moved is measured afresh. Read
// front to back, the table costs a few nanoseconds a summit against about a
// microsecond for the geodesic. Forgotten when the origin changes.
class GeodesicMemo {
public:
    // Keeps what it holds only for the very same origin.
    void setOrigin(const LatLon &origin)
    {
        if (!SameBits(origin, m_origin))
            m_entries.clear();
        m_origin = origin;
    }

    // True when the memo holds a list measured from `origin`.
    bool holds(const LatLon &origin) const
    {
        return SameBits(origin, m_origin) && !m_entries.empty();
    }

    bool find(int row, const LatLon &to, DistanceBearing &out) const
    {
        if (row < 0 || size_t(row) >= m_entries.size())
            return false;
        const Entry &e = m_entries[size_t(row)];
        if (!SameBits(e.to, to))
            return false;
        out = e.measured;
        return true;
    }

    void insert(int row, const LatLon &to, const DistanceBearing &measured)
    {
        if (row < 0 || row >= kMaxRows)
            return;
        if (size_t(row) >= m_entries.size())
            m_entries.resize(std::max(size_t(row) + 1, m_entries.size() * 2), Entry{});
        m_entries[size_t(row)] = {to, measured};
    }

private:
    // 32 bytes an entry: at most 128 MB.
    static constexpr int kMaxRows = 1 << 22;
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    struct Entry {
        LatLon to{kNaN, kNaN};  // never the same bits as a position read
        DistanceBearing measured;
    };

    static bool SameBits(const LatLon &a, const LatLon &b)
    {
        return std::memcmp(&a.latitude, &b.latitude, sizeof(double)) == 0
               && std::memcmp(&a.longitude, &b.longitude, sizeof(double)) == 0;
    }

    LatLon m_origin{kNaN, kNaN};
    std::vector<Entry> m_entries;
};

// Each thread's own: a list is made on one thread.
GeodesicMemo &MemoOfThisThread()
{
    thread_local GeodesicMemo memo;
    return memo;
}

} // namespace

// Geodesics worked out ahead of the scan on a second thread, for a list
// whose geodesics are not in the memo (the first run from a home). The
// thread reads the summit statement on a connection of its own, which
// returns the rows in the order the scan sees them, and works on blocks of
// rows the scan has not reached yet; the scan measures the blocks the thread
// has not taken. A block belongs to whichever claims it first, so each
// geodesic is solved once, and either way it is the same function of the
// same two positions: the list does not depend on who measured what.
class GeodesicPrefetch {
public:
    static constexpr int kBlockRows = 256;

    // `firstRow`: the row the scan is at; the rows before it are passed by.
    GeodesicPrefetch(const std::string &file, const LatLon &origin, const Place &originPlace,
                     int rows, int firstRow)
        : m_origin(origin), m_originOnGrid(originPlace.onGrid),
          m_firstBlock(firstRow / kBlockRows), m_blocks(size_t(rows / kBlockRows + 1)),
          m_results(size_t(rows))
    {
        for (auto &b : m_blocks)
            b.store(kFree, std::memory_order_relaxed);
        m_thread = std::thread([this, file] { work(file); });
    }

    ~GeodesicPrefetch()
    {
        m_stop.store(true, std::memory_order_relaxed);
        m_thread.join();
    }

    // The geodesic of `row` to `to` when the thread measured it; false
    // when the scan is to measure it itself. Waits for a block the thread
    // is working on.
    bool take(int row, const LatLon &to, DistanceBearing &out)
    {
        if (row < 0 || size_t(row) >= m_results.size())
            return false;
        std::atomic<int> &block = m_blocks[size_t(row / kBlockRows)];
        int state = block.load(std::memory_order_acquire);
        if (state == kFree) {
            int expected = kFree;
            if (block.compare_exchange_strong(expected, kScan, std::memory_order_acq_rel))
                return false;
            state = expected;
        }
        if (state == kScan)
            return false;
        while (state == kThread) {
            std::this_thread::yield();
            state = block.load(std::memory_order_acquire);
        }
        const Result &r = m_results[size_t(row)];
        if (!r.measured || std::memcmp(&r.to, &to, sizeof to) != 0)
            return false;  // not a row the thread could measure, or not the same position
        out = r.d;
        return true;
    }

private:
    enum : int { kFree, kScan, kThread, kDone };

    struct Result {
        LatLon to;
        DistanceBearing d;
        bool measured = false;
    };

    void work(const std::string &file)
    {
        sqlite3 *db = nullptr;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr)
                == SQLITE_OK
            && sqlite3_prepare_v2(db, kSummitStatementWithPositions, -1, &stmt, nullptr)
                   == SQLITE_OK) {
            sqlite3_exec(db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
            measureAhead(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        // Blocks the thread had taken but not finished (it stopped early)
        // are handed back measured as far as they go.
        for (auto &b : m_blocks) {
            int expected = kThread;
            b.compare_exchange_strong(expected, kDone, std::memory_order_acq_rel);
        }
    }

    void measureAhead(sqlite3_stmt *stmt)
    {
        int row = 0;
        int owned = -1;  // the block being measured, -1 none
        while (!m_stop.load(std::memory_order_relaxed) && size_t(row) < m_results.size()
               && sqlite3_step(stmt) == SQLITE_ROW) {
            const int blockIndex = row / kBlockRows;
            std::atomic<int> &block = m_blocks[size_t(blockIndex)];
            if (row % kBlockRows == 0 && blockIndex >= m_firstBlock) {
                if (owned >= 0)
                    m_blocks[size_t(owned)].store(kDone, std::memory_order_release);
                int expected = kFree;
                owned = block.compare_exchange_strong(expected, kThread,
                                                      std::memory_order_acq_rel)
                            ? blockIndex
                            : -1;
            }
            if (owned == blockIndex)
                measureRow(stmt, m_results[size_t(row)]);
            ++row;
        }
        if (owned >= 0)
            m_blocks[size_t(owned)].store(kDone, std::memory_order_release);
    }

    void measureRow(sqlite3_stmt *stmt, Result &result)
    {
        if (sqlite3_column_type(stmt, kLatitude) != SQLITE_FLOAT
            && sqlite3_column_type(stmt, kLatitude) != SQLITE_INTEGER)
            return;
        if (sqlite3_column_type(stmt, kLongitude) != SQLITE_FLOAT
            && sqlite3_column_type(stmt, kLongitude) != SQLITE_INTEGER)
            return;
        const LatLon to{sqlite3_column_double(stmt, kLatitude),
                        sqlite3_column_double(stmt, kLongitude)};
        // Grid to grid is the scan's, and cheap: only a summit off the grid
        // or an origin off it needs the geodesic.
        if (m_originOnGrid && sqlite3_column_bytes(stmt, kLocation) == 8)
            return;
        const DistanceBearing d = GeodesicInverse(m_origin, to);
        if (std::isnan(d.km))
            return;
        result.to = to;
        result.d = d;
        result.measured = true;
    }

    const LatLon m_origin;
    const bool m_originOnGrid;
    const int m_firstBlock;
    std::vector<std::atomic<int>> m_blocks;
    std::vector<Result> m_results;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

SummitMeasurer::SummitMeasurer(const Place &origin, bool miles, Memo memo, Bearings bearings)
    : m_origin(origin), m_miles(miles), m_memo(memo == Memo::Kept),
      m_bearings(bearings == Bearings::Measured)
{
}

SummitMeasurer::~SummitMeasurer() = default;

void SummitMeasurer::prefetchFrom(Database &db)
{
    if (!m_memo)
        return;
    m_prefetchDb = &db;
    // From an origin off the grid every summit needs a geodesic: the thread
    // starts at once, ahead of the scan. From one on the grid it starts
    // with the first summit that needs one (startPrefetch): summits on the
    // grid need none, and a thread reading the whole table beside the scan
    // would only slow it.
    if (!m_origin.onGrid && originPosition())
        startPrefetch(0);
}

void SummitMeasurer::startPrefetch(int row)
{
    Database *db = m_prefetchDb;
    m_prefetchDb = nullptr;  // asked once per list
    // Not when the memo holds this origin's list already (a run after the
    // first, with a row changed since), and only for a long list.
    if (!db || !db->handle() || row < 0 || MemoOfThisThread().holds(m_origin.position))
        return;
    try {
        if (!SummitsHavePositions(*db))
            return;  // only grid references: the thread would find nothing to measure
        Statement count(*db, "SELECT COUNT(*) FROM SUMMITS");
        const sqlite3_int64 rows = count.step() ? count.int64(0) : 0;
        if (rows < 4 * GeodesicPrefetch::kBlockRows || rows > (sqlite3_int64(1) << 24)
            || row >= rows)
            return;
        const char *file = sqlite3_db_filename(db->handle(), "main");
        if (!file || !*file)
            return;
        m_prefetch = std::make_unique<GeodesicPrefetch>(file, m_origin.position, m_origin,
                                                        int(rows), row);
    } catch (const DbError &) {
        // No second thread: the scan measures everything itself, and meets
        // the failure itself if it lasts.
    } catch (const std::system_error &) {
        // No second thread: the scan measures everything itself.
    }
}

bool SummitMeasurer::originPosition()
{
    if (!m_originTried) {
        m_originTried = true;
        FillPosition(m_origin);
        if (m_memo && m_origin.hasPosition)
            MemoOfThisThread().setOrigin(m_origin.position);
    }
    return m_origin.hasPosition;
}

bool SummitMeasurer::measure(const Place &summit, MeasuredSummit &out, int row)
{
    DistanceBearing d;
    if (m_origin.onGrid && summit.onGrid) {
        // The grid rule, as Measure takes it; the usual case, kept short.
        d.km = GridDistance(m_origin.gridEasting, m_origin.gridNorthing, summit.gridEasting,
                            summit.gridNorthing, false);
        d.bearing = m_bearings ? BearingDegrees(m_origin.gridEasting, m_origin.gridNorthing,
                                                summit.gridEasting, summit.gridNorthing)
                               : 0;
    } else if (!originPosition()) {
        return false;
    } else if (m_memo && summit.hasPosition) {
        GeodesicMemo &memo = MemoOfThisThread();
        if (!memo.find(row, summit.position, d)) {
            if (m_prefetchDb)
                startPrefetch(row);
            if (!m_prefetch || !m_prefetch->take(row, summit.position, d)) {
                d = GeodesicInverse(m_origin.position, summit.position);
                if (std::isnan(d.km))
                    return false;
            }
            memo.insert(row, summit.position, d);
        }
    } else if (!Measure(m_origin, summit, d)) {
        return false;
    }
    out.place = summit;
    out.distance = m_miles ? d.km / kKmPerMile : d.km;
    out.bearing = d.bearing;
    return true;
}

bool SummitMeasurer::surelyBeyond(const Place &summit, double limit)
{
    if ((m_origin.onGrid && summit.onGrid) || !summit.hasPosition || !originPosition())
        return false;
    const double latitudeKm = std::fabs(summit.position.latitude - m_origin.position.latitude)
                              * kRadiansPerDegree * kLeastMeridianRadiusKm;
    return limit < (m_miles ? latitudeKm / kKmPerMile : latitudeKm);
}

Place QueryHomePlace(const QString &qth)
{
    const HomeParse parsed = ParseHome(qth);
    if (parsed.ok) {
        Place home;
        if (parsed.home.form == HomeForm::GridReference) {
            // Converted to WGS84 only when a summit needs it (SummitMeasurer).
            home.onGrid = true;
            home.gridEasting = parsed.home.gridEasting;
            home.gridNorthing = parsed.home.gridNorthing;
        } else {
            home = HomePlace(parsed.home);
        }
        return home;
    }
    Place home;
    home.onGrid = true;
    NgrToKm(qth, home.gridNorthing, home.gridEasting);
    return home;
}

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

ScanSummary ScanSummits(Database &db, const QueryOptions &options, const ProgressHooks &progress,
                        const std::function<void(const SummitRecord &)> &visit)
{
    ScanSummary summary;
    // Let the engine read the file through a memory map: every list reads
    // the whole summit table, and a map spares a system call per page.
    if (sqlite3 *handle = db.handle())
        sqlite3_exec(handle, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);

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
    const bool dropActivated = !options.includeActivated;
    if (dropActivated && options.activationDate.isValid())
        activated = ReferencesActivatedIn(db, options.activationDate.year());
    BeginProgress(db, progress);

    const int day = options.activationDate.day();
    const int month = options.activationDate.month();
    SummitRecord record;
    bool anyPosition = false;  // a row with a latitude, when the positions are read
    do {
        if (withPositions && !anyPosition)
            anyPosition =
                sqlite3_value_type(sqlite3_column_value(stmt.handle(), kLatitude)) != SQLITE_NULL;
        record.row = summary.records;
        ++summary.records;
        if (summary.records % 16 == 0 && progress.step)
            progress.step(summary.records);

        if (!options.includeOutOfBounds) {
            const auto oob = stmt.text(kOutOfBounds);
            if (oob && *oob == "Y")
                continue;
        }
        const auto reference = stmt.text(kReference);
        if (dropActivated && reference && activated.contains(*reference))
            continue;
        if (!ReadMeasuredSummit(stmt, withPositions, reference, record)) {
            ++summary.notMeasured;
            continue;
        }
        record.bonus = options.bonusOn && BonusOfSummit(stmt, record, day, month);
        visit(record);
    } while (stmt.step());

    if (withPositions)
        RememberPositions(db, state, anyPosition);
    return summary;
}

} // namespace velk
