// SPDX-License-Identifier: GPL-3.0-or-later
// Run Query and the neighbours on summits with a WGS84 position (the
// LATITUDE and LONGITUDE columns of a newer database) and from a home given
// as a locator or a latitude and longitude: the geodesic where either end is
// off the grid, the grid rule where both are on it, the conversion of a
// grid-only summit, and what stays "not listed".
#include "core/geo/earth.h"
#include "core/geo/home.h"
#include "core/lists/neighbours.h"
#include "core/lists/runquery.h"
#include "core/measure/geodesicprefetch.h"
#include "core/store/statement.h"
#include "support/planner_fixture.h"

#include <QCheckBox>

#include <cmath>
#include <vector>

using namespace velk;
using namespace velk::test;

namespace {

// A new database has the position columns; these make it one made before
// them, and then add them back without the range checks a new database
// has, as a database made by another tool may hold anything.
const QStringList kOlderSchema = {
    QStringLiteral("ALTER TABLE SUMMITS DROP COLUMN LATITUDE"),
    QStringLiteral("ALTER TABLE SUMMITS DROP COLUMN LONGITUDE"),
};
const QStringList kAddPositionColumns = {
    QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN LATITUDE REAL"),
    QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN LONGITUDE REAL"),
};
const QStringList kPositionColumns = kOlderSchema + kAddPositionColumns;

QString PositionRow(const QString &reference, double latitude, double longitude)
{
    return QStringLiteral("UPDATE SUMMITS SET LATITUDE = %1, LONGITUDE = %2 WHERE REFERENCE = '%3'")
        .arg(latitude, 0, 'g', 17)
        .arg(longitude, 0, 'g', 17)
        .arg(reference);
}

struct ListedRow {
    QStringList cells;
    MeasuredSummit measured;
};

class PositionsTest : public PlannerTest {
protected:
    QueryOptions Options(const QString &home) const
    {
        QueryOptions options;
        options.home = ParseHome(home).home;
        options.activationDate = QDate(2023, 6, 10);
        options.includeActivated = true;
        return options;
    }

    std::vector<ListedRow> Run(const QueryOptions &options, QueryResult *result = nullptr)
    {
        std::vector<ListedRow> rows;
        const QueryResult r = RunQuery(*form->database(), options, NoProgress(),
                                       [&](const Utf8Row &row, const MeasuredSummit &m) {
                                           ListedRow listed;
                                           for (const std::string_view cell : row)
                                               listed.cells << QString::fromUtf8(
                                                   cell.data(), qsizetype(cell.size()));
                                           listed.measured = m;
                                           rows.push_back(listed);
                                       });
        if (result)
            *result = r;
        return rows;
    }

    static const ListedRow *Find(const std::vector<ListedRow> &rows, const QString &reference)
    {
        for (const ListedRow &row : rows)
            if (row.cells.at(1) == reference)
                return &row;
        return nullptr;
    }
};

// Summits around latitude 0, longitude 0, where the geodesic has known
// lengths: one degree of the equator is 111.319491 km, one degree of the
// meridian from the equator 110.574389 km, the equator to the pole
// 10001.965729 km.
QStringList EquatorSummits()
{
    QStringList rows = {AssociationRow("E", "Equator")};
    struct S {
        const char *reference;
        double latitude, longitude;
    };
    const S summits[] = {{"E/EQ-001", 0, 1},  {"E/EQ-002", 1, 0},  {"E/EQ-003", 0, -1},
                         {"E/EQ-004", -1, 0}, {"E/EQ-005", 90, 0}, {"E/EQ-006", 0, 0}};
    for (const S &s : summits)
        rows << SummitRow(s.reference, "Summit", 100, QString(), 4, "E");
    rows << kPositionColumns;
    for (const S &s : summits)
        rows << PositionRow(s.reference, s.latitude, s.longitude);
    return rows;
}

} // namespace

TEST_F(PositionsTest, GeodesicFromALatitudeAndLongitudeHome)
{
    Load(EquatorSummits());
    struct Case {
        const char *reference;
        const char *distance;  // km
        double bearing;
        const char *ratio;
    };
    const Case cases[] = {
        {"E/EQ-001", "111.319", 90, "0.0359326"},
        {"E/EQ-002", "110.574", 0, "0.0361747"},
        {"E/EQ-003", "111.319", 270, "0.0359326"},
        {"E/EQ-004", "110.574", 180, "0.0361747"},
        {"E/EQ-005", "10001.966", 0, "0.0003999"},
        {"E/EQ-006", "0.000", 0, "∞"},
    };
    const std::vector<ListedRow> rows = Run(Options(QStringLiteral("0, 0")));
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const Case &c : cases) {
        const ListedRow *row = Find(rows, c.reference);
        ASSERT_NE(row, nullptr) << c.reference;
        EXPECT_EQ(row->cells.at(3), c.distance) << c.reference;
        EXPECT_EQ(row->cells.at(5), c.ratio) << c.reference;
        EXPECT_NEAR(row->measured.bearing, c.bearing, 1e-9) << c.reference;
        EXPECT_GE(row->measured.bearing, 0);
        EXPECT_LT(row->measured.bearing, 360);
        EXPECT_TRUE(row->measured.place.hasPosition) << c.reference;
    }
}

TEST_F(PositionsTest, LimitKeepsWhatTheGeodesicKeeps)
{
    // 110.575 km keeps one degree of meridian (110.574 km) and drops one
    // degree of equator (111.319 km): a bound on the latitude difference
    // that were too large would drop the first.
    Load(EquatorSummits());
    struct Case {
        bool miles;
        double limit;
        QStringList listed;
    };
    const Case cases[] = {
        {false, 110.575, {"E/EQ-002", "E/EQ-004", "E/EQ-006"}},
        {false, 111.32, {"E/EQ-001", "E/EQ-002", "E/EQ-003", "E/EQ-004", "E/EQ-006"}},
        {false, 10001.966, {"E/EQ-001", "E/EQ-002", "E/EQ-003", "E/EQ-004", "E/EQ-005", "E/EQ-006"}},
        {true, 68.71, {"E/EQ-002", "E/EQ-004", "E/EQ-006"}},  // 110.574 km is 68.7096 miles
        {false, 0, {"E/EQ-006"}},
    };
    for (const Case &c : cases) {
        QueryOptions options = Options(QStringLiteral("0, 0"));
        options.miles = c.miles;
        options.limitOn = true;
        options.limit = c.limit;
        QStringList listed;
        for (const ListedRow &row : Run(options))
            listed << row.cells.at(1);
        listed.sort();
        EXPECT_EQ(listed, c.listed) << c.limit;
    }
}

TEST_F(PositionsTest, LocatorHomeThroughTheMainWindow)
{
    Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("JJ00aa"));
    Load(EquatorSummits());  // a valid locator: no dialog at start-up
    EXPECT_EQ(form->home().text, "JJ00aa");
    IncludeActivated(*form)->setChecked(true);
    form->runQuery();
    // The centre of JJ00aa lies 1/48 degree north and 1/24 degree east of
    // latitude 0, longitude 0.
    const QStringList expected = {"5.179", "106.706", "108.370", "112.973", "115.981",
                                  "9999.662"};
    QStringList distances = Column(3);
    std::sort(distances.begin(), distances.end(),
              [](const QString &a, const QString &b) { return a.toDouble() < b.toDouble(); });
    EXPECT_EQ(distances, expected);
    EXPECT_EQ(Row(1).at(1), "E/EQ-006");  // the nearest, best ratio
}

TEST_F(PositionsTest, GridOnlySummitsAreConvertedForAnOffGridHome)
{
    // Ordnance Survey's test points as latitude and longitude homes, each
    // measured to a summit known only by the 100 m square it lies in: the
    // square's centre is 45.9 m and 49.5 m away on the grid; the conversion
    // is good to a few metres.
    struct Case {
        const char *home;
        const char *location;
        double km;
    };
    const Case cases[] = {
        {"51.4893656495, -0.1199255718", "TQ306783", 0.0459},
        {"52.9621910941, -1.19747655922", "SK540408", 0.0495},
    };
    for (const Case &c : cases) {
        Load({AssociationRow("G", "England"), SummitRow("G/LD-001", "Square", 100, c.location, 1, "G")});
        const std::vector<ListedRow> rows = Run(Options(c.home));
        ASSERT_EQ(rows.size(), 1u) << c.home;
        EXPECT_NEAR(rows[0].measured.distance, c.km, 0.004) << c.home;
        EXPECT_FALSE(rows[0].measured.place.hasPosition);
        form.reset();
        QFile::remove(QStringLiteral("velk.mdb"));
    }
}

TEST_F(PositionsTest, GridHomeKeepsTheGridRuleAndMeasuresPositionsByTheGeodesic)
{
    // G/BO-001 has a grid reference and a position far away: grid to grid,
    // the position plays no part. G/PO-001 has only a position, the centre
    // of the home's own square: nothing away.
    LatLon homeCentre;
    ASSERT_TRUE(GridReferenceToWgs84(QStringLiteral("SK100400"), homeCentre));
    Load(QStringList{AssociationRow("G", "England"),
                     SummitRow("G/BO-001", "Both", 100, "SK100410", 2, "G"),
                     SummitRow("G/PO-001", "Position", 100, QString(), 2, "G"),
                     SummitRow("G/PO-002", "Beside", 100, QString(), 2, "G")}
         + kPositionColumns
         + QStringList{PositionRow("G/BO-001", -40, 170),
                       PositionRow("G/PO-001", homeCentre.latitude, homeCentre.longitude),
                       PositionRow("G/PO-002", homeCentre.latitude + 1, homeCentre.longitude)});
    const std::vector<ListedRow> rows = Run(Options(QStringLiteral("SK100400")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Find(rows, "G/BO-001")->cells.at(3), "1.000");
    EXPECT_EQ(Find(rows, "G/BO-001")->measured.bearing, 0.0);
    EXPECT_EQ(Find(rows, "G/PO-001")->cells.at(3), "0.000");
    EXPECT_EQ(Find(rows, "G/PO-001")->cells.at(5), "∞");
    // One degree of latitude northward at 53 degrees N: 111.2 km.
    EXPECT_NEAR(Find(rows, "G/PO-002")->measured.distance, 111.25, 0.05);
    EXPECT_NEAR(Find(rows, "G/PO-002")->measured.bearing, 0, 1e-6);
}

TEST_F(PositionsTest, SummitsWithoutGridReferenceOrPositionStayNotListed)
{
    Load(QStringList{AssociationRow("E", "Equator"),
                     SummitRow("E/EQ-001", "Position", 100, QString(), 2, "E"),
                     SummitRow("E/EQ-002", "Short grid, position", 100, "SK1004", 2, "E"),
                     SummitRow("E/EQ-003", "Nothing", 100, QString(), 2, "E"),
                     SummitRow("E/EQ-004", "Latitude only", 100, QString(), 2, "E"),
                     SummitRow("E/EQ-005", "Out of range", 100, QString(), 2, "E"),
                     SummitRow("E/EQ-006", "Text position", 100, QString(), 2, "E")}
         + kPositionColumns
         + QStringList{PositionRow("E/EQ-001", 0, 1), PositionRow("E/EQ-002", 1, 0),
                       "UPDATE SUMMITS SET LATITUDE = 1 WHERE REFERENCE = 'E/EQ-004'",
                       PositionRow("E/EQ-005", 95, 0),
                       "UPDATE SUMMITS SET LATITUDE = 'north', LONGITUDE = 'east' WHERE "
                       "REFERENCE = 'E/EQ-006'"});
    QueryResult result;
    QStringList listed;
    for (const ListedRow &row : Run(Options(QStringLiteral("0, 0")), &result))
        listed << row.cells.at(1);
    EXPECT_EQ(listed, (QStringList{"E/EQ-001", "E/EQ-002"}));
    EXPECT_EQ(result.notMeasured, 4);
}

TEST_F(PositionsTest, EmptyPositionColumnsChangeNothing)
{
    // The same grid list before and after the columns are added (and left
    // empty): the same rows, the same texts, the same count not listed.
    const QStringList grid = {
        AssociationRow("G", "England", "2000-12-01", "2001-03-15", 600),
        SummitRow("G/SP-001", "Alpha", 700, "SK100410", 3, "G"),
        SummitRow("G/SP-002", "Beta", 300, "SK123456", 1, "G"),
        SummitRow("G/SP-003", "Gamma", 300, "NY200100", 7, "G"),
        SummitRow("G/SP-004", "Short", 300, "SK1004", 2, "G"),
        SummitRow("G/SP-005", "None", 300, QString(), 2, "G"),
    };
    Load(kOlderSchema + grid);
    QueryOptions options = Options(QStringLiteral("SK100400"));
    options.activationDate = QDate(2023, 12, 20);
    std::vector<QStringList> before[2], after[2];
    QueryResult beforeResult[2], afterResult[2];
    for (std::vector<QStringList> *rows : {before, after}) {
        QueryResult *results = rows == before ? beforeResult : afterResult;
        for (const int miles : {0, 1}) {
            options.miles = miles == 1;
            for (const ListedRow &row : Run(options, &results[miles]))
                rows[miles].push_back(row.cells);
        }
        if (rows == before)
            for (const QString &sql : kAddPositionColumns)
                form->database()->Execute(sql);
    }
    for (const int miles : {0, 1}) {
        ASSERT_EQ(before[miles].size(), 3u);
        EXPECT_EQ(before[miles], after[miles]);
        EXPECT_EQ(beforeResult[miles].notMeasured, 2);
        EXPECT_EQ(afterResult[miles].notMeasured, 2);
    }
}

TEST_F(PositionsTest, NeighboursOfASummitKnownOnlyByItsPosition)
{
    Load(EquatorSummits()
         + QStringList{SummitRow("E/EQ-007", "Twin", 100, QString(), 3, "E"),
                       PositionRow("E/EQ-007", 0, 0),
                       SummitRow("E/EQ-008", "Grid", 100, "SK100400", 3, "E"),
                       SummitRow("E/EQ-009", "Nowhere", 100, QString(), 3, "E")});
    QueryOptions options = Options(QString());
    BearingMode degrees;
    std::vector<ListedRow> rows;
    const NeighboursResult result = ComputeNeighbours(
        *form->database(), {"E", "EQ", "006"}, options, degrees, NoProgress(),
        [&](const Utf8Row &row, const MeasuredSummit &m) {
            ListedRow listed;
            for (const std::string_view cell : row)
                listed.cells << QString::fromUtf8(cell.data(), qsizetype(cell.size()));
            listed.measured = m;
            rows.push_back(listed);
        });
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.location, "0, 0");
    EXPECT_EQ(result.notMeasured, 1);  // E/EQ-009
    struct Case {
        const char *reference;
        const char *distance;
        const char *bearing;
    };
    // The twin at the same position is left out with the summit itself.
    const Case cases[] = {{"E/EQ-001", "111.319", "90.0"},   {"E/EQ-002", "110.574", "0.0"},
                          {"E/EQ-003", "111.319", "270.0"},  {"E/EQ-004", "110.574", "180.0"},
                          {"E/EQ-005", "10001.966", "0.0"}};
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (const Case &c : cases) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const ListedRow &r) {
            return r.cells.at(0) == c.reference;
        });
        ASSERT_NE(it, rows.end()) << c.reference;
        EXPECT_EQ(it->cells.at(4), c.distance) << c.reference;
        EXPECT_EQ(it->cells.at(5), c.bearing) << c.reference;
    }
    // The grid-only summit in the Peak District, converted: some 5,900 km
    // to the north and a little west.
    const auto grid = std::find_if(rows.begin(), rows.end(),
                                   [](const ListedRow &r) { return r.cells.at(0) == "E/EQ-008"; });
    ASSERT_NE(grid, rows.end());
    EXPECT_NEAR(grid->measured.distance, 5900, 100);
    EXPECT_GT(grid->measured.bearing, 350);
}

TEST_F(PositionsTest, NeighboursOfAGridSummitMeasureOffGridOnesByTheGeodesic)
{
    LatLon centre;
    ASSERT_TRUE(GridReferenceToWgs84(QStringLiteral("SK100400"), centre));
    Load(QStringList{AssociationRow("G", "England"),
                     SummitRow("G/SP-001", "Centre", 500, "SK100400", 4, "G"),
                     SummitRow("G/SP-002", "North", 300, "SK100410", 1, "G"),
                     SummitRow("G/SP-003", "No grid", 300, QString(), 1, "G")}
         + kPositionColumns
         + QStringList{PositionRow("G/SP-001", centre.latitude, centre.longitude),
                       PositionRow("G/SP-002", 0, 0),  // ignored: grid to grid
                       PositionRow("G/SP-003", centre.latitude, centre.longitude + 0.01)});
    BearingMode degrees;
    QStringList rows;
    const NeighboursResult result =
        ComputeNeighbours(*form->database(), {"G", "SP", "001"}, Options(QString()), degrees, NoProgress(),
                          [&](const Utf8Row &row) {
                              rows << QString::fromUtf8(row[0].data(), qsizetype(row[0].size()))
                                          + QLatin1Char(' ')
                                          + QString::fromUtf8(row[4].data(), qsizetype(row[4].size()))
                                          + QLatin1Char(' ')
                                          + QString::fromUtf8(row[5].data(), qsizetype(row[5].size()));
                          });
    EXPECT_EQ(result.location, "SK100400");
    // 0.01 degree of longitude at 53.0 N is 0.67 km, due east.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), "G/SP-002 1.000 0.0");
    EXPECT_TRUE(rows.at(1).startsWith("G/SP-003 0.67")) << rows.at(1);
    EXPECT_TRUE(rows.at(1).endsWith(" 90.0")) << rows.at(1);
}

TEST_F(PositionsTest, AFirstRunSharedBetweenTwoThreadsListsWhatOneThreadWould)
{
    // Long enough for the first run from a new home to solve geodesics on a
    // second thread: every distance must still be the geodesic of its own
    // row, whichever thread solved it, and the second run (from the memo)
    // must list the same rows in the same order. Some rows have no position
    // or only a grid reference, so that a row out of step would show.
    Load(QStringList{AssociationRow("W", "World")} + kPositionColumns
         + QStringList{QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
             "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION, "
             "LATITUDE, LONGITUDE) SELECT 'W/AA-' || i, 'Summit ' || i, 100, "
             "CASE WHEN i % 97 = 0 THEN 'SK100400' END, 1 + i % 10, 'W', "
             "CASE WHEN i % 89 <> 0 THEN -60 + (i * 7919 % 12000) / 100.0 END, "
             "CASE WHEN i % 89 <> 0 THEN -180 + (i * 104729 % 36000) / 100.0 END FROM n")});
    const QString home = QStringLiteral("-12.5, 130.25");
    const LatLon homePosition{-12.5, 130.25};
    LatLon gridSquare;
    ASSERT_TRUE(GridReferenceToWgs84(QStringLiteral("SK100400"), gridSquare));

    QueryResult first, second;
    const std::vector<ListedRow> firstRows = Run(Options(home), &first);
    const std::vector<ListedRow> secondRows = Run(Options(home), &second);
    // Rows without a position or a grid reference: i = 89, 178, ... but not
    // the multiples of 97 (i = 0 is on the grid).
    EXPECT_EQ(first.notMeasured, 67);
    EXPECT_EQ(second.notMeasured, first.notMeasured);
    ASSERT_EQ(firstRows.size(), 6000u - 67u);
    ASSERT_EQ(secondRows.size(), firstRows.size());
    int wrong = 0;
    for (size_t i = 0; i < firstRows.size(); ++i) {
        const ListedRow &row = firstRows[i];
        EXPECT_EQ(row.cells, secondRows[i].cells);
        const LatLon to = row.measured.place.hasPosition ? row.measured.place.position : gridSquare;
        const QString expected = FormatFixed(GeodesicInverse(homePosition, to).km, 3);
        if (row.cells.at(3) != expected && ++wrong <= 5)
            ADD_FAILURE() << row.cells.at(1).toStdString() << ": " << row.cells.at(3).toStdString()
                          << " where the geodesic is " << expected.toStdString();
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PositionsTest, SeveralThreadsAheadOfTheScanGiveEachRowItsOwnGeodesic)
{
    // Three threads claim blocks beside a scan that measures the blocks
    // they have not taken: whatever each thread took must be the geodesic
    // of that very row, bit for bit, and no block may be handed over while
    // a thread is still writing it.
    Load(QStringList{AssociationRow("W", "World")} + kPositionColumns
         + QStringList{QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
             "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, POINTS, ASSOCIATION, LATITUDE, "
             "LONGITUDE) SELECT 'W/AA-' || i, 'Summit ' || i, 100, 1, 'W', "
             "CASE WHEN i % 89 <> 0 THEN -60 + (i * 7919 % 12000) / 100.0 END, "
             "-180 + (i * 104729 % 36000) / 100.0 FROM n")});
    std::vector<std::pair<bool, LatLon>> rows;
    Statement positions(*form->database(), kSummitStatementWithPositions);
    while (positions.step()) {
        const auto latitude = positions.number(SummitColumn::kLatitude);
        const auto longitude = positions.number(SummitColumn::kLongitude);
        rows.push_back(
            {latitude && longitude, LatLon{latitude.value_or(0), longitude.value_or(0)}});
    }
    ASSERT_EQ(rows.size(), 6000u);

    Place origin;
    origin.hasPosition = true;
    origin.position = LatLon{-12.5, 130.25};
    GeodesicPrefetch prefetch(sqlite3_db_filename(form->database()->handle(), "main"),
                              origin.position, origin, int(rows.size()), 0, 3);
    int wrong = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].first)
            continue;
        const DistanceBearing expected = GeodesicInverse(origin.position, rows[i].second);
        DistanceBearing taken;
        if (prefetch.take(int(i), rows[i].second, taken)
            && (taken.km != expected.km || taken.bearing != expected.bearing) && ++wrong <= 5)
            ADD_FAILURE() << "row " << i << ": " << taken.km << " km where the geodesic is "
                          << expected.km << " km";
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PositionsTest, AGridHomeSharesTheFirstRunFromTheFirstSummitOffTheGrid)
{
    // A grid home over a long list whose first 1,700 summits are on the grid
    // (no geodesic: no second thread yet) and whose others have only a
    // position: the second thread joins at the first of those, part way
    // through a block, and every distance must still be its own row's.
    Load(QStringList{AssociationRow("W", "World")} + kPositionColumns
         + QStringList{QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
             "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION, "
             "LATITUDE, LONGITUDE) SELECT 'W/AA-' || i, 'Summit ' || i, 100, "
             "CASE WHEN i < 1700 THEN 'SK100410' END, 1 + i % 10, 'W', "
             "CASE WHEN i >= 1700 AND i % 89 <> 0 THEN -60 + (i * 7919 % 12000) / 100.0 END, "
             "CASE WHEN i >= 1700 AND i % 89 <> 0 THEN -180 + (i * 104729 % 36000) / 100.0 END "
             "FROM n")});
    LatLon homeCentre;
    ASSERT_TRUE(GridReferenceToWgs84(QStringLiteral("SK100400"), homeCentre));

    QueryResult first, second;
    const std::vector<ListedRow> firstRows = Run(Options(QStringLiteral("SK100400")), &first);
    const std::vector<ListedRow> secondRows = Run(Options(QStringLiteral("SK100400")), &second);
    // No position: the multiples of 89 from 1,780 to 5,963.
    EXPECT_EQ(first.notMeasured, 48);
    EXPECT_EQ(second.notMeasured, first.notMeasured);
    ASSERT_EQ(firstRows.size(), 6000u - 48u);
    ASSERT_EQ(secondRows.size(), firstRows.size());
    int wrong = 0;
    for (size_t i = 0; i < firstRows.size(); ++i) {
        const ListedRow &row = firstRows[i];
        EXPECT_EQ(row.cells, secondRows[i].cells);
        const QString expected =
            row.measured.place.onGrid
                ? QStringLiteral("1.000")
                : FormatFixed(GeodesicInverse(homeCentre, row.measured.place.position).km, 3);
        if (row.cells.at(3) != expected && ++wrong <= 5)
            ADD_FAILURE() << row.cells.at(1).toStdString() << ": " << row.cells.at(3).toStdString()
                          << " where " << expected.toStdString() << " is due";
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PositionsTest, PositionsWrittenSinceTheLastRunAreMeasuredByTheNext)
{
    // A run over a list whose positions are all empty may let the next run
    // skip them; whatever way a position arrives in the meantime, the next
    // run must measure the summit by it.
    struct Case {
        const char *how;
        QStringList statements;
        bool anotherConnection;
    };
    const QString update = PositionRow(QStringLiteral("G/SP-003"), 52.5, -1.25);
    const Case cases[] = {
        {"a row written through the same connection", {update}, false},
        {"a row written by another connection", {update}, true},
        {"columns made again with a position as their default",
         kOlderSchema
             + QStringList{
                 QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN LATITUDE REAL DEFAULT 52.5"),
                 QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN LONGITUDE REAL DEFAULT -1.25")},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QFile::remove(QStringLiteral("velk.mdb"));
        Load(QStringList{AssociationRow("G", "England"),
                         SummitRow("G/SP-001", "Alpha", 700, "SK100410", 3, "G"),
                         SummitRow("G/SP-002", "Beta", 300, "SK100420", 1, "G"),
                         SummitRow("G/SP-003", "Gamma", 300, QString(), 2, "G")});
        const QueryOptions options = Options(QStringLiteral("SK100400"));
        QueryResult before, after;
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(Run(options, &before).size(), 2u);
        EXPECT_EQ(before.notMeasured, 1);

        if (c.anotherConnection) {
            const auto other = Database::OpenDatabase(QStringLiteral("velk.mdb"));
            for (const QString &sql : c.statements)
                other->Execute(sql);
        } else {
            for (const QString &sql : c.statements)
                form->database()->Execute(sql);
        }
        const std::vector<ListedRow> rows = Run(options, &after);
        EXPECT_EQ(after.notMeasured, 0);
        const ListedRow *gamma = Find(rows, QStringLiteral("G/SP-003"));
        ASSERT_NE(gamma, nullptr);
        EXPECT_TRUE(gamma->measured.place.hasPosition);
        EXPECT_EQ(gamma->measured.place.position.latitude, 52.5);
        EXPECT_EQ(gamma->measured.place.position.longitude, -1.25);
        form.reset();
    }
}
