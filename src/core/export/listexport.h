// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a listed ranking or neighbours list out of the program: GPX 1.1
// waypoints and KML 2.2 placemarks for maps and GPS units, CSV for
// spreadsheets, and for the terminal tab-separated text (the windows' copy
// format) or aligned plain text. Everything is UTF-8.
//
// The rows carry the texts the list grids show, so every format writes the
// numbers exactly as the user saw them; a position, when the summit has
// one, is carried beside them in WGS84 degrees. Nothing here knows of
// grids, windows or the database: the windows and the command-line tool
// fill the rows and call the same writers.
#pragma once

#include "core/geo/earth.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QIODevice;

namespace velk {

// What a column of a list holds.
enum class ListField {
    Position,           // rank after sorting, "1".. (Run Query's list)
    Reference,
    Name,
    Altitude,           // metres (the neighbours list's "Alt. (m)")
    Distance,           // "####0.000" in the list's unit
    Points,             // with any seasonal bonus
    PointsPerDistance,  // "##0.0000000", "∞" at distance 0
    Bearing,            // degrees "###0.0" or a compass point (the neighbours list)
    Summits,            // a planned round's references in visiting order
};

struct ListColumn {
    ListField field;
    QString caption;  // as the grid's title row shows it
};

// The columns of a list as its grid shows them, left to right.
struct ListHeader {
    // What the list is, e.g. "Most points per mile travel" or "Local to
    // GW/NW-001 Snowdon": the name of the GPX and KML document. May be empty.
    QString title;
    std::vector<ListColumn> columns;
    bool miles = false;  // the distance texts are in miles, else km

    // The column captions, left to right: the grid's title row.
    QStringList captions() const;
};

// The title of the distance column in the unit shown: "Distance (Miles)" or
// "Distance (km)".
QString DistanceCaption(bool miles);

// Run Query's grid: Position, Reference, Name, Distance (km) or Distance
// (Miles), Points, Points/Distance.
ListHeader RunQueryListHeader(bool miles);
// The neighbours grid: Reference, Name, Alt. (m), Points, Distance (km) or
// Distance (Miles), Bearing.
ListHeader NeighboursListHeader(bool miles);

// One listed summit. The texts are the grid's cells as shown (numbers with
// the locale's decimal separator); a text whose column the list lacks stays
// empty and is never written.
struct ListedSummit {
    QString position;
    QString reference;
    QString name;
    QString altitude;
    QString points;
    QString distance;
    QString pointsPerDistance;
    QString bearing;
    QString summits;
    // The altitude in metres as a number, for GPX <ele> and the KML
    // altitude; none when the summit has no altitude.
    std::optional<double> altitudeMetres;
    // WGS84 degrees; none when the summit has no position. A position that
    // is not finite, or whose latitude lies outside -90..90, counts as none.
    std::optional<LatLon> wgs84;

    const QString &text(ListField field) const;
    QString &text(ListField field);
};

// A summit whose texts are one grid row's cells, cells[i] belonging to
// header.columns[i] (missing cells stay empty). No altitude number, no
// position: the caller adds them.
ListedSummit ListedSummitFromCells(const ListHeader &header, const QStringList &cells);

enum class ListFormat { Text, Csv, Tsv, Gpx, Kml };

// "text", "csv", "tsv", "gpx" or "kml", in any letter case.
std::optional<ListFormat> ListFormatFromName(QStringView name);
// By a file name's suffix: .txt, .csv, .tsv, .gpx or .kml in any letter case.
std::optional<ListFormat> ListFormatFromFileName(const QString &fileName);
// The suffix of the format's files, without the dot: "txt", "csv", ...
QString ListFormatSuffix(ListFormat format);
// A file dialog's filter for the format, e.g. "GPX waypoints (*.gpx)".
QString ListFormatFilter(ListFormat format);

struct ListWriteResult {
    bool ok = false;
    int written = 0;          // summits written
    int withoutPosition = 0;  // GPX and KML: summits left out for want of a position
    QString error;            // when not ok: what went wrong
};

// Writes the header and the rows, in the order given, to `out` (open for
// writing):
//
// Text  The grid's title row and rows as aligned columns, two blanks apart:
//       a column of numbers (every cell one, or empty) right-aligned, the
//       reference, the name and other texts left-aligned; wide East Asian
//       characters count two columns, combining marks none; no trailing
//       blanks, lines ending in LF. Control characters in a cell (a line
//       break, an escape sequence) are shown as blanks, so a cell cannot
//       disturb the terminal.
// Tsv   The grid's title row and rows exactly as Edit > Copy puts the whole
//       grid on the clipboard: every cell followed by TAB, every line ended
//       by CR LF, cells as shown without quoting.
// Csv   RFC 4180: a header row of the grid's captions plus, for a list with a
//       Reference column, "Latitude" and "Longitude"; one row per summit, lines ending in CR LF, no byte-order
//       mark. Numbers with "." as the decimal point whatever the locale (the
//       grid's digits otherwise unchanged), so that a spreadsheet reads them
//       as numbers and the file is the same on every machine; coordinates
//       with 7 decimals, empty for a summit without a position. A field
//       holding a comma, a double quote, a line break, or blanks at either
//       end is quoted, quotes doubled.
// Gpx   A GPX 1.1 document named by the header's title (else "VELK
//       Planner"), one <wpt> per summit with a position: <ele> the altitude,
//       <name> the reference, <desc> "name, N points, D km" with the texts
//       as the list shows them (and ", bearing B" in the neighbours list),
//       <sym> and <type> "Summit". Characters XML cannot hold become U+FFFD.
// Kml   A KML 2.2 document, one Placemark per summit with a position: <name>
//       the reference, <description> as GPX's <desc>, a Point at
//       lon,lat[,altitude].
//
// Coordinates are written with 7 decimals (about 1 cm) and "." as the
// decimal point. Summits without a position are left out of GPX and KML and
// counted in withoutPosition.
//
// A device that fails to take the bytes gives ok = false with its error text.
ListWriteResult WriteList(QIODevice &out, ListFormat format, const ListHeader &header,
                          const std::vector<ListedSummit> &rows);

// The TSV of WriteList for rows whose cells are UTF-8 already: `cellsOf(i)`
// gives row i's cells, one per column of the header, valid until the next
// call. The same bytes as WriteList of the same texts, written straight
// from the cells.
using Utf8CellsOf = std::function<const std::string_view *(size_t row)>;
ListWriteResult WriteTsvUtf8(QIODevice &out, const ListHeader &header, size_t rows,
                             const Utf8CellsOf &cellsOf);

// Writes the list to the file `path`, by way of a temporary file in the same
// folder that replaces `path` only once everything has been written. On any
// failure no temporary file is left, an existing file at `path` is kept as
// it was, and the error reads "Cannot write 'PATH': REASON".
ListWriteResult ExportListToFile(const QString &path, ListFormat format, const ListHeader &header,
                                 const std::vector<ListedSummit> &rows);

// The same way to a file for any writer: `write` writes to the device it is
// handed.
ListWriteResult WriteFileWhole(const QString &path,
                               const std::function<ListWriteResult(QIODevice &)> &write);

// "1 summit without a position was left out." or "N summits without a
// position were left out."; empty for 0.
QString WithoutPositionText(int withoutPosition);

} // namespace velk
