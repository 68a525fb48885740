// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/geodesicprefetch.h"

#include "core/store/database.h"
#include "core/store/statement.h"
#include "core/store/summitscan.h"

#include <cmath>

namespace velk {

GeodesicMemo &MemoOfThisThread()
{
    // Made on each thread's first call and kept for that thread's life.
    thread_local GeodesicMemo memo;
    return memo;
}

int GeodesicPrefetch::RowsWorthMeasuringAhead(Database &db, std::string &file)
{
    if (!db.handle() || !SummitsHavePositions(db))
        return 0;  // only grid references: the threads would find nothing to measure
    Statement count(db, "SELECT COUNT(*) FROM SUMMITS");
    const sqlite3_int64 rows = count.step() ? count.int64(0) : 0;
    // Fewer than 4 × 256 = 1024 rows, or more than 2^24 rows, are not worth threads; the upper
    // bound also lets the count fit in an int.
    if (rows < 4 * kBlockRows || rows > (sqlite3_int64(1) << 24))
        return 0;
    const char *name = sqlite3_db_filename(db.handle(), "main");
    // No file name: an in-memory or temporary database, which the threads could not open.
    if (!name || !*name)
        return 0;
    file = name;
    return int(rows);
}

void GeodesicPrefetch::work(const std::string &file)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // A read-only connection of the thread's own; NOMUTEX because only this thread uses it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, kSummitStatementWithPositions, -1, &stmt, nullptr)
               == SQLITE_OK) {
        if (m_mapFile)
            sqlite3_exec(db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
        measureAhead(stmt);
    }
    // measureAhead hands back the block it holds, however it ends; a block
    // another thread holds is that thread's to hand back.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The release pairs with the acquire in finished(), so once the count reaches 0 every result
    // written is visible.
    m_working.fetch_sub(1, std::memory_order_release);
}

void GeodesicPrefetch::measureAhead(sqlite3_stmt *stmt)
{
    int row = 0;
    int owned = -1;  // the block being measured, -1 none
    // Every row is stepped, even in blocks others own, because a row's number is its place in the
    // statement's order.
    while (!m_stop.load(std::memory_order_relaxed) && size_t(row) < m_results.size()
           && sqlite3_step(stmt) == SQLITE_ROW) {
        const int blockIndex = row / kBlockRows;
        std::atomic<int> &block = m_blocks[size_t(blockIndex)];
        // At the first row of each block from m_firstBlock on, the block held so far is marked
        // done and the new one is claimed. Row 512, for example, starts block 2.
        if (row % kBlockRows == 0 && blockIndex >= m_firstBlock) {
            if (owned >= 0)
                m_blocks[size_t(owned)].store(kDone, std::memory_order_release);
            int expected = kFree;
            // Only a free block can be taken; if the scan or another thread holds it, owned
            // becomes -1 and the block's rows are passed by.
            owned = block.compare_exchange_strong(expected, kThread,
                                                  std::memory_order_acq_rel)
                        ? blockIndex
                        : -1;
        }
        if (owned == blockIndex)
            measureRow(stmt, m_results[size_t(row)]);
        ++row;
    }
    // The last block is handed back however the loop ended, even on m_stop, so that take() does
    // not wait on it forever.
    if (owned >= 0)
        m_blocks[size_t(owned)].store(kDone, std::memory_order_release);
}

void GeodesicPrefetch::measureRow(sqlite3_stmt *stmt, GeodesicEntry &result)
{
    // A latitude or longitude that is NULL or text leaves the entry at NaN. Its position then
    // never matches in take(), and the scan measures the row.
    if (sqlite3_column_type(stmt, SummitColumn::kLatitude) != SQLITE_FLOAT
        && sqlite3_column_type(stmt, SummitColumn::kLatitude) != SQLITE_INTEGER)
        return;
    if (sqlite3_column_type(stmt, SummitColumn::kLongitude) != SQLITE_FLOAT
        && sqlite3_column_type(stmt, SummitColumn::kLongitude) != SQLITE_INTEGER)
        return;
    const LatLon to{sqlite3_column_double(stmt, SummitColumn::kLatitude),
                    sqlite3_column_double(stmt, SummitColumn::kLongitude)};
    // Grid to grid is the scan's, and cheap: only a summit off the grid
    // or an origin off it needs the geodesic.
    if (m_originOnGrid && sqlite3_column_bytes(stmt, SummitColumn::kLocation) == 8)
        return;
    const DistanceBearing d = GeodesicInverse(m_origin, to);
    // A geodesic that failed is not stored, so the scan measures it again.
    if (std::isnan(d.km))
        return;
    result.to = to;
    result.measured = d;
}

} // namespace velk
