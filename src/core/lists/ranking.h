// SPDX-License-Identifier: GPL-3.0-or-later
// A ranking or neighbours list as the list windows show it, without a
// window: the computation's rows (RunQuery, ComputeNeighbours) put in the
// windows' order, Run Query's numbered, each with its position when known.
// The main window and `velkdb rank` share the computation, the order and
// the texts through this.
#pragma once

#include "core/export/listexport.h"
#include "core/lists/cellsort.h"
#include "core/lists/neighbours.h"
#include "core/lists/runquery.h"
#include "core/lists/sortedrows.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace velk {

// The order of `keys` (UTF-8 cells, the user's decimal separator) that a
// list grid's sort gives: out[i] is the index of the key that goes to place i.
std::vector<uint32_t> SortedKeyOrder(const std::vector<std::string_view> &keys, SortKind kind,
                                     Qt::SortOrder order);

// The name of Run Query's one query, the title of its list.
QString RunQueryName();

// The count of summits a list leaves out for want of a grid reference or
// points, as the main window's status bar says it.
QString NotListedText(int count);

struct RankedList {
    ListHeader header;
    std::vector<ListedSummit> rows;  // in the window's order
    // Summits that pass the filters but could not be measured.
    int notMeasured = 0;
    // Neighbours only: what the window's labels show.
    NeighboursResult neighbours;
};

// A list as plain rows in the window's order (Run Query's column 0 holds a
// blank: the row at place i is numbered i + 1), for a writer that takes the
// cells as they are.
struct PlainRankedList {
    explicit PlainRankedList(const ListOrder &order) : rows(order) {}
    ListHeader header;
    SortedRows rows;
    int notMeasured = 0;
    bool numbered = false;  // Run Query's: column 0 is the place
};

// Run Query's list as plain rows, best first (see RankSummits).
PlainRankedList RankSummitsPlain(Database &db, const QueryOptions &options, const QString &title,
                                 Progress &progress = NoProgress());

// The rows as listed summits, numbered "1".. in `position` when the list is
// numbered. No positions: see AddPositions.
std::vector<ListedSummit> ListedRows(const PlainRankedList &list);

// Writes the list as WriteList would write ListedRows(list), the cells
// straight from the rows where the format takes them as they are (TSV).
ListWriteResult WritePlainList(QIODevice &out, ListFormat format, const PlainRankedList &list);

// Run Query's list: rows best first, numbered "1".. in `position`. The
// header's title is `title` (the query's name).
RankedList RankSummits(Database &db, const QueryOptions &options, const QString &title,
                       Progress &progress = NoProgress());

// The neighbours list of the summit `codes` names, nearest first, titled
// with the window's caption ("Local to ..."). neighbours.found is false when
// the summit is not in the database.
RankedList RankNeighbours(Database &db, const NeighbourCodes &codes, const QueryOptions &options,
                          const BearingMode &bearing, Progress &progress = NoProgress());

// Splits "ASSOC/REGION-NUMBER" into its codes; false when the text lacks the
// "/" or the "-" after it, or the association or the region is empty.
bool SplitReference(const QString &reference, NeighbourCodes &codes);

// The reference of a summit as SUMMITS stores it, found without regard to
// letter case (as the imports match references): "g/ld-001" gives
// "G/LD-001". A reference stored exactly as given wins; "" when no summit
// has it. Throws DbError.
QString StoredReference(Database &db, const QString &reference);

// Gives each row its WGS84 position (SummitPositions) and its altitude in
// metres: the number its altitude text shows, or for a list without that
// column the summit's stored altitude. Throws DbError.
void AddPositions(Database &db, std::vector<ListedSummit> &rows);

// The number a cell text shows (the user's decimal separator or "."; "∞"
// is infinity); NaN when it shows none.
double CellNumber(const QString &text);

} // namespace velk
