// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/ranking.h"

#include "core/lists/podbuffer.h"
#include "core/store/statement.h"
#include "core/store/summitpositions.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace velk {

namespace {

// A view of the array's bytes that lasts only while `bytes` lives unchanged; each caller keeps its
// QByteArray in a named local for as long as the view is used.
std::string_view ViewOf(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// Converts each sorted UTF-8 row to a ListedSummit through the header's columns, keeping the rows'
// order; one QStringList is cleared and refilled for every row.
std::vector<ListedSummit> ToListed(const ListHeader &header, const SortedRows &rows)
{
    std::vector<ListedSummit> listed;
    listed.reserve(rows.size());
    QStringList cells;
    for (size_t i = 0; i < rows.size(); ++i) {
        cells.clear();
        for (const std::string_view cell : rows.row(i))
            cells.append(QString::fromUtf8(cell.data(), qsizetype(cell.size())));
        listed.push_back(ListedSummitFromCells(header, cells));
    }
    return listed;
}

} // namespace

QString RunQueryName() { return QStringLiteral("Most points per mile travel"); }

QString NotListedText(int count)
{
    return QStringLiteral("Not listed: %1 without a grid reference or points").arg(count);
}

// Generic keys are ordered whole by GenericSortOrder. For numeric kinds each key becomes a
// NumericSortKey that already folds in `order`, so one radix sort serves both directions, and the
// row index carried in each item gives `out`.
std::vector<uint32_t> SortedKeyOrder(const std::vector<std::string_view> &keys, SortKind kind,
                                     Qt::SortOrder order)
{
    const QByteArray point = LocaleDecimalPointUtf8();
    const uint32_t n = uint32_t(keys.size());
    std::vector<uint32_t> out(n);
    if (kind == SortKind::Generic) {
        GenericSortOrder(keys.data(), n, ViewOf(point), order, out.data());
        return out;
    }
    PodBuffer<SortItem> items, spare;
    // The items start unset; the loop below writes all n of them before RadixSort reads any.
    SortItem *item = items.appendUninitialised(n);
    for (uint32_t i = 0; i < n; ++i)
        item[i] = {NumericSortKey(keys[i], ViewOf(point), order), i};
    RadixSort(items, spare);
    for (uint32_t i = 0; i < n; ++i)
        out[i] = items[i].row;
    return out;
}

// Rows are collected in RunQuery's arrival order and sorted once at the end by kRunQueryOrder; the
// caller's title replaces the one RunQueryListHeader gives.
PlainRankedList RankSummitsPlain(Database &db, const QueryOptions &options, const QString &title,
                                 Progress &progress)
{
    PlainRankedList list(kRunQueryOrder);
    list.header = RunQueryListHeader(options.miles);
    list.header.title = title;
    list.numbered = true;
    const QueryResult result =
        RunQuery(db, options, progress, [&](const Utf8Row &row) { list.rows.add(row); });
    list.notMeasured = result.notMeasured;
    list.rows.sort();
    return list;
}

// Positions are counted after ToListed, so they follow the sorted order: the third row gets "3".
std::vector<ListedSummit> ListedRows(const PlainRankedList &list)
{
    std::vector<ListedSummit> rows = ToListed(list.header, list.rows);
    if (list.numbered)
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].position = QString::number(i + 1);
    return rows;
}

// Only TSV writes the rows' own bytes; other formats go through ListedRows. The TSV callback
// reuses `cells` and `number`, so the pointer it returns holds only until its next call, and it
// prefetches the row 16 places ahead.
ListWriteResult WritePlainList(QIODevice &out, ListFormat format, const PlainRankedList &list)
{
    if (format != ListFormat::Tsv)
        return WriteList(out, format, list.header, ListedRows(list));
    // 24 bytes hold any size_t in decimal (at most 20 digits) and the terminator.
    char number[24];
    Utf8Row cells;
    return WriteTsvUtf8(out, list.header, list.rows.size(), [&](size_t i) {
        list.rows.prefetch(i + 16);
        cells = list.rows.row(i);
        if (list.numbered) {
            // Column 0 holds a blank in the stored rows; the place replaces it here: row i = 0 is
            // written as "1".
            const int length = std::snprintf(number, sizeof number, "%zu", i + 1);
            cells[0] = std::string_view(number, size_t(length));
        }
        return cells.data();
    });
}

RankedList RankSummits(Database &db, const QueryOptions &options, const QString &title,
                       Progress &progress)
{
    const PlainRankedList plain = RankSummitsPlain(db, options, title, progress);
    RankedList list;
    list.header = plain.header;
    list.notMeasured = plain.notMeasured;
    list.rows = ListedRows(plain);
    return list;
}

// The title is known only after ComputeNeighbours returns its caption. When the summit is not
// found no row reaches the sink and the list is empty.
RankedList RankNeighbours(Database &db, const NeighbourCodes &codes, const QueryOptions &options,
                          const BearingMode &bearing, Progress &progress)
{
    RankedList list;
    list.header = NeighboursListHeader(options.miles);
    SortedRows rows(kNeighboursOrder);
    list.neighbours = ComputeNeighbours(db, codes, options, bearing, progress,
                                        [&](const Utf8Row &row) { rows.add(row); });
    list.header.title = list.neighbours.caption;
    list.notMeasured = list.neighbours.notMeasured;
    rows.sort();
    list.rows = ToListed(list.header, rows);
    return list;
}

// "G/LD-001" gives slash 1 and dash 4. The dash is searched only after the slash, so "G-1/LD"
// fails; without a slash indexOf gives -1 and the first test fails.
bool SplitReference(const QString &reference, NeighbourCodes &codes)
{
    const int slash = int(reference.indexOf(QLatin1Char('/')));
    const int dash = int(reference.indexOf(QLatin1Char('-'), slash + 1));
    if (slash <= 0 || dash < 0)
        return false;
    // The same parts the main window puts in the neighbours window's labels.
    codes.association = AssociationPart(reference);
    codes.region = RegionPart(reference);
    codes.number = SummitNumberPart(reference);
    // "/LD-001" and "G/-001" name no summit: both parts must be there.
    return !codes.association.isEmpty() && !codes.region.isEmpty();
}

// COLLATE NOCASE matches in any case; "REFERENCE = ?1" is 1 only for the exact text, so DESC puts
// an exact-case row first when both "G/LD-001" and "g/ld-001" are stored.
QString StoredReference(Database &db, const QString &reference)
{
    Statement st(db, "SELECT REFERENCE FROM SUMMITS WHERE REFERENCE = ?1 COLLATE NOCASE"
                     " ORDER BY REFERENCE = ?1 DESC LIMIT 1");
    st.bind(1, reference);
    // No row, or a REFERENCE that is not text, counts as no summit.
    if (!st.step() || st.type(0) != SQLITE_TEXT)
        return {};
    return st.value(0).toString();
}

// The UTF-8 copies stay in locals while ParseCellNumber reads their views; a refused text gives
// NaN.
double CellNumber(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray point = LocaleDecimalPointUtf8();
    double value = 0;
    if (ParseCellNumber(ViewOf(utf8), ViewOf(point), &value))
        return value;
    return std::numeric_limits<double>::quiet_NaN();
}

// One SummitPositions call serves every row; its positions and altitudes are read at each row's
// own index.
void AddPositions(Database &db, std::vector<ListedSummit> &rows)
{
    std::vector<QString> references;
    references.reserve(rows.size());
    for (const ListedSummit &row : rows)
        references.push_back(row.reference);
    std::vector<std::optional<double>> altitudes;
    const std::vector<std::optional<LatLon>> positions =
        SummitPositions(db, references, &altitudes);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].wgs84 = positions[i];
        // The list's own altitude text when it shows one (the neighbours),
        // else the summit's stored altitude (Run Query's list has none).
        const double shown = rows[i].altitude.isEmpty() ? NAN : CellNumber(rows[i].altitude);
        if (std::isfinite(shown))
            rows[i].altitudeMetres = shown;
        else if (rows[i].altitude.isEmpty())
            rows[i].altitudeMetres = altitudes[i];
    }
}

} // namespace velk
