// SPDX-License-Identifier: GPL-3.0-or-later
// Geodesics from one origin for SummitMeasurer: kept from one list to the
// next (GeodesicMemo) and, on a first run, worked out ahead of the scan on
// threads beside the scan (GeodesicPrefetch).
#pragma once

#include "core/geo/earth.h"
#include "core/geo/home.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace velk {

class Database;

constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();

// One summit's geodesic from the origin and the position it was measured
// to; a summit not measured holds no position (NaN, never the same bits as
// a position read from the database).
struct GeodesicEntry {
    LatLon to{kNoPosition, kNoPosition};
    DistanceBearing measured;
};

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

    // 32 bytes an entry: at most 128 MB.
    static constexpr int kMaxRows = 1 << 22;

    // Room for `rows` rows, so that a first list grows the table in place
    // rather than copying it into fresh memory each time it doubles.
    void reserve(int rows)
    {
        m_entries.reserve(size_t(std::clamp(rows, 0, kMaxRows)));
    }

    // Takes `entries`, row by row from row 0, as the list measured from
    // `origin`, in place of what it held.
    void adopt(const LatLon &origin, std::vector<GeodesicEntry> &&entries)
    {
        m_origin = origin;
        m_entries = std::move(entries);
        if (m_entries.size() > size_t(kMaxRows))
            m_entries.resize(size_t(kMaxRows));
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
    using Entry = GeodesicEntry;

    static bool SameBits(const LatLon &a, const LatLon &b)
    {
        return std::memcmp(&a.latitude, &b.latitude, sizeof(double)) == 0
               && std::memcmp(&a.longitude, &b.longitude, sizeof(double)) == 0;
    }

    LatLon m_origin{kNoPosition, kNoPosition};
    std::vector<Entry> m_entries;
};

// Each thread's own: a list is made on one thread.
GeodesicMemo &MemoOfThisThread();

// Geodesics worked out ahead of the scan on threads of their own, for a
// list whose geodesics are not in the memo (the first run from a home).
// Each thread reads the summit statement on a connection of its own, which
// returns the rows in the order the scan sees them, and works on blocks of
// rows nobody has claimed yet; the scan measures the blocks no thread has
// taken. A block belongs to whichever claims it first, so each geodesic is
// solved once, and either way it is the same function of the same two
// positions: the list does not depend on who measured what.
class GeodesicPrefetch {
public:
    static constexpr int kBlockRows = 256;

    // `firstRow`: the row the scan is at; the rows before it are passed by.
    // `threads`: how many threads work beside the scan, each on a
    // connection of its own, claiming blocks the same way (at least one).
    // `mapFile`: they read the file through a memory map.
    GeodesicPrefetch(const std::string &file, const LatLon &origin, const Place &originPlace,
                     int rows, int firstRow, int threads = 1, bool mapFile = true)
        : m_origin(origin), m_originOnGrid(originPlace.onGrid), m_mapFile(mapFile),
          m_firstBlock(firstRow / kBlockRows), m_blocks(size_t(rows / kBlockRows + 1)),
          m_results(size_t(rows))
    {
        for (auto &b : m_blocks)
            b.store(kFree, std::memory_order_relaxed);
        m_working.store(std::max(threads, 1), std::memory_order_relaxed);
        try {
            for (int i = 0; i < std::max(threads, 1); ++i)
                m_threads.emplace_back([this, file] { work(file); });
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }

    ~GeodesicPrefetch() { stopAndJoin(); }

    // The number of threads to work beside the scan on this machine: one
    // core is the scan's; each thread reads the whole table again, so that
    // beyond three the reading outweighs the share of geodesics won.
    static int ThreadsForThisMachine()
    {
        const int cores = int(std::thread::hardware_concurrency());
        return std::clamp(cores - 1, 1, 3);
    }

    // The summit rows of `db` worth measuring ahead on threads, with the
    // file the threads open into `file`; 0 when there are none worth it: a
    // table without the position columns, one too short (under four
    // blocks) or too long (over 2^24 rows) for it, or a database not in a
    // file. Throws DbError when the database fails.
    static int RowsWorthMeasuringAhead(Database &db, std::string &file);

    // The rows of the summit statement it was made for.
    int rows() const { return int(m_results.size()); }

    // True once every thread has read its last row and closed its
    // connection.
    bool finished() const { return m_working.load(std::memory_order_acquire) == 0; }

    // Once finished(): hands every result to `memo` as the list from the
    // origin, in one step instead of row by row; rows no thread measured
    // are measured by the scan when it meets them, and take() has nothing
    // more to give. False, with nothing handed over, while a thread works.
    bool handOver(GeodesicMemo &memo)
    {
        if (!finished())
            return false;
        memo.adopt(m_origin, std::move(m_results));
        m_results.clear();
        return true;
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
        const GeodesicEntry &r = m_results[size_t(row)];
        if (std::memcmp(&r.to, &to, sizeof to) != 0)
            return false;  // not a row the thread could measure, or not the same position
        out = r.measured;
        return true;
    }

private:
    enum : int { kFree, kScan, kThread, kDone };

    void stopAndJoin()
    {
        m_stop.store(true, std::memory_order_relaxed);
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
    }
    void work(const std::string &file);
    void measureAhead(sqlite3_stmt *stmt);
    void measureRow(sqlite3_stmt *stmt, GeodesicEntry &result);

    const LatLon m_origin;
    const bool m_originOnGrid;
    const bool m_mapFile;
    const int m_firstBlock;
    std::vector<std::atomic<int>> m_blocks;
    std::vector<GeodesicEntry> m_results;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_working{0};  // threads not yet finished
    std::vector<std::thread> m_threads;
};

} // namespace velk
