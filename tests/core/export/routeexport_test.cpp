// SPDX-License-Identifier: GPL-3.0-or-later
// A planned round written as a GPX route and as KML, read back with an XML
// reader: the points in order, home first and last, and a point without a
// position left out and counted.
#include "core/export/routeexport.h"
#include "support/export_fixture.h"
#include "support/temp_workdir.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace velk::test {
namespace {

// Home opens and closes the round. G/LD-999 has no position, so the writers leave it out and count
// it. The Helvellyn description holds a control character that the GPX test expects replaced by
// U+FFFD.
ExportedRoute Round()
{
    ExportedRoute route;
    route.name = QStringLiteral("Round 1");
    route.description = QStringLiteral("14 points, 4.000 km");
    RoutePoint home{QStringLiteral("Home"), QString(), LatLon{54.5, -3.1}, std::nullopt, false};
    route.points = {home,
                    {QStringLiteral("G/LD-001"), QStringLiteral("Scafell Pike, 10 points"),
                     LatLon{54.454, -3.2117}, 978.0, true},
                    {QStringLiteral("G/LD-999"), QString(), std::nullopt, std::nullopt, true},
                    {QStringLiteral("G/LD-002"), QStringLiteral("Helvellyn \x01, 4 points"),
                     LatLon{54.527, -3.016}, std::nullopt, true},
                    home};
    return route;
}

// The result and the bytes are kept together, so a test can check the counts and the output of the
// same write.
struct Written {
    ListWriteResult result;
    QByteArray bytes;
};

// Writes the single round into memory under the collection name "Best rounds"; for a refused
// format the buffer stays empty.
Written Write(ListFormat format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Written w;
    w.result = WriteRoutes(buffer, format, QStringLiteral("Best rounds"), {Round()});
    w.bytes = buffer.data();
    return w;
}

// Each element's text (or its attributes lat,lon) in document order, as
// "element=text".
QStringList Elements(const QByteArray &xml, const QStringList &wanted)
{
    // For rtept the lat and lon attributes are recorded in place of text. Every other wanted
    // element is read with readElementText, which moves past its end tag, so wanted elements
    // nested inside it are folded into its text and not listed on their own.
    QXmlStreamReader reader(xml);
    QStringList out;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (!wanted.contains(name))
            continue;
        // Reading attributes does not move the reader, so the name and sym children of this rtept
        // are still visited afterwards.
        if (name == QLatin1String("rtept"))
            out << name + "=" + reader.attributes().value("lat").toString() + ","
                       + reader.attributes().value("lon").toString();
        else
            out << name + "=" + reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A malformed document shows up here, after the loop has stopped at the error.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

TEST(RouteExport, GpxRouteHasItsPointsInOrder)
{
    const Written w = Write(ListFormat::Gpx);
    ASSERT_TRUE(w.result.ok);
    EXPECT_EQ(w.result.written, 1);
    // One route is written, and G/LD-999 is the one point counted without a position.
    EXPECT_EQ(w.result.withoutPosition, 1);
    const QStringList points = Elements(w.bytes, {"rtept", "name", "sym"});
    // The collection name comes first, then the route name, then each point with 7 decimals;
    // G/LD-999 is missing, and Home keeps sym Residence where the summits have Summit.
    EXPECT_EQ(points, QStringList({"name=Best rounds", "name=Round 1",
                                   "rtept=54.5000000,-3.1000000", "name=Home", "sym=Residence",
                                   "rtept=54.4540000,-3.2117000", "name=G/LD-001", "sym=Summit",
                                   "rtept=54.5270000,-3.0160000", "name=G/LD-002", "sym=Summit",
                                   "rtept=54.5000000,-3.1000000", "name=Home",
                                   "sym=Residence"}));
    // An elevation of 978.0 is written without decimals.
    EXPECT_TRUE(w.bytes.contains("<ele>978</ele>"));
    EXPECT_TRUE(w.bytes.contains("Helvellyn \xEF\xBF\xBD, 4 points"));  // U+FFFD for the control
}

TEST(RouteExport, KmlHasTheLineAndAPlacemarkPerSummit)
{
    const Written w = Write(ListFormat::Kml);
    ASSERT_TRUE(w.result.ok);
    EXPECT_EQ(w.result.withoutPosition, 1);
    // The first coordinates belong to the line through all positioned points, in lon,lat order,
    // with the elevation added only where one is known. The next two are the point placemarks of
    // the two positioned summits; Home gets none.
    EXPECT_EQ(Elements(w.bytes, {"coordinates"}),
              QStringList({"coordinates=-3.1000000,54.5000000 -3.2117000,54.4540000,978 "
                           "-3.0160000,54.5270000 -3.1000000,54.5000000",
                           "coordinates=-3.2117000,54.4540000,978",
                           "coordinates=-3.0160000,54.5270000"}));
    // One route gives exactly one line.
    EXPECT_EQ(Elements(w.bytes, {"LineString"}).size(), 1);
}

// The schemas the list writers are checked against (scripts/install-deps).
TEST(RouteExport, XmllintFindsBothFilesValid)
{
    const QString folder = QStringLiteral("/usr/local/share/velk-planner/schemas");
    TempWorkDir dir;
    // Each format goes with the schema it must validate against; unlike the list schema test, only
    // the exit code is checked here.
    for (const auto &[format, schema] : {std::pair{ListFormat::Gpx, "Topografix_gpx11.xsd"},
                                         std::pair{ListFormat::Kml, "ogckml22.xsd"}}) {
        const QString file = QStringLiteral("round.") + ListFormatSuffix(format);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Write(format).bytes);
        out.close();
        const ProgramRun run = RunProgram(
            "xmllint", {"--noout", "--nonet", "--schema", folder + "/" + schema, file});
        ASSERT_TRUE(run.started) << "xmllint did not run; scripts/install-deps installs it";
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
}

TEST(RouteExport, OtherFormatsAreRefused)
{
    // Only GPX and KML can carry a route; the text-based formats must report failure and write
    // nothing.
    for (const ListFormat format : {ListFormat::Text, ListFormat::Csv, ListFormat::Tsv}) {
        const Written w = Write(format);
        EXPECT_FALSE(w.result.ok);
        EXPECT_TRUE(w.bytes.isEmpty());
    }
}

} // namespace
} // namespace velk::test
