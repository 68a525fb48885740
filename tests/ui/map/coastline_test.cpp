// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the binned shoreline files, and drawing them on the plane.
#include "map_fixture.h"

#include "ui/map/coastline.h"

#include <netcdf.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using velk::GeoLines;
using velk::LatLon;
using velk::ShorelineFile;

// A binned file of 90-degree bins (4 across, 2 down), written as the real
// files are laid out:
//   bin 0 (north, 0..90 E): a closed sea shore, a lake, and a piece of the
//     Antarctic grounding line (which must be left out);
//   bin 3 (north, 270..360 E = 90..0 W): an open shore of two points;
//   bin 5 (south, 90..180 E): nothing.
struct Segment
{
    int bin;
    int level;
    std::vector<std::pair<int, int>> points; // raw 0..65535 fractions (lon, lat)
};

const std::vector<Segment> kSegments = {
    {0, 1, {{0, 0}, {65535, 0}, {65535, 32768}, {0, 0}}},
    {0, 2, {{100, 200}, {300, 400}, {100, 200}}},
    {0, 6, {{5, 5}, {6, 6}}},
    {3, 1, {{65535, 65535}, {32768, 0}}},
};

bool WriteFixture(const QString &path)
{
    int nc = -1;
    if (nc_create(QFile::encodeName(path).constData(), NC_CLOBBER, &nc) != NC_NOERR)
        return false;
    int scalar, binsDim, segmentsDim, pointsDim;
    nc_def_dim(nc, "Dimension_of_scalar", 1, &scalar);
    nc_def_dim(nc, "Dimension_of_bin_arrays", 8, &binsDim);
    nc_def_dim(nc, "Dimension_of_segment_arrays", kSegments.size(), &segmentsDim);
    std::size_t pointCount = 0;
    for (const Segment &s : kSegments)
        pointCount += s.points.size();
    nc_def_dim(nc, "Dimension_of_point_arrays", pointCount, &pointsDim);
    auto define = [nc](const char *name, nc_type type, int dim) {
        int var = -1;
        nc_def_var(nc, name, type, 1, &dim, &var);
        return var;
    };
    const int minutes = define("Bin_size_in_minutes", NC_INT, scalar);
    const int across = define("N_bins_in_360_longitude_range", NC_INT, scalar);
    const int down = define("N_bins_in_180_degree_latitude_range", NC_INT, scalar);
    const int firstSegment = define("Id_of_first_segment_in_a_bin", NC_INT, binsDim);
    const int segmentCount = define("N_segments_in_a_bin", NC_SHORT, binsDim);
    const int info = define("Embedded_npts_levels_exit_entry_for_a_segment", NC_INT, segmentsDim);
    const int firstPoint = define("Id_of_first_point_in_a_segment", NC_INT, segmentsDim);
    const int lon = define("Relative_longitude_from_SW_corner_of_bin", NC_SHORT, pointsDim);
    const int lat = define("Relative_latitude_from_SW_corner_of_bin", NC_SHORT, pointsDim);
    nc_enddef(nc);

    const int five400 = 5400, four = 4, two = 2;
    nc_put_var_int(nc, minutes, &five400);
    nc_put_var_int(nc, across, &four);
    nc_put_var_int(nc, down, &two);
    std::vector<int> first(8, 0), infos, firsts;
    std::vector<short> counts(8, 0), lons, lats;
    for (std::size_t s = 0; s < kSegments.size(); ++s) {
        const Segment &seg = kSegments[s];
        if (counts[std::size_t(seg.bin)]++ == 0)
            first[std::size_t(seg.bin)] = int(s);
        firsts.push_back(int(lons.size()));
        const int closed = seg.points.front() == seg.points.back() ? 4 : 0;
        infos.push_back(int(seg.points.size()) << 9 | seg.level << 6 | closed << 3 | closed);
        for (const auto &p : seg.points) {
            lons.push_back(short(p.first));
            lats.push_back(short(p.second));
        }
    }
    nc_put_var_int(nc, firstSegment, first.data());
    nc_put_var_short(nc, segmentCount, counts.data());
    nc_put_var_int(nc, info, infos.data());
    nc_put_var_int(nc, firstPoint, firsts.data());
    nc_put_var_short(nc, lon, lons.data());
    nc_put_var_short(nc, lat, lats.data());
    return nc_close(nc) == NC_NOERR;
}

class ShorelineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("binned_GSHHS_l.nc"));
        ASSERT_TRUE(WriteFixture(path));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(ShorelineFixture, ReadsBinsAsPositions)
{
    ShorelineFile file(path);
    ASSERT_TRUE(file.ok()) << file.error().toStdString();
    EXPECT_EQ(file.binDegrees(), 90);
    EXPECT_EQ(file.columns(), 4);
    EXPECT_EQ(file.rows(), 2);
    EXPECT_EQ(file.binSouthWest(0).latitude, 0);
    EXPECT_EQ(file.binSouthWest(0).longitude, 0);
    EXPECT_EQ(file.binSouthWest(3).longitude, -90);
    EXPECT_EQ(file.binSouthWest(5).latitude, -90);

    const double step = 90 / 65535.0;
    GeoLines lines;
    ASSERT_TRUE(file.readBin(0, lines));
    // The shore and the lake; the grounding line left out.
    ASSERT_EQ(lines.lineCount(), 2u);
    ASSERT_EQ(lines.starts, (std::vector<std::uint32_t>{0, 4, 7}));
    EXPECT_DOUBLE_EQ(lines.points[1].longitude, 90);
    EXPECT_DOUBLE_EQ(lines.points[2].latitude, 32768 * step);
    EXPECT_DOUBLE_EQ(lines.points[5].longitude, 300 * step);
    EXPECT_DOUBLE_EQ(lines.points[5].latitude, 400 * step);

    // Raw values past 32767 are read unsigned; west of Greenwich the
    // longitudes come out negative.
    GeoLines west;
    ASSERT_TRUE(file.readBin(3, west));
    ASSERT_EQ(west.lineCount(), 1u);
    EXPECT_DOUBLE_EQ(west.points[0].longitude, 0);
    EXPECT_DOUBLE_EQ(west.points[0].latitude, 90);
    EXPECT_DOUBLE_EQ(west.points[1].longitude, -90 + 32768 * step);

    GeoLines none;
    EXPECT_TRUE(file.readBin(5, none));
    EXPECT_EQ(none.lineCount(), 0u);
    EXPECT_FALSE(file.readBin(8, none));
    EXPECT_FALSE(file.readBin(-1, none));
}

TEST(ShorelineFile, SaysWhyItCannotBeRead)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.nc"));
    ShorelineFile absent(missing);
    EXPECT_FALSE(absent.ok());
    EXPECT_TRUE(absent.error().contains(missing));

    const QString text = dir.filePath(QStringLiteral("text.nc"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a netCDF file\n");
    file.close();
    ShorelineFile bad(text);
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error().isEmpty());
    GeoLines lines;
    EXPECT_FALSE(bad.readBin(0, lines));
}

// The lines land where the projection puts their positions.
TEST_F(ShorelineFixture, DrawsOnThePlane)
{
    // Home on the fixture's open shore in bin 3, at its second point.
    const double step = 90 / 65535.0;
    const LatLon shorePoint{0, -90 + 32768 * step};
    const velk::MapProjection projection(
        velk::test::LatLonHome(shorePoint.latitude, shorePoint.longitude));
    velk::Coastline coast(projection, dir.path());
    ASSERT_TRUE(coast.available());

    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    velk::MapView view;
    view.centre = {0, 0};
    view.metresPerPixel = 50000;
    view.size = QSizeF(200, 200);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 3));
        coast.draw(painter, view);
    }
    EXPECT_GT(coast.lastPointCount(), 0u);
    // The line's end at home: the middle of the picture is inked.
    EXPECT_LT(qGray(image.pixel(100, 100)), 128);
    // A corner far from every line is not.
    EXPECT_EQ(image.pixel(5, 195), qRgb(255, 255, 255));

    // Close in, only the bins about the view are read: the line is still
    // there.
    image.fill(Qt::white);
    view.metresPerPixel = 100;
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 3));
        coast.draw(painter, view);
    }
    EXPECT_GT(coast.lastPointCount(), 0u);
    EXPECT_LT(qGray(image.pixel(100, 100)), 128);
}

TEST(Coastline, WithoutDataDrawsNothingAndSaysSo)
{
    const velk::MapProjection projection(velk::test::LatLonHome(54, -3));
    velk::Coastline coast(projection, velk::test::NoCoastFolder());
    EXPECT_FALSE(coast.available());
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    velk::MapView view;
    view.size = QSizeF(50, 50);
    coast.draw(painter, view);
    EXPECT_EQ(coast.lastPointCount(), 0u);
}

// Debian's data, when installed: Land's End lies on the intermediate
// shoreline.
TEST(Coastline, DebianDataHasLandsEnd)
{
    ShorelineFile file(velk::Coastline::DefaultFolder() + QStringLiteral("/binned_GSHHS_i.nc"));
    if (!file.ok())
        GTEST_SKIP() << "gmt-gshhg-low is not installed";
    const LatLon landsEnd{50.066, -5.715};
    const int row = int((90 - landsEnd.latitude) / file.binDegrees());
    const int column = int((landsEnd.longitude + 360) / file.binDegrees());
    GeoLines lines;
    ASSERT_TRUE(file.readBin(row * file.columns() + column, lines));
    double nearestKm = HUGE_VAL;
    for (const LatLon &p : lines.points)
        nearestKm = std::min(nearestKm, velk::GeodesicInverse(landsEnd, p).km);
    EXPECT_LT(nearestKm, 2.0);
}

} // namespace
