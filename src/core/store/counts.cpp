// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/counts.h"

#include "core/store/database.h"
#include "core/store/statement.h"

#include <algorithm>
#include <limits>

namespace velk {

static int countRows(Database &db, const char *sql)
{
    Statement st(db, sql);
    if (!st.step())
        return 0;
    return int(std::min<sqlite3_int64>(st.int64(0), std::numeric_limits<int>::max()));
}

// Each table is counted from its own pages (NOT INDEXED), not from a
// smaller index: a table whose pages are damaged is then found when the
// counts are read, at start-up, and not only by the first list.
TableCounts ReadTableCounts(Database &db)
{
    TableCounts counts;
    counts.associations = countRows(db, "SELECT COUNT(*) FROM ASSOCIATIONS NOT INDEXED");
    counts.regions = countRows(db, "SELECT COUNT(*) FROM REGIONS NOT INDEXED");
    counts.summits = countRows(db, "SELECT COUNT(*) FROM SUMMITS NOT INDEXED");
    return counts;
}

} // namespace velk
