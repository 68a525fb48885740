// SPDX-License-Identifier: GPL-3.0-or-later
// The list writers: CSV read back, the tab-separated text equal to the
// windows' copy, aligned text, GPX and KML read back as XML, format names,
// and writes that fail.
#include "support/export_fixture.h"

#include "core/text/textsource.h"
#include "support/locale_guard.h"
#include "support/temp_workdir.h"
#include "ui/output/copy.h"
#include "ui/widgets/listgridmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

#include <sys/resource.h>

using namespace velk;
using namespace velk::test;

namespace {

// Parameters print as their case's name in failure messages.
template <class Case>
auto operator<<(std::ostream &os, const Case &c) -> decltype(c.name, os)
{
    // The decltype in the return type drops this overload for any type without a `name` member, so
    // it takes only the case structs here, and it returns std::ostream&.
    return os << c.name;
}

// ---------------------------------------------------------------------------
// CSV

TEST(CsvExport, FixtureGivesTheKnownFile)
{
    // CRLF ends each line, and a field holding a comma, quote, line break or edge blank is quoted,
    // with its quotes doubled. The fourth row has no position, so its last two fields are empty.
    const QByteArray expected =
        "Position,Reference,Name,Distance (km),Points,Points/Distance,Latitude,Longitude\r\n"
        "1,GW/NW-001,\"Yr Wyddfa & \"\"Snowdon\"\" <top>\",12.345,10,0.8100446,53.0684781,-4.0762829\r\n"
        "2,G/LD-003,\"Helvellyn, Lakes\",100.000,1,0.0100000,54.5270000,-3.0170000\r\n"
        "3,EA/CT-101,Puig d'\xC3\x80lia \xC5\xB5 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1,250.500,4,"
        "0.0159681,41.6000000,2.0000000\r\n"
        "4,GW/SW-099,\" Line\nbreak \",300.000,2,0.0066667,,\r\n";
    ListWriteResult result;
    EXPECT_EQ(Written(ListFormat::Csv, FixtureHeader(), FixtureRows(), &result), expected);
    // CSV keeps a row without a position: all four rows count as written, and none is counted as
    // left out.
    EXPECT_EQ(result.written, 4);
    EXPECT_EQ(result.withoutPosition, 0);
}

// Read back with libcsv (the project's reader, strict mode): every text
// comes back as it went in, whatever it holds, but for the apostrophe
// before a text a spreadsheet would take for a formula.
TEST(CsvExport, ReadBackGivesTheSameCells)
{
    const QStringList awkward = {
        "comma, inside", "\"quoted\" and \"\"doubled\"\"", "line\r\nbreak", "  blanks around  ",
        "\ttab first", QStringLiteral("\u00C0\u0175\u03A9 \U0001F600"), "=1+2", "'", ""};
    // The name expected from the reader: the tab-first and "=" texts come back with a leading
    // apostrophe, and every other text, the lone apostrophe too, comes back unchanged.
    const auto readBack = [](const QString &text) {
        return text.startsWith('\t') || text.startsWith('=') ? "'" + text : text;
    };
    const ListHeader header = NeighboursListHeader(true);
    std::vector<ListedSummit> rows;
    // Row i gets reference R/i and latitude -45.5 + i, so row 3 is R/3 at -42.5; the checks below
    // find each row by these.
    for (int i = 0; i < awkward.size(); ++i)
        rows.push_back(Summit({QStringLiteral("R/%1").arg(i), awkward[i], "100", "6", "1.000", "NE"},
                              std::nullopt, LatLon{-45.5 + i, 170.25}, header));

    TempWorkDir dir;
    QFile file(dir.file("list.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Written(ListFormat::Csv, header, rows));
    file.close();

    CsvReader reader(file.fileName());
    // The first record holds the column captions, not a summit.
    ASSERT_TRUE(reader.ReadRecord());
    QStringList captions;
    for (int i = 0; i < reader.fieldCount(); ++i)
        captions << reader.Field(i);
    EXPECT_EQ(captions, QStringList({"Reference", "Name", "Alt. (m)", "Points", "Distance (Miles)",
                                     "Bearing", "Latitude", "Longitude"}));
    for (int i = 0; i < awkward.size(); ++i) {
        SCOPED_TRACE(awkward[i].toStdString());
        ASSERT_TRUE(reader.ReadRecord());
        ASSERT_EQ(reader.fieldCount(), 8);
        EXPECT_EQ(reader.Field(0), QStringLiteral("R/%1").arg(i));
        // An empty name is expected to come back as an empty field.
        EXPECT_EQ(reader.Field(1), awkward[i].isEmpty() ? QString() : readBack(awkward[i]));
        EXPECT_EQ(reader.Field(5), "NE");
        EXPECT_EQ(reader.Field(6).toDouble(), -45.5 + i);
        EXPECT_EQ(reader.Field(7).toDouble(), 170.25);
    }
    // Nothing follows the nine summits.
    EXPECT_FALSE(reader.ReadRecord());
}

// Numbers keep the grid's digits with "." as the decimal point, whatever the
// locale the grid wrote them in; the names stay as they are, but for an
// apostrophe before a reference or name that a spreadsheet would take for
// a formula.
struct CsvLocaleCase {
    // Printed by the operator<< above and used as the instance's name.
    const char *name;
    // The locale that is in effect while the list is written.
    QLocale locale;
    // Chooses the neighbours header over the run-query one.
    bool neighbours;
    // The cells as the grid shows them, in the locale's own format.
    QStringList cells;
    // The expected line after the header, without its CRLF.
    QByteArray line;
};

class CsvLocaleTest : public ::testing::TestWithParam<CsvLocaleCase> {};

TEST_P(CsvLocaleTest, NumbersUseAPointAndNamesStayText)
{
    const CsvLocaleCase &c = GetParam();
    LocaleGuard guard(c.locale);
    const ListHeader header = c.neighbours ? NeighboursListHeader(false) : RunQueryListHeader(false);
    const QByteArray csv =
        Written(ListFormat::Csv, header, {Summit(c.cells, std::nullopt, std::nullopt, header)});
    // Skips everything up to the first CRLF, so the captions' wording is not checked here. The two
    // trailing commas in each expected line are the empty latitude and longitude, since Summit got
    // no position.
    EXPECT_EQ(csv.mid(csv.indexOf("\r\n") + 2), c.line + "\r\n");
}

// German "12,345" comes out as 12.345, "∞" stays as it is, "-3.2" stays a number, while
// "-DL/AL-005" gets an apostrophe. A CR at the front gets the apostrophe and also quoting for its
// line break. The last lambda names each instance, as in
// Locales/CsvLocaleTest.NumbersUseAPointAndNamesStayText/German.
INSTANTIATE_TEST_SUITE_P(
    Locales, CsvLocaleTest,
    ::testing::Values(
        CsvLocaleCase{"English", English(), false,
                      {"1", "G/LD-001", "Scafell 1,5", "12.345", "10", "0.8100446"},
                      "1,G/LD-001,\"Scafell 1,5\",12.345,10,0.8100446,,"},
        CsvLocaleCase{"German", German(), false,
                      {"1", "G/LD-001", "Scafell 1,5", "12,345", "10", "0,8100446"},
                      "1,G/LD-001,\"Scafell 1,5\",12.345,10,0.8100446,,"},
        CsvLocaleCase{"GermanAtDistanceZero", German(), false,
                      {"2", "G/LD-002", "Pike", "0,000", "4", "\u221E"},
                      "2,G/LD-002,Pike,0.000,4,\xE2\x88\x9E,,"},
        CsvLocaleCase{"GermanNeighbours", German(), true,
                      {"DL/AL-001", "Zugspitze", "-3,5", "10", "1,500", "45,0"},
                      "DL/AL-001,Zugspitze,-3.5,10,1.500,45.0,,"},
        // A text with the locale's group separator is no number of the grid's.
        CsvLocaleCase{"GermanGroupSeparatorKept", German(), true,
                      {"DL/AL-002", "Watzmann", "2.713", "10", "1,500", "SSO"},
                      "DL/AL-002,Watzmann,2.713,10,1.500,SSO,,"},
        // Numbers with a sign stay numbers; texts that begin like a formula
        // (= + - @, TAB, CR) do not.
        CsvLocaleCase{"FormulaNameAfterANegativeAltitude", English(), true,
                      {"DL/AL-003", "=cmd|' /C calc'!A0", "-3.2", "10", "1.500", "45.0"},
                      "DL/AL-003,'=cmd|' /C calc'!A0,-3.2,10,1.500,45.0,,"},
        CsvLocaleCase{"PlusAndAtFirst", English(), false,
                      {"1", "+DL/AL-004", "@SUM(A1)", "-0.500", "10", "0.8100446"},
                      "1,'+DL/AL-004,'@SUM(A1),-0.500,10,0.8100446,,"},
        CsvLocaleCase{"MinusTabAndCrFirst", English(), true,
                      {"-DL/AL-005", "\tHYPERLINK", "-3", "10", "1.500", "45.0"},
                      "'-DL/AL-005,'\tHYPERLINK,-3,10,1.500,45.0,,"},
        CsvLocaleCase{"CrFirstIsQuotedToo", English(), true,
                      {"DL/AL-006", "\r=1+2", "100", "10", "1.500", "45.0"},
                      "DL/AL-006,\"'\r=1+2\",100,10,1.500,45.0,,"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Tab-separated text: the windows' Edit > Copy of the whole grid

struct GridCase {
    // The instance's name.
    const char *name;
    // Chooses the neighbours header in miles, or else the run-query one in kilometres.
    bool neighbours;
    // Data rows only; a row shorter than the header gets empty cells, since value() gives an empty
    // string past the end.
    std::vector<QStringList> rows;
};

class TsvTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(TsvTest, EqualsTheCopyOfTheSameCells)
{
    const GridCase &c = GetParam();
    const ListHeader header = c.neighbours ? NeighboursListHeader(true) : RunQueryListHeader(false);
    // The test builds the grid with one column per header column.
    const int cols = int(header.columns.size());

    ListGridModel grid;
    grid.setColumnCount(cols);
    grid.setRowCount(int(c.rows.size()) + 1);
    std::vector<ListedSummit> summits;
    for (int col = 0; col < cols; ++col)
        grid.setCell(0, col, header.columns[size_t(col)].caption);
    for (size_t r = 0; r < c.rows.size(); ++r) {
        for (int col = 0; col < cols; ++col)
            grid.setCell(int(r) + 1, col, c.rows[r].value(col));
        // Each summit also gets an altitude and a position, which are in no grid column; the TSV
        // must leave them out to match the copy.
        summits.push_back(Summit(c.rows[r], 1000, LatLon{50, -3}, header));
    }

    const QByteArray tsv = Written(ListFormat::Tsv, header, summits);
    // The copied block runs from the caption cell at (0, 0) to the last row and column. For
    // TitlesOnly that is the caption row alone.
    EXPECT_EQ(QString::fromUtf8(tsv), GridBlockText(grid, 0, 0, grid.rowCount() - 1, cols - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TsvTest,
    ::testing::Values(
        GridCase{"TitlesOnly", false, {}},
        GridCase{"RunQuery", false,
                 {{"1", "GW/NW-001", "Yr Wyddfa & \"Snowdon\"", "12.345", "10", "0.8100446"},
                  {"2", "EA/CT-101", QStringLiteral("\u00C0lia \U0001F600"), "0.000", "4", "\u221E"},
                  {"3", "G/LD-003", "", "100.000", "1", "0.0100000"}}},
        GridCase{"Neighbours", true,
                 {{"GW/NW-002", "Crib Goch, ridge", "923", "6", "0.621", "NE"},
                  {"GW/NW-003", "Glyder Fach", "", "4", "3.107", "SSW"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Aligned text for the terminal

TEST(TextExport, RunQueryColumnsAligned)
{
    // A wide script takes two columns a character, a combining accent none;
    // a TAB and an escape sequence show as blanks.
    const ListHeader header = RunQueryListHeader(true);
    // The first name is three wide characters, six columns in all; the second has a combining
    // accent that takes no column.
    const std::vector<ListedSummit> rows = {
        Summit({"1", "JA/YN-001", QStringLiteral("\u5BCC\u58EB\u5C71"), "0.000", "10", "\u221E"},
               3776, LatLon{35.36, 138.73}, header),
        Summit({"2", "F/AB-012", QStringLiteral("Cafe\u0301 des Alpes"), "1.234", "4", "3.2414911"},
               std::nullopt, std::nullopt, header),
        Summit({"10", "G/LD-003", "Tab\there \x1B[31mred", "100.000", "1", "0.0100000"},
               std::nullopt, std::nullopt, header),
    };
    const QByteArray expected = QStringLiteral(
        "Position  Reference  Name               Distance (Miles)  Points  Points/Distance\n"
        "       1  JA/YN-001  \u5BCC\u58EB\u5C71                        0.000      10                \u221E\n"
        "       2  F/AB-012   Cafe\u0301 des Alpes                1.234       4        3.2414911\n"
        "      10  G/LD-003   Tab here  [31mred           100.000       1        0.0100000\n")
                                    .toUtf8();
    EXPECT_EQ(Written(ListFormat::Text, header, rows).toStdString(), expected.toStdString());
}

TEST(TextExport, CompassBearingsLeftAlignedDegreesRightAligned)
{
    const ListHeader header = NeighboursListHeader(false);
    // Two neighbours that differ only in their bearings; the second has an empty altitude cell,
    // which shows as blanks.
    const auto table = [&header](const QString &first, const QString &second) {
        return Written(ListFormat::Text, header,
                       {Summit({"GW/NW-002", "Crib Goch", "923", "6", "1.000", first}, 923,
                               std::nullopt, header),
                        Summit({"GW/NW-003", "Glyder Fach", "", "4", "12.500", second}, std::nullopt,
                               std::nullopt, header)})
            .toStdString();
    };
    // Compass bearings start at the column's left edge.
    EXPECT_EQ(table("NE", "SSW"),
              "Reference  Name         Alt. (m)  Points  Distance (km)  Bearing\n"
              "GW/NW-002  Crib Goch         923       6          1.000  NE\n"
              "GW/NW-003  Glyder Fach                 4         12.500  SSW\n");
    // Bearings in degrees end at the column's right edge, under the end of "Bearing".
    EXPECT_EQ(table("45.0", "202.5"),
              "Reference  Name         Alt. (m)  Points  Distance (km)  Bearing\n"
              "GW/NW-002  Crib Goch         923       6          1.000     45.0\n"
              "GW/NW-003  Glyder Fach                 4         12.500    202.5\n");
}

// ---------------------------------------------------------------------------
// GPX and KML, read back as XML

struct XmlWaypoint {
    // Text as read back; an element not in the document leaves its field empty.
    QString lat, lon, ele, name, desc, sym, type;
};

struct GpxDocument {
    // `title` is the <name> inside <metadata>, not a waypoint's name.
    QString version, creator, namespaceUri, title;
    std::vector<XmlWaypoint> waypoints;
};

// `wpt` points at the waypoint being filled from its <wpt> start tag to its end tag, and
// `inMetadata` tells the document's <name> from a waypoint's. readElementText moves past a child's
// end tag, so the end-tag branch only ever meets <wpt> and <metadata>.
GpxDocument ReadGpx(const QByteArray &bytes)
{
    GpxDocument doc;
    QXmlStreamReader xml(bytes);
    XmlWaypoint *wpt = nullptr;
    bool inMetadata = false;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("gpx")) {
                doc.version = xml.attributes().value("version").toString();
                doc.creator = xml.attributes().value("creator").toString();
                doc.namespaceUri = xml.namespaceUri().toString();
            } else if (name == QLatin1String("metadata")) {
                inMetadata = true;
            } else if (name == QLatin1String("wpt")) {
                doc.waypoints.push_back({});
                // The pointer is taken right after push_back, so no later growth of the vector
                // moves the element it points at before </wpt> clears it.
                wpt = &doc.waypoints.back();
                wpt->lat = xml.attributes().value("lat").toString();
                wpt->lon = xml.attributes().value("lon").toString();
            } else if (name == QLatin1String("name") && inMetadata) {
                doc.title = xml.readElementText();
            } else if (wpt) {
                const QString text = xml.readElementText();
                if (name == QLatin1String("ele")) wpt->ele = text;
                else if (name == QLatin1String("name")) wpt->name = text;
                else if (name == QLatin1String("desc")) wpt->desc = text;
                else if (name == QLatin1String("sym")) wpt->sym = text;
                else if (name == QLatin1String("type")) wpt->type = text;
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("wpt"))
                wpt = nullptr;
            else if (xml.name() == QLatin1String("metadata"))
                inMetadata = false;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return doc;
}

struct KmlPlacemark {
    QString name, description, coordinates;
};

// A <name> before the first <Placemark> is the document's title; other elements before it are
// skipped. After it, <name>, <description> and <coordinates> fill the last placemark.
std::vector<KmlPlacemark> ReadKml(const QByteArray &bytes, QString *title = nullptr)
{
    std::vector<KmlPlacemark> placemarks;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A kml element in any other namespace fails the test but is still read.
        if (xml.name() == QLatin1String("kml"))
            EXPECT_EQ(xml.namespaceUri(), QLatin1String("http://www.opengis.net/kml/2.2"));
        else if (xml.name() == QLatin1String("Placemark"))
            placemarks.push_back({});
        else if (placemarks.empty() && xml.name() == QLatin1String("name") && title)
            *title = xml.readElementText();  // the Document's
        else if (placemarks.empty())
            continue;
        else if (xml.name() == QLatin1String("name"))
            placemarks.back().name = xml.readElementText();
        else if (xml.name() == QLatin1String("description"))
            placemarks.back().description = xml.readElementText();
        else if (xml.name() == QLatin1String("coordinates"))
            placemarks.back().coordinates = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return placemarks;
}

TEST(GpxExport, FixtureGivesItsWaypointsAndLeavesOutTheOneWithoutAPosition)
{
    ListWriteResult result;
    // The fixture's four rows include one without a position.
    const QByteArray bytes = Written(ListFormat::Gpx, FixtureHeader(), FixtureRows(), &result);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.withoutPosition, 1);

    const GpxDocument doc = ReadGpx(bytes);
    EXPECT_EQ(doc.version, "1.1");
    EXPECT_EQ(doc.creator, "VELK Planner");
    EXPECT_EQ(doc.namespaceUri, "http://www.topografix.com/GPX/1/1");
    EXPECT_EQ(doc.title, "Most points per mile travel");
    const std::vector<ExpectedWaypoint> expected = FixtureWaypoints();
    ASSERT_EQ(doc.waypoints.size(), expected.size());
    // The third waypoint has no altitude, so its <ele> is absent and reads back empty.
    const char *const eles[] = {"1085", "950.5", ""};
    for (size_t i = 0; i < expected.size(); ++i) {
        const XmlWaypoint &w = doc.waypoints[i];
        EXPECT_EQ(w.name, expected[i].name);
        // Coordinates must match the expected values written with 7 decimals.
        EXPECT_EQ(w.lat, QString::number(expected[i].latitude, 'f', 7));
        EXPECT_EQ(w.lon, QString::number(expected[i].longitude, 'f', 7));
        EXPECT_EQ(w.ele, eles[i]);
        EXPECT_EQ(w.desc, expected[i].description);
        EXPECT_EQ(w.sym, "Summit");
        EXPECT_EQ(w.type, "Summit");
    }
}

TEST(KmlExport, FixtureGivesItsPlacemarksAndLeavesOutTheOneWithoutAPosition)
{
    ListWriteResult result;
    const QByteArray bytes = Written(ListFormat::Kml, FixtureHeader(), FixtureRows(), &result);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.withoutPosition, 1);

    QString title;
    const std::vector<KmlPlacemark> placemarks = ReadKml(bytes, &title);
    EXPECT_EQ(title, "Most points per mile travel");
    const std::vector<ExpectedWaypoint> expected = FixtureWaypoints();
    // KML writes longitude before latitude, and leaves the altitude out entirely where there is
    // none.
    const char *const coordinates[] = {"-4.0762829,53.0684781,1085", "-3.0170000,54.5270000,950.5",
                                       "2.0000000,41.6000000"};
    ASSERT_EQ(placemarks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(placemarks[i].name, expected[i].name);
        EXPECT_EQ(placemarks[i].description, expected[i].description);
        EXPECT_EQ(placemarks[i].coordinates, coordinates[i]);
    }
}

// Coordinates: 7 decimals, "." even where the locale writes ",", longitudes
// in -180..180 (180 itself as -180, as GPX asks), and positions that are no
// positions left out.
struct PositionCase {
    // The instance's name.
    const char *name;
    // The position handed to the writer.
    double latitude, longitude;
    // The text expected in the GPX lat and lon attributes, and in the KML coordinates.
    const char *lat, *lon;  // null: left out
};

class PositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, WrittenInRangeWithAPointOrLeftOut)
{
    const PositionCase &c = GetParam();
    // A locale with a decimal comma, to show that coordinates still use ".".
    LocaleGuard guard(German());
    const ListHeader header = RunQueryListHeader(false);
    // Cells in German format; the altitude 12.5 is passed as a number, and comes out as "12.5" in
    // both formats.
    const std::vector<ListedSummit> rows = {Summit({"1", "X/YY-001", "Hill", "1,000", "2", "2,0000000"},
                                                   12.5, LatLon{c.latitude, c.longitude}, header)};
    ListWriteResult result;
    const GpxDocument gpx = ReadGpx(Written(ListFormat::Gpx, header, rows, &result));
    const std::vector<KmlPlacemark> kml = ReadKml(Written(ListFormat::Kml, header, rows));
    // An invalid position drops the summit from both documents and is counted as left out.
    if (!c.lat) {
        EXPECT_TRUE(gpx.waypoints.empty());
        EXPECT_TRUE(kml.empty());
        EXPECT_EQ(result.withoutPosition, 1);
        return;
    }
    ASSERT_EQ(gpx.waypoints.size(), 1u);
    EXPECT_EQ(gpx.waypoints[0].lat, c.lat);
    EXPECT_EQ(gpx.waypoints[0].lon, c.lon);
    EXPECT_EQ(gpx.waypoints[0].ele, "12.5");
    ASSERT_EQ(kml.size(), 1u);
    // In KML the longitude comes first, then the latitude, then the altitude.
    EXPECT_EQ(kml[0].coordinates, QStringLiteral("%1,%2,12.5").arg(c.lon, c.lat));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Positions, PositionTest,
    ::testing::Values(PositionCase{"Snowdon", 53.0684781, -4.0762829, "53.0684781", "-4.0762829"},
                      PositionCase{"SouthEast", -33.86881234, 151.20929876, "-33.8688123", "151.2092988"},
                      PositionCase{"DateLine", 0, 180, "0.0000000", "-180.0000000"},
                      PositionCase{"JustBelowTheDateLine", 0, 179.99999996, "0.0000000", "-180.0000000"},
                      PositionCase{"BeyondTheDateLine", 10, 190, "10.0000000", "-170.0000000"},
                      PositionCase{"WestOfTheDateLine", 10, -180, "10.0000000", "-180.0000000"},
                      PositionCase{"NoNegativeZero", -0.00000001, -0.00000001, "0.0000000", "0.0000000"},
                      PositionCase{"NorthPole", 90, 0, "90.0000000", "0.0000000"},
                      PositionCase{"BeyondThePole", 90.5, 0, nullptr, nullptr},
                      PositionCase{"NaN", kNaN, 0, nullptr, nullptr},
                      PositionCase{"Infinite", 0, kInf, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// What <desc> and <description> say: the name, the points, the distance
// with its unit and a neighbours list's bearing, as the list shows them.
struct DescriptionCase {
    // The instance's name.
    const char *name;
    // The locale the list is shown in.
    QLocale locale;
    // Chooses the neighbours header, the only one with a bearing.
    bool neighbours;
    // Miles rather than kilometres for the distance unit.
    bool miles;
    // The row's cells as the grid shows them.
    QStringList cells;
    QString reference;  // the <name>
    // Expected in both GPX <desc> and KML <description>.
    QString description;
};

class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTest, SaysNamePointsDistanceAndBearing)
{
    const DescriptionCase &c = GetParam();
    LocaleGuard guard(c.locale);
    const ListHeader header = c.neighbours ? NeighboursListHeader(c.miles) : RunQueryListHeader(c.miles);
    // Each row is given a position, so it is written.
    const std::vector<ListedSummit> rows = {Summit(c.cells, std::nullopt, LatLon{50, 8}, header)};

    const GpxDocument gpx = ReadGpx(Written(ListFormat::Gpx, header, rows));
    ASSERT_EQ(gpx.waypoints.size(), 1u);
    EXPECT_EQ(gpx.waypoints[0].name, c.reference);
    EXPECT_EQ(gpx.waypoints[0].desc, c.description);
    const std::vector<KmlPlacemark> kml = ReadKml(Written(ListFormat::Kml, header, rows));
    ASSERT_EQ(kml.size(), 1u);
    EXPECT_EQ(kml[0].name, c.reference);
    EXPECT_EQ(kml[0].description, c.description);
}

// One point is "1 point". German keeps the list's "1,500" and adds a degree sign to the bearing in
// degrees. With no name, the description starts at the points. The control characters \x01 and
// \x07 and the lone surrogate 0xD800 each become one U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, DescriptionTest,
    ::testing::Values(
        DescriptionCase{"RunQueryMiles", English(), false, true,
                        {"1", "G/LD-001", "Scafell Pike", "7.671", "10", "1.3036109"},
                        "G/LD-001", "Scafell Pike, 10 points, 7.671 miles"},
        DescriptionCase{"NeighboursCompass", English(), true, false,
                        {"GW/NW-002", "Crib Goch", "923", "1", "0.621", "NNE"},
                        "GW/NW-002", "Crib Goch, 1 point, 0.621 km, bearing NNE"},
        DescriptionCase{"NeighboursDegreesGerman", German(), true, false,
                        {"DL/AL-001", "Zugspitze", "2962", "10", "1,500", "45,0"},
                        "DL/AL-001", QStringLiteral("Zugspitze, 10 points, 1,500 km, bearing 45,0\u00B0")},
        DescriptionCase{"NoName", English(), false, false,
                        {"3", "G/LD-003", "", "100.000", "1", "0.0100000"},
                        "G/LD-003", "1 point, 100.000 km"},
        // Characters XML cannot hold become U+FFFD; the document stays readable.
        DescriptionCase{"ControlCharacters", English(), false, false,
                        {"4", "G/\x01LD", QString("Bell\x07") + QChar(0xD800) + "end", "1.000", "2", "2.0000000"},
                        QStringLiteral("G/\uFFFDLD"), QStringLiteral("Bell\uFFFD\uFFFDend, 2 points, 1.000 km")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GpxExport, EmptyListGivesADocumentWithoutWaypoints)
{
    ListWriteResult result;
    // Even with no rows, the writer must give a well-formed GPX 1.1 document.
    const GpxDocument doc = ReadGpx(Written(ListFormat::Gpx, RunQueryListHeader(false), {}, &result));
    EXPECT_EQ(doc.version, "1.1");
    EXPECT_TRUE(doc.waypoints.empty());
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(doc.title, "VELK Planner");
}

// ---------------------------------------------------------------------------
// Format names

TEST(ListFormatNames, ByNameAndBySuffix)
{
    // Format names match whatever their case ("TEXT", "Tsv"), and so do suffixes ("ranking.TXT",
    // "Snowdonia.Gpx"). Only the part after the file's last dot counts, so "list.v2.csv" is CSV.
    const struct {
        ListFormat format;
        const char *name, *file;
    } kCases[] = {{ListFormat::Text, "TEXT", "ranking.TXT"},
                  {ListFormat::Csv, "csv", "/home/me/list.v2.csv"},
                  {ListFormat::Tsv, "Tsv", "a.tsv"},
                  {ListFormat::Gpx, "gpx", "walks/Snowdonia.Gpx"},
                  {ListFormat::Kml, "kml", "earth.kml"}};
    for (const auto &c : kCases) {
        EXPECT_EQ(ListFormatFromName(QString::fromLatin1(c.name)), c.format) << c.name;
        EXPECT_EQ(ListFormatFromFileName(QString::fromLatin1(c.file)), c.format) << c.file;
        // Each format's own suffix must lead back to that format.
        EXPECT_EQ(ListFormatFromFileName("x." + ListFormatSuffix(c.format)), c.format);
        EXPECT_TRUE(ListFormatFilter(c.format).contains("*." + ListFormatSuffix(c.format)));
    }
    // No blanks are trimmed and no MIME type is taken; an empty name gives no format.
    for (const char *bad : {"", "xml", "gpx ", "text/csv"})
        EXPECT_FALSE(ListFormatFromName(QString::fromLatin1(bad)).has_value()) << bad;
    // Rejected: no dot ("gpx"), an empty suffix ("list."), another suffix after the real one, a
    // dot only in a folder's name, and an unknown suffix.
    for (const char *bad : {"", "gpx", "list.", "list.gpx.bak", "folder.gpx/list", "list.xml"})
        EXPECT_FALSE(ListFormatFromFileName(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(WithoutPositionText, CountsInWords)
{
    // Nothing is left out, so there is no text to show.
    EXPECT_EQ(WithoutPositionText(0), QString());
    EXPECT_EQ(WithoutPositionText(1), "1 summit without a position was left out.");
    EXPECT_EQ(WithoutPositionText(12), "12 summits without a position were left out.");
}

// ---------------------------------------------------------------------------
// Failing writes

// A device that takes `room` bytes and then refuses, as a full disk does.
class FullDevice : public QIODevice {
public:
    // Opens itself, so it can be handed straight to a writer.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    // Read-only use is not supported: each read fails.
    qint64 readData(char *, qint64) override { return -1; }
    // A write larger than the room left fails as a whole, with none of it taken. With room 100,
    // one 60-byte write passes and the next 60-byte write fails.
    qint64 writeData(const char *, qint64 size) override
    {
        if (size > m_room) {
            setErrorString("No space left on device");
            return -1;
        }
        m_room -= size;
        return size;
    }

private:
    // Bytes still accepted; it only shrinks.
    qint64 m_room;
};

// Repeats the fixture's four rows in order (row 4 copies row 0, row 5 row 1), so 4000 rows hold
// 1000 of each; rows.size() % 4 assumes the fixture has at least four.
std::vector<ListedSummit> ManyRows(int count)
{
    std::vector<ListedSummit> rows = FixtureRows();
    while (int(rows.size()) < count)
        rows.push_back(rows[rows.size() % 4]);
    return rows;
}

class FailingDeviceTest : public ::testing::TestWithParam<ListFormat> {};

TEST_P(FailingDeviceTest, ReportsTheDevicesError)
{
    // Fails at the first write, within the first 100 bytes, and far into the 4000-row list; each
    // must give up with the device's own error text.
    for (const qint64 room : {qint64(0), qint64(100), qint64(150000)}) {
        FullDevice device(room);
        const ListWriteResult result = WriteList(device, GetParam(), FixtureHeader(), ManyRows(4000));
        EXPECT_FALSE(result.ok) << room;
        EXPECT_EQ(result.error, "No space left on device") << room;
    }
}

// Instances are named after each format's suffix.
INSTANTIATE_TEST_SUITE_P(Formats, FailingDeviceTest,
                         ::testing::Values(ListFormat::Text, ListFormat::Csv, ListFormat::Tsv,
                                           ListFormat::Gpx, ListFormat::Kml),
                         [](const auto &info) { return ListFormatSuffix(info.param).toStdString(); });

// Every entry, hidden and system ones too, sorted by name, so a leftover temporary file shows as a
// difference between two listings.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A file that cannot be opened gives an empty array.
QByteArray Contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ExportToFile, ReplacesTheFileWithTheWholeList)
{
    TempWorkDir dir;
    const QString path = dir.file("list.gpx");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the GPX written below, so a write that did not truncate would leave this
        // tail after the list.
        old.write("an older and much longer file that must not show through at its end");
    }
    const ListWriteResult result = ExportListToFile(path, ListFormat::Gpx, FixtureHeader(), FixtureRows());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.withoutPosition, 1);
    // The file holds exactly what the writer gives for the same list, with the old tail gone.
    EXPECT_EQ(Contents(path), Written(ListFormat::Gpx, FixtureHeader(), FixtureRows()));
    // No temporary or backup file is left beside the list.
    EXPECT_EQ(Entries(dir.path()), QStringList{"list.gpx"});
}

// Each way a write can fail leaves nothing behind, keeps an older file and
// gives a message naming the file and the reason.
enum class Failure { MissingFolder, SystemFolder, TargetIsAFolder, FileTooLarge };

// The instance's name.
struct FailureCase {
    // Which way the export is made to fail.
    const char *name;
    Failure failure;
};

class ExportFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Files may grow to `bytes` only, for the life of the object; a write beyond
// fails with "File too large" instead of stopping the process.
class FileSizeLimit {
public:
    // Only the soft limit changes; ignoring SIGXFSZ turns an oversized write into a failing call
    // rather than a signal that ends the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the old limit, then the old handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    // The limits as they were before, restored on destruction.
    rlimit m_saved{};
    // The SIGXFSZ handler as it was before, restored on destruction.
    void (*m_handler)(int) = nullptr;
};

TEST_P(ExportFailureTest, LeavesNothingAndSaysWhy)
{
    const FailureCase &c = GetParam();
    TempWorkDir dir;
    QString folder = dir.path();
    QString path = dir.file("list.gpx");
    QByteArray before;
    switch (c.failure) {
    case Failure::MissingFolder:
        path = dir.file("no such folder/list.gpx");
        break;
    case Failure::SystemFolder:  // not writable, not even by root
        folder = QStringLiteral("/proc");
        path = QStringLiteral("/proc/velk-export-test.gpx");
        break;
    case Failure::TargetIsAFolder:
        // A folder takes the file's name, so the export cannot create or replace a file there.
        ASSERT_TRUE(QDir(folder).mkdir("list.gpx"));
        break;
    // An existing file that the failed export must leave as it was.
    case Failure::FileTooLarge: {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        before = "the list exported yesterday";
        old.write(before);
        break;
    }
    }
    // The listing taken before the export, to show that the export adds and removes nothing.
    const QStringList entriesBefore = Entries(folder);

    ListWriteResult result;
    {
        // The limit lives only for the export; the braces lift it before the checks read files.
        std::optional<FileSizeLimit> limit;
        if (c.failure == Failure::FileTooLarge)
            limit.emplace(4096);
        // 200 rows of GPX must go past the 4096-byte limit for this case to fail.
        result = ExportListToFile(path, ListFormat::Gpx, FixtureHeader(), ManyRows(200));
    }

    EXPECT_FALSE(result.ok);
    const QString prefix = "Cannot write '" + path + "': ";
    EXPECT_TRUE(result.error.startsWith(prefix)) << result.error.toStdString();
    // A reason of more than three characters must follow the file's name.
    EXPECT_GT(result.error.size(), prefix.size() + 3) << result.error.toStdString();
    // Other entries in /proc come and go on their own, so the only check there is that the file
    // was not made.
    if (c.failure == Failure::SystemFolder) {  // /proc changes on its own
        EXPECT_FALSE(QFileInfo::exists(path));
    } else {
        EXPECT_EQ(Entries(folder), entriesBefore);
    }
    if (c.failure == Failure::TargetIsAFolder) {
        // The folder in the file's place is still there.
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    if (c.failure == Failure::FileTooLarge) {
        // The old file keeps its contents, byte for byte.
        EXPECT_EQ(Contents(path), before);
        EXPECT_TRUE(result.error.contains("too large", Qt::CaseInsensitive)) << result.error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, ExportFailureTest,
                         ::testing::Values(FailureCase{"MissingFolder", Failure::MissingFolder},
                                           FailureCase{"SystemFolder", Failure::SystemFolder},
                                           FailureCase{"TargetIsAFolder", Failure::TargetIsAFolder},
                                           FailureCase{"FileTooLarge", Failure::FileTooLarge}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
