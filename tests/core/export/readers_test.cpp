// SPDX-License-Identifier: GPL-3.0-or-later
// The GPX and KML files as other programs read them: converted by gpsbabel
// to CSV they give the same waypoints, and xmllint finds them valid against
// the GPX 1.1 and KML 2.2 schemas (installed by scripts/install-deps).
#include "support/export_fixture.h"

#include "core/text/textsource.h"
#include "support/temp_workdir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

using namespace velk;
using namespace velk::test;

namespace {

// Parameters print as their case's name in failure messages.
template <class Case>
auto operator<<(std::ostream &os, const Case &c) -> decltype(c.name, os)
{
    // The decltype in the return type removes this overload for any type without a name member, so
    // only parameter structs such as SchemaCase print through it.
    return os << c.name;
}

// A fixed install folder, not one inside the build tree; the schema test asserts each schema
// exists here before writing anything, so a missing schema fails the test instead of skipping it.
const QString kSchemaFolder = QStringLiteral("/usr/local/share/velk-planner/schemas");

// A failed open is only a non-fatal expectation, so the path is still returned and the test goes
// on to the reading step.
QString WriteFile(const TempWorkDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The waypoints gpsbabel reads from a file, as its "unicsv" CSV.
struct BabelWaypoint {
    QString name, description;
    double latitude = 0, longitude = 0;
    // Kept as text rather than a number so an empty column, meaning no elevation, can be told
    // apart from an elevation of zero.
    QString altitude;
};

// Converts the file with gpsbabel's reader for `format` into its unicsv CSV inside `dir`, then
// reads that CSV by header name through TextSource, so the order of gpsbabel's columns does not
// matter. Any text on gpsbabel's error output counts as a failure even when it exits with 0.
std::vector<BabelWaypoint> ReadWithGpsbabel(const TempWorkDir &dir, const QString &format,
                                            const QString &file)
{
    const QString csv = dir.file("babel.csv");
    const ProgramRun run =
        RunProgram("gpsbabel", {"-i", format, "-f", file, "-o", "unicsv", "-F", csv});
    EXPECT_TRUE(run.started) << "gpsbabel did not run; scripts/install-deps installs it";
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    // An empty result makes ExpectFixtureWaypoints fail on the count, since the fixture has
    // waypoints.
    if (!run.started || run.exitCode != 0)
        return {};

    std::vector<BabelWaypoint> waypoints;
    TextSource source(csv);
    const int name = source.ColumnIndex("Name"), description = source.ColumnIndex("Description");
    const int lat = source.ColumnIndex("Latitude"), lon = source.ColumnIndex("Longitude");
    const int alt = source.ColumnIndex("Altitude");
    // Only a column index of 0 or more is accepted for all five names; when one is below 0 the
    // header names gpsbabel did write are printed.
    EXPECT_GE(std::min({name, description, lat, lon, alt}), 0) << source.columnNames().join(",").toStdString();
    // Rows are kept in file order, because ExpectFixtureWaypoints pairs them with the fixture by
    // position.
    while (source.Next())
        waypoints.push_back({source.Text(name), source.Text(description), source.Text(lat).toDouble(),
                             source.Text(lon).toDouble(), source.Text(alt)});
    return waypoints;
}

void ExpectFixtureWaypoints(const std::vector<BabelWaypoint> &read)
{
    const std::vector<ExpectedWaypoint> expected = FixtureWaypoints();
    // ASSERT rather than EXPECT: with differing counts the loop below would index `read` out of
    // range.
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(read[i].name, expected[i].name);
        EXPECT_EQ(read[i].description, expected[i].description);
        // gpsbabel writes 6 decimals.
        EXPECT_NEAR(read[i].latitude, expected[i].latitude, 0.6e-6);
        EXPECT_NEAR(read[i].longitude, expected[i].longitude, 0.6e-6);
        // With an elevation the numbers must match; without one gpsbabel's altitude column must be
        // empty.
        if (expected[i].elevation)
            EXPECT_DOUBLE_EQ(read[i].altitude.toDouble(), *expected[i].elevation);
        else
            EXPECT_TRUE(read[i].altitude.isEmpty()) << read[i].altitude.toStdString();
    }
}

// The fixture rows written as GPX must come back unchanged through gpsbabel's gpx reader.
TEST(ExportReadBack, GpsbabelReadsTheGpxWaypoints)
{
    TempWorkDir dir;
    const QString gpx =
        WriteFile(dir, "list.gpx", Written(ListFormat::Gpx, FixtureHeader(), FixtureRows()));
    ExpectFixtureWaypoints(ReadWithGpsbabel(dir, "gpx", gpx));
}

// The same fixture rows written as KML must come back through gpsbabel's kml reader as placemarks.
TEST(ExportReadBack, GpsbabelReadsTheKmlPlacemarks)
{
    TempWorkDir dir;
    const QString kml =
        WriteFile(dir, "list.kml", Written(ListFormat::Kml, FixtureHeader(), FixtureRows()));
    ExpectFixtureWaypoints(ReadWithGpsbabel(dir, "kml", kml));
}

// Lists that reach the edges of what the schemas allow: no waypoint at all,
// the poles and the date line, a neighbours list with every column.
std::vector<ListedSummit> EdgeRows()
{
    // These rows go with this header, and the schema test writes them with the same header.
    const ListHeader header = NeighboursListHeader(true);
    // The rows cover a name needing XML escapes, longitudes of 180 and -180 at the poles, a
    // longitude just short of the date line, a negative value and a row given no position.
    return {
        Summit({"X/NP-001", "North Pole <&>", "0", "1", "0.000", "N"}, 0, LatLon{90, 180}, header),
        Summit({"X/SP-001", "South Pole", "2835", "10", "12430.512", "S"}, 2835, LatLon{-90, -180},
               header),
        Summit({"X/DL-001", "", "", "", "", ""}, -12.25, LatLon{-16.5, 179.9999999}, header),
        Summit({"X/NO-001", "Nowhere", "", "2", "1.000", "E"}, std::nullopt, std::nullopt, header),
    };
}

// Chooses the rows a schema case writes: the fixture, EdgeRows, or no rows at all.
enum class Rows { Fixture, Edges, None };

// `name` names the instantiated test, so it must be unique and usable in a test name; `schema` is
// a file name inside kSchemaFolder.
struct SchemaCase {
    const char *name;
    ListFormat format;
    const char *schema;
    Rows rows;
};

class SchemaTest : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(SchemaTest, XmllintFindsTheFileValid)
{
    const SchemaCase &c = GetParam();
    const QString schema = kSchemaFolder + "/" + c.schema;
    ASSERT_TRUE(QFileInfo::exists(schema)) << schema.toStdString()
                                          << " is missing; scripts/install-deps installs it";
    TempWorkDir dir;
    // With Rows::None the file gets a header but no waypoint, which checks that an empty list
    // still validates.
    const QByteArray bytes = c.rows == Rows::Edges ? Written(c.format, NeighboursListHeader(true), EdgeRows())
                             : c.rows == Rows::None ? Written(c.format, RunQueryListHeader(false), {})
                                                    : Written(c.format, FixtureHeader(), FixtureRows());
    const QString file = WriteFile(dir, "list." + ListFormatSuffix(c.format), bytes);

    // --noout keeps xmllint from echoing the document, so its error output holds only the verdict;
    // --nonet stops it fetching schema imports over the network, so they must resolve from the
    // local folder.
    const ProgramRun run = RunProgram("xmllint", {"--noout", "--nonet", "--schema", schema, file});
    ASSERT_TRUE(run.started) << "xmllint did not run; scripts/install-deps installs it";
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.trimmed().endsWith("validates")) << run.errors.toStdString();
}

// Each format is paired with each of the three row sets; the lambda names every test after its
// case's name.
INSTANTIATE_TEST_SUITE_P(
    Files, SchemaTest,
    ::testing::Values(SchemaCase{"GpxFixture", ListFormat::Gpx, "Topografix_gpx11.xsd", Rows::Fixture},
                      SchemaCase{"GpxEdges", ListFormat::Gpx, "Topografix_gpx11.xsd", Rows::Edges},
                      SchemaCase{"GpxEmpty", ListFormat::Gpx, "Topografix_gpx11.xsd", Rows::None},
                      SchemaCase{"KmlFixture", ListFormat::Kml, "ogckml22.xsd", Rows::Fixture},
                      SchemaCase{"KmlEdges", ListFormat::Kml, "ogckml22.xsd", Rows::Edges},
                      SchemaCase{"KmlEmpty", ListFormat::Kml, "ogckml22.xsd", Rows::None}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
