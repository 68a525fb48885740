// SPDX-License-Identifier: GPL-3.0-or-later
// The lists' headers and formats, and the writing of a list to a device or a
// file. The writers of each format are in listexport_xml.cpp (GPX, KML) and
// listexport_text.cpp (CSV, TSV, aligned text).
#include "core/export/listexport.h"

#include "core/export/listexport_writers.h"
#include "core/text/quoting.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velk {

namespace {

// Degrees with 7 decimals and "." whatever the locale; never "-0.0000000".
QString DegreesText(double degrees)
{
    // QString::number with 'f' ignores the locale, so the point is always "."; a tiny negative
    // value such as -0.00000001 rounds to "-0.0000000", and dropping its sign makes it
    // "0.0000000".
    QString text = QString::number(degrees, 'f', 7);
    if (text == QLatin1String("-0.0000000"))
        text.remove(0, 1);
    return text;
}

} // namespace

std::optional<listwriters::Coordinates> listwriters::CoordinatesOf(const ListedSummit &summit)
{
    // A summit with no position gives no coordinates, so GPX and KML leave it out and CSV writes
    // empty fields.
    if (!summit.wgs84)
        return std::nullopt;
    return CoordinatesOf(*summit.wgs84);
}

std::optional<listwriters::Coordinates> listwriters::CoordinatesOf(const LatLon &position)
{
    const double lat = position.latitude;
    const double lon = position.longitude;
    // Only latitude is range-checked; any finite longitude is accepted and wrapped below.
    if (!std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90)
        return std::nullopt;
    // std::remainder rounds the quotient to the nearest integer, ties to even, so the result lies
    // in [-180, 180]: 190 gives -170, 540 gives -180, but 180 itself stays 180.
    Coordinates c{DegreesText(lat), DegreesText(std::remainder(lon, 360.0))};
    // Both an exact 180 and values such as 179.99999996 that round to "180.0000000" become -180,
    // keeping longitude in [-180, 180).
    if (c.longitude == QLatin1String("180.0000000"))
        c.longitude = QStringLiteral("-180.0000000");
    return c;
}

// ---------------------------------------------------------------------------

QString DistanceCaption(bool miles)
{
    return miles ? QStringLiteral("Distance (Miles)") : QStringLiteral("Distance (km)");
}

QStringList ListHeader::captions() const
{
    QStringList out;
    out.reserve(qsizetype(columns.size()));
    for (const ListColumn &column : columns)
        out << column.caption;
    return out;
}

ListHeader RunQueryListHeader(bool miles)
{
    ListHeader header;
    header.miles = miles;
    header.columns = {{ListField::Position, QStringLiteral("Position")},
                      {ListField::Reference, QStringLiteral("Reference")},
                      {ListField::Name, QStringLiteral("Name")},
                      {ListField::Distance, DistanceCaption(miles)},
                      {ListField::Points, QStringLiteral("Points")},
                      {ListField::PointsPerDistance, QStringLiteral("Points/Distance")}};
    return header;
}

ListHeader NeighboursListHeader(bool miles)
{
    ListHeader header;
    header.miles = miles;
    header.columns = {{ListField::Reference, QStringLiteral("Reference")},
                      {ListField::Name, QStringLiteral("Name")},
                      {ListField::Altitude, QStringLiteral("Alt. (m)")},
                      {ListField::Points, QStringLiteral("Points")},
                      {ListField::Distance, DistanceCaption(miles)},
                      {ListField::Bearing, QStringLiteral("Bearing")}};
    return header;
}

QString &ListedSummit::text(ListField field)
{
    // The non-const overload reuses the const switch; casting the const away is valid because the
    // object reached through this overload is itself non-const.
    return const_cast<QString &>(std::as_const(*this).text(field));
}

const QString &ListedSummit::text(ListField field) const
{
    switch (field) {
    case ListField::Position: return position;
    case ListField::Reference: return reference;
    case ListField::Name: return name;
    case ListField::Altitude: return altitude;
    case ListField::Distance: return distance;
    case ListField::Points: return points;
    case ListField::PointsPerDistance: return pointsPerDistance;
    case ListField::Bearing: return bearing;
    case ListField::Summits: return summits;
    }
    return name;  // not reached: every field is named above
}

ListedSummit ListedSummitFromCells(const ListHeader &header, const QStringList &cells)
{
    ListedSummit summit;
    // Cells beyond the header's columns are ignored; columns beyond the cells keep their empty
    // texts.
    const qsizetype n = std::min(qsizetype(header.columns.size()), cells.size());
    for (qsizetype i = 0; i < n; ++i)
        summit.text(header.columns[size_t(i)].field) = cells[i];
    return summit;
}

namespace {

struct FormatName {
    ListFormat format;
    const char *name;
    const char *suffix;
    const char *filter;
};

// Lookups take the first match in this order, and NamesOf falls back to the first entry, so Text
// must stay first.
constexpr FormatName kFormats[] = {
    {ListFormat::Text, "text", "txt", "Text (*.txt)"},
    {ListFormat::Csv, "csv", "csv", "CSV (*.csv)"},
    {ListFormat::Tsv, "tsv", "tsv", "Tab-separated text (*.tsv)"},
    {ListFormat::Gpx, "gpx", "gpx", "GPX waypoints (*.gpx)"},
    {ListFormat::Kml, "kml", "kml", "KML placemarks (*.kml)"},
};

const FormatName &NamesOf(ListFormat format)
{
    for (const FormatName &f : kFormats)
        if (f.format == format)
            return f;
    // Only reached for a ListFormat value not in the table; it then gets Text's suffix and filter.
    return kFormats[0];
}

} // namespace

std::optional<ListFormat> ListFormatFromName(QStringView name)
{
    for (const FormatName &f : kFormats)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.format;
    return std::nullopt;
}

std::optional<ListFormat> ListFormatFromFileName(const QString &fileName)
{
    // QFileInfo::suffix is the part after the last dot: "list.tar.csv" gives "csv", and a name
    // with no dot gives "", which matches no format.
    const QString suffix = QFileInfo(fileName).suffix();
    for (const FormatName &f : kFormats)
        if (suffix.compare(QLatin1String(f.suffix), Qt::CaseInsensitive) == 0)
            return f.format;
    return std::nullopt;
}

QString ListFormatSuffix(ListFormat format)
{
    return QLatin1String(NamesOf(format).suffix);
}

QString ListFormatFilter(ListFormat format)
{
    return QLatin1String(NamesOf(format).filter);
}

ListWriteResult WriteList(QIODevice &out, ListFormat format, const ListHeader &header,
                          const std::vector<ListedSummit> &rows)
{
    switch (format) {
    case ListFormat::Text: return listwriters::WriteText(out, header, rows);
    case ListFormat::Csv: return listwriters::WriteCsv(out, header, rows);
    case ListFormat::Tsv: return listwriters::WriteTsv(out, header, rows);
    case ListFormat::Gpx: return listwriters::WriteGpx(out, header, rows);
    case ListFormat::Kml: return listwriters::WriteKml(out, header, rows);
    }
    // Only reached for a value outside the enumerators; ok keeps its default false.
    ListWriteResult result;
    result.error = QStringLiteral("unknown format");
    return result;
}

ListWriteResult WriteTsvUtf8(QIODevice &out, const ListHeader &header, size_t rows,
                             const Utf8CellsOf &cellsOf)
{
    return listwriters::WriteTsvUtf8(out, header, rows, cellsOf);
}

ListWriteResult ExportListToFile(const QString &path, ListFormat format, const ListHeader &header,
                                 const std::vector<ListedSummit> &rows)
{
    // The lambda captures by reference; this is sound only because WriteFileWhole calls it before
    // returning.
    return WriteFileWhole(path, [&](QIODevice &out) { return WriteList(out, format, header, rows); });
}

ListWriteResult WriteFileWhole(const QString &path,
                               const std::function<ListWriteResult(QIODevice &)> &write)
{
    // Keeps the writer's counts (written, withoutPosition) but forces ok to false and replaces the
    // error with the path-qualified message.
    const auto failed = [&path](ListWriteResult result, const QString &reason) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write %1: %2")
                           .arg(QuotedPath(QDir::toNativeSeparators(path)),
                                reason.isEmpty() ? QStringLiteral("unknown error") : reason);
        return result;
    };

    // QSaveFile writes to a temporary file beside the target and renames it
    // over the target on commit; it never falls back to writing in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed({}, file.errorString());
    // The writer sees the QSaveFile as a plain QIODevice, so every format's writer works here
    // unchanged.
    ListWriteResult result = write(file);
    // A buffered write that failed may give its reason only when the buffer
    // is flushed; the reason is lost once the file is closed.
    const bool flushed = file.flush();
    if (!result.ok || !flushed) {
        // The device's own error is preferred, since it explains a failed flush; otherwise the
        // writer's reason, such as "unknown format", is used.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : result.error;
        // Discards the temporary file so the target is untouched; commit is then never called.
        file.cancelWriting();
        return failed(result, reason);
    }
    // The rename over the target can still fail, for example when the folder forbids replacing the
    // file.
    if (!file.commit())
        return failed(result, file.errorString());
    return result;
}

QString WithoutPositionText(int withoutPosition)
{
    // Zero and any negative count give an empty text, so callers can append it unconditionally.
    if (withoutPosition <= 0)
        return {};
    if (withoutPosition == 1)
        return QStringLiteral("1 summit without a position was left out.");
    return QStringLiteral("%1 summits without a position were left out.").arg(withoutPosition);
}

} // namespace velk
