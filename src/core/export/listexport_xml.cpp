// SPDX-License-Identifier: GPL-3.0-or-later
// The list as GPX 1.1 waypoints and KML 2.2 placemarks, and what the route
// writers (routeexport.cpp) share with them.
#include "core/export/listexport_writers.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace velk::listwriters {

namespace {

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// The text with every character XML 1.0 cannot hold (control characters,
// unpaired surrogates) replaced by U+FFFD. Escaping is the writer's.
QString XmlSafe(const QString &text)
{
    // A first pass over the UTF-16 units checks whether anything needs replacing, so text that
    // needs no change is returned as it is, without a copy. Any surrogate, even a valid pair,
    // sends the text to the slow path, and that path keeps the pair.
    bool clean = true;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || ch.isSurrogate() || u >= 0xFFFE) {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    // Working on whole code points keeps a valid surrogate pair together as one supplementary
    // character. For example, "A", U+0001, "B" comes out as "A", U+FFFD, "B".
    for (const char32_t c : text.toUcs4()) {
        // toUcs4 gives an unpaired surrogate as itself, which IsXmlChar refuses.
        if (IsXmlChar(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// The altitude as a plain decimal (no exponent), shortest exact text.
std::optional<QString> AltitudeText(std::optional<double> metres)
{
    // A missing, infinite or NaN altitude gives nullopt, so the callers leave out the ele element
    // or the third coordinate.
    if (!metres || !std::isfinite(*metres))
        return std::nullopt;
    // 'f' with QLocale::FloatingPointShortest gives the fewest digits that read back to the same
    // double. For example, 1085.5 gives "1085.5" and 1085.0 gives "1085".
    return QString::number(*metres, 'f', QLocale::FloatingPointShortest);
}

ListWriteResult FinishXml(QXmlStreamWriter &xml, QIODevice &out, ListWriteResult result)
{
    // writeEndDocument closes every element still open, including the gpx or kml root that
    // StartGpx and StartKml leave open. hasError then reports whether any write to the device
    // failed.
    xml.writeEndDocument();
    result.ok = !xml.hasError();
    if (!result.ok) {
        // The device's own message is used first. A fixed text stands in when the device gives
        // none, so a failed result always carries a non-empty error.
        result.error = out.errorString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("the data could not be written");
    }
    return result;
}

void StartXmlDocument(QXmlStreamWriter &xml)
{
    // Sets two-space indentation and writes the XML declaration; both start functions begin here.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
}

void StartGpx(QXmlStreamWriter &xml, const QString &title)
{
    static const QString kGpx = QStringLiteral("http://www.topografix.com/GPX/1/1");
    static const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

    StartXmlDocument(xml);
    // The gpx root is left open. The caller writes its elements inside it, and FinishXml closes
    // it.
    xml.writeStartElement(QStringLiteral("gpx"));
    xml.writeDefaultNamespace(kGpx);
    xml.writeNamespace(kXsi, QStringLiteral("xsi"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("VELK Planner"));
    // xsi:schemaLocation pairs the GPX namespace with its schema file, separated by one space.
    xml.writeAttribute(kXsi, QStringLiteral("schemaLocation"),
                       kGpx + QStringLiteral(" http://www.topografix.com/GPX/1/1/gpx.xsd"));

    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeTextElement(QStringLiteral("name"), title);
    xml.writeEndElement();
}

void StartKml(QXmlStreamWriter &xml, const QString &title)
{
    StartXmlDocument(xml);
    xml.writeStartElement(QStringLiteral("kml"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
    // The kml root and the Document are both left open. WriteKml closes Document itself, and
    // FinishXml closes kml.
    xml.writeStartElement(QStringLiteral("Document"));
    xml.writeTextElement(QStringLiteral("name"), title);
}

namespace {

// "Snowdon, 10 points, 12.345 km, bearing NE": the name, the points, the
// distance with its unit and, in the neighbours list, the bearing, each as
// the list shows it and left out when the list has no such column or the
// text is empty.
class Describer {
public:
    // Each flag records once per export whether the list has that column. The unit text follows
    // header.miles.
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
        // Joins the pieces with ", " and puts no separator before the first, so skipped parts
        // leave no doubled commas. For example, name "Snowdon", points "10" and distance "12.345"
        // in km, with no bearing column, give "Snowdon, 10 points, 12.345 km".
        const auto part = [&text](const QString &piece) {
            if (!text.isEmpty())
                text += QLatin1String(", ");
            text += piece;
        };
        if (m_name && !summit.name.isEmpty())
            part(summit.name);
        // Only the exact text "1" takes the singular "point".
        if (m_points && !summit.points.isEmpty())
            part(summit.points
                 + (summit.points == QLatin1String("1") ? QLatin1String(" point")
                                                        : QLatin1String(" points")));
        if (m_distance && !summit.distance.isEmpty())
            part(summit.distance + m_unit);
        // A degree sign is appended only when m_numbers.isNumber accepts the bearing text. Any
        // other bearing text is shown without one.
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
    // An empty title falls back to the program name. A title that is set is passed through XmlSafe
    // first.
    return header.title.isEmpty() ? QStringLiteral("VELK Planner") : XmlSafe(header.title);
}

// Writes each summit that has a position, in order, with
// writeSummit(summit, coordinates) and counts those left out for want of
// one; stops at the first failure to write.
template <typename WriteSummit>
ListWriteResult WritePlaced(QXmlStreamWriter &xml, const std::vector<ListedSummit> &rows,
                            const WriteSummit &writeSummit)
{
    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        const std::optional<Coordinates> at = CoordinatesOf(summit);
        // A row for which CoordinatesOf gives no position is skipped and counted in
        // withoutPosition.
        if (!at) {
            ++result.withoutPosition;
            continue;
        }
        writeSummit(summit, *at);
        ++result.written;
        // written is incremented before this check, so it includes the summit whose write set the
        // error. Rows after it are neither written nor counted.
        if (xml.hasError())
            break;
    }
    return result;
}

} // namespace

ListWriteResult WriteGpx(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    QXmlStreamWriter xml(&out);
    StartGpx(xml, DocumentTitle(header));

    const Describer describe(header);
    const ListWriteResult result =
        WritePlaced(xml, rows, [&](const ListedSummit &summit, const Coordinates &at) {
            // The order of the elements is the schema's: ele, name, desc, sym, type.
            xml.writeStartElement(QStringLiteral("wpt"));
            // lat and lon are written as attributes, using the Coordinates text as it is.
            xml.writeAttribute(QStringLiteral("lat"), at.latitude);
            xml.writeAttribute(QStringLiteral("lon"), at.longitude);
            if (const std::optional<QString> ele = AltitudeText(summit.altitudeMetres))
                xml.writeTextElement(QStringLiteral("ele"), *ele);
            // The waypoint name is the summit reference. The description from Describer is written
            // only when it is non-empty.
            xml.writeTextElement(QStringLiteral("name"), XmlSafe(summit.reference));
            const QString desc = describe(summit);
            if (!desc.isEmpty())
                xml.writeTextElement(QStringLiteral("desc"), XmlSafe(desc));
            // sym and type are fixed to "Summit" for every waypoint.
            xml.writeTextElement(QStringLiteral("sym"), QStringLiteral("Summit"));
            xml.writeTextElement(QStringLiteral("type"), QStringLiteral("Summit"));
            xml.writeEndElement();
        });
    return FinishXml(xml, out, result);
}

ListWriteResult WriteKml(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    QXmlStreamWriter xml(&out);
    StartKml(xml, DocumentTitle(header));

    const Describer describe(header);
    const ListWriteResult result =
        WritePlaced(xml, rows, [&](const ListedSummit &summit, const Coordinates &at) {
            xml.writeStartElement(QStringLiteral("Placemark"));
            xml.writeTextElement(QStringLiteral("name"), XmlSafe(summit.reference));
            const QString desc = describe(summit);
            if (!desc.isEmpty())
                xml.writeTextElement(QStringLiteral("description"), XmlSafe(desc));
            // A KML coordinate tuple is longitude first, then latitude, then the altitude when
            // AltitudeText gives one.
            QString coordinates = at.longitude + QLatin1Char(',') + at.latitude;
            if (const std::optional<QString> alt = AltitudeText(summit.altitudeMetres))
                coordinates += QLatin1Char(',') + *alt;
            xml.writeStartElement(QStringLiteral("Point"));
            xml.writeTextElement(QStringLiteral("coordinates"), coordinates);
            xml.writeEndElement();
            xml.writeEndElement();
        });
    // Closes Document; the kml root is left for FinishXml.
    xml.writeEndElement();  // Document
    return FinishXml(xml, out, result);
}

} // namespace velk::listwriters
