/*
 * Turns a list of summits, each held as the texts the grids show, into plain text, CSV, TSV, GPX
 * or KML. WriteList picks a writer by format, and ExportListToFile wraps it in a QSaveFile so a
 * failed export does not replace the target file. The ListHeader's columns drive every writer.
 * CSV, TSV and text write one field per column in header order, while GPX and KML use the header
 * only to choose what goes into a waypoint's description. The byte-stream writers gather output in
 * a ChunkedOutput; the XML writers go through QXmlStreamWriter and also count summits left out for
 * lack of a position.
 */
#include "output/listexport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <csv.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velk {

namespace {

const QString kInfinity = QStringLiteral("\u221E");

// Bytes gathered before they go to the device in one write.
constexpr qsizetype kChunkBytes = 64 * 1024;

// Hands bytes to a device in chunks and remembers the first failure.
class ChunkedOutput {
public:
    // Reserves a little more than one chunk because a whole row is appended before flushIfFull
    // checks, so a buffer just past the threshold usually fits without growing.
    explicit ChunkedOutput(QIODevice &out) : m_out(out) { m_buffer.reserve(kChunkBytes + 1024); }

    QByteArray &buffer() { return m_buffer; }

    void flushIfFull()
    {
        // Called between rows, so rows are never split and a chunk can exceed kChunkBytes by up to
        // one row.
        if (m_buffer.size() >= kChunkBytes)
            flush();
    }

    // After the first short write m_ok stays false. Later calls write nothing but still clear the
    // buffer, so a writer can go on appending without memory growing and learns of the failure at
    // finish.
    bool flush()
    {
        if (m_ok && !m_buffer.isEmpty())
            m_ok = m_out.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }

    // A device can fail with an empty error string; a fixed reason then keeps the caller from
    // showing an empty message.
    QString error() const
    {
        const QString reason = m_out.errorString();
        return reason.isEmpty() ? QStringLiteral("the data could not be written") : reason;
    }

    // Writes what is left and completes `result` with the outcome.
    ListWriteResult finish(ListWriteResult result)
    {
        // The final flush decides ok, and m_ok stays false once any earlier chunk failed, so one
        // failed chunk fails the whole result.
        result.ok = flush();
        if (!result.ok)
            result.error = error();
        return result;
    }

private:
    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};

bool HasColumn(const ListHeader &header, ListField field)
{
    // Lets the Describer put into a description only the parts the exported list actually shows.
    return std::any_of(header.columns.cbegin(), header.columns.cend(),
                       [field](const ListColumn &c) { return c.field == field; });
}

bool IsTextField(ListField field)
{
    // Only reference and name are free text. Every other field may be a number: CSV rewrites it
    // with "." and plain text right-aligns its column when all cells are numbers.
    return field == ListField::Reference || field == ListField::Name;
}

// How the grids write numbers in the user's locale: an optional minus sign,
// digits, optionally the decimal separator and more digits, optionally an
// exponent; no group separators, no blanks. Read once per export: parsing
// each cell through QLocale would cost more than all the rest of a CSV.
class GridNumbers {
public:
    GridNumbers()
    {
        // The default locale is read once here; each pointIn call then only compares against these
        // three strings.
        const QLocale locale;
        m_point = locale.decimalPoint();
        m_minus = locale.negativeSign();
        m_plus = locale.positiveSign();
    }

    // Where the text's decimal separator starts, -1 for a whole number, or
    // -2 when the text is no number (∞ counts as one, without a separator).
    qsizetype pointIn(QStringView text) const
    {
        // The infinity sign alone counts as a whole number, so a column holding it can still be
        // treated as numeric.
        if (text == kInfinity)
            return -1;
        qsizetype i = 0;
        // The locale's minus is tried before ASCII "-", so text written either way is accepted; at
        // most one sign is taken.
        if (text.startsWith(m_minus))
            i += m_minus.size();
        else if (text.startsWith(u'-'))
            ++i;
        const qsizetype digitsFrom = i;
        i = skipDigits(text, i);
        qsizetype point = -1;
        qsizetype digits = i - digitsFrom;
        // The separator is compared as a string at this position, because a locale's decimal point
        // need not be one character.
        if (text.mid(i).startsWith(m_point)) {
            point = i;
            const qsizetype from = i + m_point.size();
            i = skipDigits(text, from);
            digits += i - from;
        }
        // Digits on both sides of the separator count together. With "," as separator, "5", ",5"
        // and "5," are numbers, but a lone "-" or "," is not.
        if (digits == 0)
            return -2;
        // An exponent needs at least one digit after its optional sign: "1e5" and "1e-5" pass,
        // while "1e" and "1e+" give -2.
        if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
            ++i;
            const QStringView rest = text.mid(i);
            if (rest.startsWith(m_minus))
                i += m_minus.size();
            else if (rest.startsWith(m_plus))
                i += m_plus.size();
            else if (rest.startsWith(u'-') || rest.startsWith(u'+'))
                ++i;
            const qsizetype from = i;
            i = skipDigits(text, i);
            if (i == from)
                return -2;
        }
        // Anything left over makes the text a non-number. With "," as separator, "12,5" gives 2,
        // "12" gives -1, and "12.5" gives -2 because the "." is left over.
        return i == text.size() ? point : -2;
    }

    bool isNumber(QStringView text) const { return pointIn(text) != -2; }

    // A number with "." as its decimal separator and "-" as its minus sign,
    // the digits unchanged; any other text as it is.
    QString withPoint(const QString &text) const
    {
        const qsizetype point = pointIn(text);
        // Texts that are not numbers, and every cell under a locale that already uses "." and "-",
        // are returned unchanged without a copy.
        if (point == -2 || (m_point == QLatin1String(".") && m_minus == QLatin1String("-")))
            return text;
        QString out = text;
        // Only the separator that pointIn found is replaced; with "," as separator, "-3,25"
        // becomes "-3.25".
        if (point >= 0)
            out.replace(point, m_point.size(), QLatin1Char('.'));
        // Every occurrence of the locale's minus is replaced, including one in an exponent.
        if (m_minus != QLatin1String("-"))
            out.replace(m_minus, QLatin1String("-"));
        return out;
    }

private:
    // Only ASCII digits count, so digits from other scripts make a cell text.
    static qsizetype skipDigits(QStringView text, qsizetype i)
    {
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i;
    }

    QString m_point, m_minus, m_plus;
};

// ---------------------------------------------------------------------------
// Positions

struct Coordinates {
    QString latitude;
    QString longitude;
};

// Degrees with 7 decimals and "." whatever the locale; never "-0.0000000".
QString DegreesText(double degrees)
{
    // QString::number uses "." in any locale; a value such as -0.00000001 rounds to "-0.0000000",
    // which the next line turns into "0.0000000".
    QString text = QString::number(degrees, 'f', 7);
    if (text == QLatin1String("-0.0000000"))
        text.remove(0, 1);
    return text;
}

// The summit's position as text, longitude in [-180, 180) as GPX asks; none
// when it has no usable position.
std::optional<Coordinates> CoordinatesOf(const ListedSummit &summit)
{
    if (!summit.wgs84)
        return std::nullopt;
    const double lat = summit.wgs84->latitude;
    const double lon = summit.wgs84->longitude;
    // NaN, infinities and a latitude outside [-90, 90] leave the summit without a position.
    // Longitude is not range-checked because the next step folds it.
    if (!std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90)
        return std::nullopt;
    // std::remainder folds the longitude into [-180, 180]: 370 gives 10 and 190 gives -170. 180
    // stays 180 because the quotient 0.5 rounds to the even 0; the next test then writes it as
    // -180.
    Coordinates c{DegreesText(lat), DegreesText(std::remainder(lon, 360.0))};
    if (c.longitude == QLatin1String("180.0000000"))
        c.longitude = QStringLiteral("-180.0000000");
    return c;
}

// The altitude as a plain decimal (no exponent), shortest exact text; none
// when it is missing or not finite.
std::optional<QString> AltitudeText(const ListedSummit &summit)
{
    // Without a finite altitude, GPX gets no ele element and KML gets no third coordinate.
    if (!summit.altitudeMetres || !std::isfinite(*summit.altitudeMetres))
        return std::nullopt;
    // Shortest form in the C locale: 1085 gives "1085" and 1085.5 gives "1085.5".
    return QString::number(*summit.altitudeMetres, 'f', QLocale::FloatingPointShortest);
}

// ---------------------------------------------------------------------------
// XML (GPX and KML)

bool IsXmlChar(char32_t c)
{
    // The XML 1.0 Char set, tested one code point at a time.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text with every character XML 1.0 cannot hold (control characters,
// unpaired surrogates) replaced by U+FFFD. Escaping is the writer's.
QString XmlSafe(const QString &text)
{
    // A first pass only looks at the text, so most names and titles are returned without a copy.
    bool clean = true;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // This test also flags correctly paired surrogates and the code units 0xFFFE and 0xFFFF.
        // Those texts take the slow path, where a valid pair decodes to a code point of 0x10000 or
        // more and is kept.
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || ch.isSurrogate() || u >= 0xFFFE) {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // toUcs4 gives an unpaired surrogate as itself, which IsXmlChar refuses.
        if (IsXmlChar(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// "Snowdon, 10 points, 12.345 km, bearing NE": the name, the points, the
// distance with its unit and, in the neighbours list, the bearing, each as
// the list shows it and left out when the list has no such column or the
// text is empty.
class Describer {
public:
    // The four flags and the unit are fixed once per export, not once per summit.
    explicit Describer(const ListHeader &header)
        : m_name(HasColumn(header, ListField::Name)),
          m_points(HasColumn(header, ListField::Points)),
          m_distance(HasColumn(header, ListField::Distance)),
          m_bearing(HasColumn(header, ListField::Bearing)),
          m_unit(header.miles ? QStringLiteral(" miles") : QStringLiteral(" km"))
    {
    }

    QString operator()(const ListedSummit &summit) const
    {
        QString text;
        // Pieces are joined with ", "; an empty piece never reaches this lambda.
        const auto part = [&text](const QString &piece) {
            if (!text.isEmpty())
                text += QLatin1String(", ");
            text += piece;
        };
        if (m_name && !summit.name.isEmpty())
            part(summit.name);
        // Only the exact text "1" takes the singular; "2" gives "2 points".
        if (m_points && !summit.points.isEmpty())
            part(summit.points
                 + (summit.points == QLatin1String("1") ? QLatin1String(" point")
                                                        : QLatin1String(" points")));
        if (m_distance && !summit.distance.isEmpty())
            part(summit.distance + m_unit);
        // The degree sign is added only when the bearing reads as a number in the locale: "45"
        // gives "bearing 45°", while "NE" gives "bearing NE".
        if (m_bearing && !summit.bearing.isEmpty())
            part(QLatin1String("bearing ") + summit.bearing
                 + (m_numbers.isNumber(summit.bearing) ? QStringLiteral("\u00B0") : QString()));
        return text;
    }

private:
    bool m_name, m_points, m_distance, m_bearing;
    QString m_unit;
    GridNumbers m_numbers;
};

QString DocumentTitle(const ListHeader &header)
{
    // An untitled list gets a fixed name, so the GPX metadata and the KML document always have
    // one.
    return header.title.isEmpty() ? QStringLiteral("VELK Planner") : XmlSafe(header.title);
}

ListWriteResult Finish(QXmlStreamWriter &xml, QIODevice &out, ListWriteResult result)
{
    // writeEndDocument closes every element still open, such as the gpx and kml roots, so the
    // writers close only their inner elements themselves.
    xml.writeEndDocument();
    // QXmlStreamWriter sets its error flag when a write to the device fails, and the flag stays
    // set.
    result.ok = !xml.hasError();
    if (!result.ok) {
        result.error = out.errorString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("the data could not be written");
    }
    return result;
}

ListWriteResult WriteGpx(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    static const QString kGpx = QStringLiteral("http://www.topografix.com/GPX/1/1");
    static const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

    // The XML writer writes straight to the device; no ChunkedOutput is used here.
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("gpx"));
    xml.writeDefaultNamespace(kGpx);
    xml.writeNamespace(kXsi, QStringLiteral("xsi"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("VELK Planner"));
    xml.writeAttribute(kXsi, QStringLiteral("schemaLocation"),
                       kGpx + QStringLiteral(" http://www.topografix.com/GPX/1/1/gpx.xsd"));

    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeTextElement(QStringLiteral("name"), DocumentTitle(header));
    xml.writeEndElement();

    const Describer describe(header);
    ListWriteResult result;
    // A summit without a usable position is counted in withoutPosition and gets no waypoint.
    for (const ListedSummit &summit : rows) {
        const std::optional<Coordinates> at = CoordinatesOf(summit);
        if (!at) {
            ++result.withoutPosition;
            continue;
        }
        // The order of the elements is the schema's: ele, name, desc, sym, type.
        xml.writeStartElement(QStringLiteral("wpt"));
        xml.writeAttribute(QStringLiteral("lat"), at->latitude);
        xml.writeAttribute(QStringLiteral("lon"), at->longitude);
        if (const std::optional<QString> ele = AltitudeText(summit))
            xml.writeTextElement(QStringLiteral("ele"), *ele);
        // The reference is the waypoint's name; the description, when not empty, comes from the
        // Describer.
        xml.writeTextElement(QStringLiteral("name"), XmlSafe(summit.reference));
        const QString desc = describe(summit);
        if (!desc.isEmpty())
            xml.writeTextElement(QStringLiteral("desc"), XmlSafe(desc));
        xml.writeTextElement(QStringLiteral("sym"), QStringLiteral("Summit"));
        xml.writeTextElement(QStringLiteral("type"), QStringLiteral("Summit"));
        xml.writeEndElement();
        ++result.written;
        // A failed write stops the loop at the row where it happened; Finish then reports the
        // failure.
        if (xml.hasError())
            break;
    }
    return Finish(xml, out, result);
}

ListWriteResult WriteKml(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("kml"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
    xml.writeStartElement(QStringLiteral("Document"));
    xml.writeTextElement(QStringLiteral("name"), DocumentTitle(header));

    const Describer describe(header);
    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        const std::optional<Coordinates> at = CoordinatesOf(summit);
        if (!at) {
            ++result.withoutPosition;
            continue;
        }
        xml.writeStartElement(QStringLiteral("Placemark"));
        xml.writeTextElement(QStringLiteral("name"), XmlSafe(summit.reference));
        const QString desc = describe(summit);
        if (!desc.isEmpty())
            xml.writeTextElement(QStringLiteral("description"), XmlSafe(desc));
        // KML puts longitude first, unlike GPX, e.g. "10.5000000,45.2500000,1200".
        QString coordinates = at->longitude + QLatin1Char(',') + at->latitude;
        if (const std::optional<QString> alt = AltitudeText(summit))
            coordinates += QLatin1Char(',') + *alt;
        xml.writeStartElement(QStringLiteral("Point"));
        xml.writeTextElement(QStringLiteral("coordinates"), coordinates);
        xml.writeEndElement();
        xml.writeEndElement();
        ++result.written;
        if (xml.hasError())
            break;
    }
    // Only Document is closed here; the kml root is left for Finish to close.
    xml.writeEndElement();  // Document
    return Finish(xml, out, result);
}

// ---------------------------------------------------------------------------
// CSV

bool NeedsQuotes(const QByteArray &field)
{
    // An empty field stays unquoted, so a missing value is just two adjacent commas.
    if (field.isEmpty())
        return false;
    // libcsv, as most readers, drops blanks around an unquoted field.
    const char first = field.front(), last = field.back();
    // A field with a leading or trailing blank or tab is quoted so that the blank is kept.
    if (first == ' ' || first == '\t' || last == ' ' || last == '\t')
        return true;
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void AppendCsvField(QByteArray &line, const QString &text)
{
    const QByteArray field = text.toUtf8();
    if (!NeedsQuotes(field)) {
        line += field;
        return;
    }
    // Quoted, quotes doubled: libcsv's writer, into room made for its worst case.
    const qsizetype start = line.size();
    // 2n+2 bytes covers every byte being a doubled quote plus the two enclosing quotes. For "a,b",
    // 8 bytes are made, csv_write uses 5, and the resize trims the rest.
    line.resize(start + 2 * field.size() + 2);
    const size_t used = csv_write(line.data() + start, size_t(line.size() - start), field.constData(),
                                  size_t(field.size()));
    line.resize(start + qsizetype(used));
}

ListWriteResult WriteCsv(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    ChunkedOutput output(out);
    QByteArray &buffer = output.buffer();

    // Every caption is followed by a comma, so Latitude and Longitude come after all the list's
    // columns.
    for (const ListColumn &column : header.columns) {
        AppendCsvField(buffer, column.caption);
        buffer += ',';
    }
    buffer += "Latitude,Longitude\r\n";

    const GridNumbers numbers;
    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        for (const ListColumn &column : header.columns) {
            const QString &text = summit.text(column.field);
            // Numbers are written with "." and "-" whatever the user's locale; references and
            // names are written as they are.
            AppendCsvField(buffer, IsTextField(column.field) ? text : numbers.withPoint(text));
            buffer += ',';
        }
        // Without a position, one comma gives two empty fields, so every row has as many fields as
        // the title line.
        if (const std::optional<Coordinates> at = CoordinatesOf(summit)) {
            // Latin-1 is enough: DegreesText only produces digits, "." and "-".
            buffer += at->latitude.toLatin1();
            buffer += ',';
            buffer += at->longitude.toLatin1();
        } else {
            buffer += ',';
        }
        buffer += "\r\n";
        ++result.written;
        output.flushIfFull();
    }
    return output.finish(result);
}

// ---------------------------------------------------------------------------
// TSV, the windows' copy format

ListWriteResult WriteTsv(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    ChunkedOutput output(out);
    QByteArray &buffer = output.buffer();

    // TSV quotes nothing and writes cells exactly as the grid shows them. Each cell, the last
    // included, is followed by a tab before the CRLF.
    for (const ListColumn &column : header.columns) {
        buffer += column.caption.toUtf8();
        buffer += '\t';
    }
    buffer += "\r\n";

    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        for (const ListColumn &column : header.columns) {
            buffer += summit.text(column.field).toUtf8();
            buffer += '\t';
        }
        buffer += "\r\n";
        ++result.written;
        output.flushIfFull();
    }
    return output.finish(result);
}

// ---------------------------------------------------------------------------
// Aligned text for a terminal

// Columns a character takes on a terminal: 0 for combining marks and
// invisible format characters, 2 for the wide East Asian scripts and
// emoji, 1 otherwise.
int CharacterColumns(char32_t c)
{
    // Combining marks and format characters add no width to the character before them.
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        break;
    }
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E)
                      || (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF)
                      || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
                      || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
                      || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
                      || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
                      || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

int TerminalColumns(const QString &text)
{
    // ASCII fast path: each UTF-16 unit takes one column, so no UCS-4 copy is made.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (ascii)
        return int(text.size());
    int columns = 0;
    // toUcs4 joins surrogate pairs, so a character outside the BMP is measured once.
    for (const char32_t c : text.toUcs4())
        columns += CharacterColumns(c);
    return columns;
}

bool IsControl(QChar ch)
{
    return ch.category() == QChar::Other_Control;
}

// A cell for the terminal: control characters (line breaks, TAB, ESC and
// the C1 controls) become blanks. They take one column either way, so
// TerminalColumns needs no such copy.
QString TerminalText(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), IsControl))
        return text;
    QString out = text;
    for (QChar &ch : out)
        if (IsControl(ch))
            ch = QLatin1Char(' ');
    return out;
}

ListWriteResult WriteText(QIODevice &out, const ListHeader &header,
                          const std::vector<ListedSummit> &rows)
{
    const size_t columnCount = header.columns.size();
    const GridNumbers numbers;

    // Widths and alignment from every cell: a column other than the
    // reference and the name is right-aligned when all its cells are numbers.
    std::vector<int> widths(columnCount, 0);
    // Every column starts as right-aligned, and one non-number cell turns that off.
    std::vector<bool> rightAligned(columnCount, true);
    for (size_t c = 0; c < columnCount; ++c) {
        const ListColumn &column = header.columns[c];
        widths[c] = TerminalColumns(column.caption);
        // Reference and name are never right-aligned, even when every cell is digits.
        rightAligned[c] = !IsTextField(column.field);
        for (const ListedSummit &summit : rows) {
            const QString &text = summit.text(column.field);
            widths[c] = std::max(widths[c], TerminalColumns(text));
            // Empty cells do not count against a number column. Points cells "10", "" and "6" stay
            // right-aligned, while a Bearing cell such as "NE" left-aligns its whole column.
            if (rightAligned[c] && !text.isEmpty() && !numbers.isNumber(text))
                rightAligned[c] = false;
        }
    }

    ChunkedOutput output(out);
    QByteArray &buffer = output.buffer();
    QString line;
    // The same lambda writes the title line and every row; cellOf maps a column index to its text,
    // and two blanks separate the columns.
    const auto appendLine = [&](const auto &cellOf) {
        line.clear();
        for (size_t c = 0; c < columnCount; ++c) {
            const QString &cell = cellOf(c);
            // pad is never negative, since each width is the maximum over the same caption and
            // cells.
            const qsizetype pad = widths[c] - TerminalColumns(cell);
            if (c > 0)
                line += QLatin1String("  ");
            if (rightAligned[c])
                line.append(QString(pad, QLatin1Char(' '))).append(TerminalText(cell));
            else
                line.append(TerminalText(cell)).append(QString(pad, QLatin1Char(' ')));
        }
        // Trailing blanks are cut: the padding of a left-aligned last column and any blanks that
        // end the last cell's own text.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        buffer += line.toUtf8();
        // Lines end with "\n" alone, unlike the CRLF used by CSV and TSV.
        buffer += '\n';
    };

    // The title line uses the same widths and alignment, so a right-aligned column's caption is
    // right-aligned too.
    appendLine([&](size_t c) -> const QString & { return header.columns[c].caption; });
    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        appendLine([&](size_t c) -> const QString & { return summit.text(header.columns[c].field); });
        ++result.written;
        output.flushIfFull();
    }
    return output.finish(result);
}

QString DistanceCaption(bool miles)
{
    return miles ? QStringLiteral("Distance (Miles)") : QStringLiteral("Distance (km)");
}

} // namespace

// ---------------------------------------------------------------------------

ListHeader RunQueryListHeader(bool miles)
{
    ListHeader header;
    header.miles = miles;
    // This order is the column order of the CSV, TSV and text exports.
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
    // Same order as the six titles the neighbours grid shows, so ListedSummitFromCells maps a grid
    // row's cells one-to-one.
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
    // The const overload does the lookup. The reference it returns belongs to this non-const
    // object, so writing through it is allowed.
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
    }
    return name;  // not reached: every field is named above
}

ListedSummit ListedSummitFromCells(const ListHeader &header, const QStringList &cells)
{
    ListedSummit summit;
    // Extra cells are ignored, and fields past the last cell stay empty.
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

// Both lookups below search this table in order; here each name equals its suffix.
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
    // A value not in the table gets the first entry's suffix and filter.
    return kFormats[0];
}

} // namespace

std::optional<ListFormat> ListFormatFromName(QStringView name)
{
    // Matching ignores case, so "CSV" gives Csv; an unknown name gives no format.
    for (const FormatName &f : kFormats)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.format;
    return std::nullopt;
}

std::optional<ListFormat> ListFormatFromFileName(const QString &fileName)
{
    // The suffix is the part after the last dot: "list.KML" gives Kml, while "list" or "list.xml"
    // gives no format.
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
    case ListFormat::Text: return WriteText(out, header, rows);
    case ListFormat::Csv: return WriteCsv(out, header, rows);
    case ListFormat::Tsv: return WriteTsv(out, header, rows);
    case ListFormat::Gpx: return WriteGpx(out, header, rows);
    case ListFormat::Kml: return WriteKml(out, header, rows);
    }
    // Reached only for a value outside the enumerators named above; the caller gets "unknown
    // format" as the error.
    ListWriteResult result;
    result.error = QStringLiteral("unknown format");
    return result;
}

ListWriteResult ExportListToFile(const QString &path, ListFormat format, const ListHeader &header,
                                 const std::vector<ListedSummit> &rows)
{
    // Keeps the written and withoutPosition counts from the writer, sets ok false and gives
    // "Cannot write '<path>': reason" with the path in native separators.
    const auto failed = [&path](ListWriteResult result, const QString &reason) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write '%1': %2")
                           .arg(QDir::toNativeSeparators(path),
                                reason.isEmpty() ? QStringLiteral("unknown error") : reason);
        return result;
    };

    // QSaveFile writes to a temporary file beside the target and renames it
    // over the target on commit; it never falls back to writing in place.
    QSaveFile file(path);
    // When open fails nothing was written, so the result carries no counts.
    if (!file.open(QIODevice::WriteOnly))
        return failed({}, file.errorString());
    ListWriteResult result = WriteList(file, format, header, rows);
    // A buffered write that failed may give its reason only when the buffer
    // is flushed; the reason is lost once the file is closed.
    const bool flushed = file.flush();
    if (!result.ok || !flushed) {
        // The file's own error is preferred; without one the writer's reason is used.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : result.error;
        // The temporary file is discarded and no commit follows, so the target keeps its old
        // contents or stays absent.
        file.cancelWriting();
        return failed(result, reason);
    }
    // The rename onto the target happens only here; if it fails, that is reported as a failure to
    // write the path.
    if (!file.commit())
        return failed(result, file.errorString());
    return result;
}

QString WithoutPositionText(int withoutPosition)
{
    // Zero or a negative count gives an empty text; exactly 1 takes the singular.
    if (withoutPosition <= 0)
        return {};
    if (withoutPosition == 1)
        return QStringLiteral("1 summit without a position was left out.");
    return QStringLiteral("%1 summits without a position were left out.").arg(withoutPosition);
}

} // namespace velk
