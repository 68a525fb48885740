/*
 * Counts the rows of three tables by reading each through a record set and returning the three
 * counts together.
 */
#include "store/counts.h"

#include "store/database.h"

namespace velk {

static int countRows(Database &db, const char *sql)
{
    auto rs = db.OpenRecordset(QString::fromLatin1(sql));
    // MoveFirst and MoveLast throw on a set with no rows, hence this guard.
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        rs->MoveLast();
    }
    const int count = rs->RecordCount();
    rs->Close();
    return count;
}

TableCounts ReadTableCounts(Database &db)
{
    TableCounts counts;
    counts.associations = countRows(db, "SELECT ASSOCIATION from ASSOCIATIONS");
    counts.regions = countRows(db, "SELECT REGION from REGIONS");
    counts.summits = countRows(db, "SELECT REFERENCE from SUMMITS");
    return counts;
}

} // namespace velk
