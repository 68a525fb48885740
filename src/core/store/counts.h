// SPDX-License-Identifier: GPL-3.0-or-later
// The number of associations, regions and summits in the database, as the
// main window's status bar shows them.
#pragma once

namespace velk {

class Database;

struct TableCounts {
    int associations = 0;
    int regions = 0;
    int summits = 0;
};

// Counts the rows of ASSOCIATIONS, REGIONS and SUMMITS, in that order.
// Engine failures are thrown as DbError.
TableCounts ReadTableCounts(Database &db);

} // namespace velk
