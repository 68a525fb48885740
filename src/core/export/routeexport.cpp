// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/routeexport.h"

#include "core/export/listexport_writers.h"

#include <QXmlStreamWriter>

namespace velk {

namespace {

using listwriters::Coordinates;
using listwriters::XmlSafe;

QString DocumentName(const QString &title)
{
    // Uses the same fallback as the list writers' title: an empty title gives the program name,
    // and any other is passed through XmlSafe.
    return title.isEmpty() ? QStringLiteral("VELK Planner") : XmlSafe(title);
}

// Calls write(point, coordinates) for each point of the route with a
// usable position; counts the others.
template <typename Write>
void ForPlacedPoints(const ExportedRoute &route, ListWriteResult &result, const Write &write)
{
    // A point is placed only when it has a position and CoordinatesOf accepts it. Unlike
    // WritePlaced, this loop never stops on a writer error, so every point is visited.
    for (const RoutePoint &point : route.points) {
        const std::optional<Coordinates> at =
            point.position ? listwriters::CoordinatesOf(*point.position) : std::nullopt;
        if (at)
            write(point, *at);
        else
            ++result.withoutPosition;
    }
}

void WriteTextUnlessEmpty(QXmlStreamWriter &xml, const QString &element, const QString &text)
{
    // Empty texts are skipped rather than written as empty elements. The rest are passed through
    // XmlSafe.
    if (!text.isEmpty())
        xml.writeTextElement(element, XmlSafe(text));
}

ListWriteResult WriteGpxRoutes(QIODevice &out, const QString &title,
                               const std::vector<ExportedRoute> &routes)
{
    QXmlStreamWriter xml(&out);
    // The gpx root stays open through the whole loop and is closed by FinishXml.
    listwriters::StartGpx(xml, DocumentName(title));
    ListWriteResult result;
    for (const ExportedRoute &route : routes) {
        // The order of the elements is the schema's: name, desc, rtept; and
        // in a point ele, name, desc, sym.
        xml.writeStartElement(QStringLiteral("rte"));
        // name and desc must come before the first rtept, so both are written before
        // ForPlacedPoints runs.
        WriteTextUnlessEmpty(xml, QStringLiteral("name"), route.name);
        WriteTextUnlessEmpty(xml, QStringLiteral("desc"), route.description);
        ForPlacedPoints(route, result, [&](const RoutePoint &point, const Coordinates &at) {
            xml.writeStartElement(QStringLiteral("rtept"));
            xml.writeAttribute(QStringLiteral("lat"), at.latitude);
            xml.writeAttribute(QStringLiteral("lon"), at.longitude);
            if (const std::optional<QString> ele = listwriters::AltitudeText(point.altitudeMetres))
                xml.writeTextElement(QStringLiteral("ele"), *ele);
            WriteTextUnlessEmpty(xml, QStringLiteral("name"), point.name);
            WriteTextUnlessEmpty(xml, QStringLiteral("desc"), point.description);
            // The summit flag picks the symbol: "Summit" for a summit, "Residence" for the home
            // point.
            xml.writeTextElement(QStringLiteral("sym"), point.summit ? QStringLiteral("Summit")
                                                                     : QStringLiteral("Residence"));
            xml.writeEndElement();
        });
        xml.writeEndElement();
        // written counts routes, not points. It also counts a route whose points were all left
        // out; that route's rte then holds only its name and desc.
        ++result.written;
    }
    return listwriters::FinishXml(xml, out, result);
}

QString KmlCoordinates(const RoutePoint &point, const Coordinates &at)
{
    // Longitude comes first, then latitude, then altitude when AltitudeText gives one.
    QString text = at.longitude + QLatin1Char(',') + at.latitude;
    if (const std::optional<QString> alt = listwriters::AltitudeText(point.altitudeMetres))
        text += QLatin1Char(',') + *alt;
    return text;
}

void WriteKmlRoute(QXmlStreamWriter &xml, const ExportedRoute &route, ListWriteResult &result)
{
    xml.writeStartElement(QStringLiteral("Folder"));
    WriteTextUnlessEmpty(xml, QStringLiteral("name"), route.name);
    // One pass over the points collects both the line's vertices and the summits. The home point
    // joins the line but gets no placemark of its own.
    QStringList line;
    std::vector<std::pair<const RoutePoint *, QString>> summits;
    ForPlacedPoints(route, result, [&](const RoutePoint &point, const Coordinates &at) {
        line << KmlCoordinates(point, at);
        if (point.summit)
            summits.emplace_back(&point, line.back());
    });
    xml.writeStartElement(QStringLiteral("Placemark"));
    // Both the Folder and the line Placemark carry the route name. The route description goes only
    // on the line.
    WriteTextUnlessEmpty(xml, QStringLiteral("name"), route.name);
    WriteTextUnlessEmpty(xml, QStringLiteral("description"), route.description);
    xml.writeStartElement(QStringLiteral("LineString"));
    xml.writeTextElement(QStringLiteral("tessellate"), QStringLiteral("1"));
    // The tuples are joined with single spaces, as KML separates them by whitespace. tessellate 1
    // makes the line follow the ground.
    xml.writeTextElement(QStringLiteral("coordinates"), line.join(QLatin1Char(' ')));
    xml.writeEndElement();
    xml.writeEndElement();
    // Summit placemarks follow the line inside the same Folder, in visiting order.
    for (const auto &[point, coordinates] : summits) {
        xml.writeStartElement(QStringLiteral("Placemark"));
        WriteTextUnlessEmpty(xml, QStringLiteral("name"), point->name);
        WriteTextUnlessEmpty(xml, QStringLiteral("description"), point->description);
        xml.writeStartElement(QStringLiteral("Point"));
        xml.writeTextElement(QStringLiteral("coordinates"), coordinates);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();  // Folder
}

ListWriteResult WriteKmlRoutes(QIODevice &out, const QString &title,
                               const std::vector<ExportedRoute> &routes)
{
    QXmlStreamWriter xml(&out);
    listwriters::StartKml(xml, DocumentName(title));
    ListWriteResult result;
    for (const ExportedRoute &route : routes) {
        WriteKmlRoute(xml, route, result);
        ++result.written;
    }
    // Closes Document; the kml root is left for FinishXml.
    xml.writeEndElement();  // Document
    return listwriters::FinishXml(xml, out, result);
}

} // namespace

ListWriteResult WriteRoutes(QIODevice &out, ListFormat format, const QString &title,
                            const std::vector<ExportedRoute> &routes)
{
    if (format == ListFormat::Gpx)
        return WriteGpxRoutes(out, title, routes);
    if (format == ListFormat::Kml)
        return WriteKmlRoutes(out, title, routes);
    // Any other format writes nothing to out and returns only this error text.
    ListWriteResult refused;
    refused.error = QStringLiteral("a route is written as GPX or KML only");
    return refused;
}

ListWriteResult ExportRoutesToFile(const QString &path, ListFormat format, const QString &title,
                                   const std::vector<ExportedRoute> &routes)
{
    // WriteRoutes does the formatting, called back with the device that WriteFileWhole provides.
    return WriteFileWhole(path,
                          [&](QIODevice &out) { return WriteRoutes(out, format, title, routes); });
}

} // namespace velk
