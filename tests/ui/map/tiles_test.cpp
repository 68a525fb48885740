// SPDX-License-Identifier: GPL-3.0-or-later
// Map tiles under the dots, from a tile server the test starts on
// 127.0.0.1: what is asked for and how, the disk cache, a server that
// fails in each way, the attribution in a saved picture, the zoom's tile
// levels and the tile layer of the settings file.
#include "map_fixture.h"
#include "tile_server.h"

#include "core/lists/settings.h"
#include "ui/map/mapwindow.h"
#include "ui/map/tilefetcher.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using velk::MapWindow;
using velk::TileFetcher;
using velk::TileKey;
using velk::TileLayer;
using velk::test::TileServer;

// The window's note when it falls back to drawing without tiles. Several tests wait for
// tilesNote() to equal this text.
const QString kUnavailable = QStringLiteral("Map tiles unavailable: showing shorelines");

// Lets the window's events run until `done` or `ms` have passed.
bool WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    // Polls rather than blocking, so network replies and repaints can run between checks. It
    // returns false once more than `ms` have passed.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A map of two summits about a home in the Peak District, 400 x 300 pixels.
class TilesFixture : public ::testing::Test
{
protected:
    // Every window in a test shares the fixture's temporary cache folder. A second window can
    // therefore find what the first one stored, while separate tests start with an empty cache.
    std::unique_ptr<MapWindow> open(const TileLayer &layer)
    {
        velk::MapContent content = velk::test::ListAround(
            velk::test::GridHome(QStringLiteral("SK123456")),
            {{5, 3, 1, 1, QStringLiteral("G/SP-001")}, {-8, -6, 0.1, 2, QStringLiteral("G/SP-002")}});
        content.limitKm = 10;
        auto window = std::make_unique<MapWindow>(std::move(content), nullptr,
                                                  velk::test::NoCoastFolder());
        window->setTileLayer(layer, cache.path());
        // Guarded because a window may have no fetcher. The short timeout lets a server that never
        // answers be given up on quickly.
        if (window->tileFetcher())
            window->tileFetcher()->setTimeout(300);
        window->canvas()->setFixedSize(400, 300);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    TileLayer layer(const TileServer &server, const QString &attribution = QStringLiteral("© Test tiles"))
    {
        return TileLayer{QString(), server.urlTemplate(), attribution};
    }
    static QImage picture(MapWindow &window) { return window.canvas()->grab().toImage(); }
    // The tiles the window's view covers at its level.
    static QSet<QString> tilesInView(MapWindow &window)
    {
        using namespace velk::tiling;
        // Tile columns count from the world's west edge, and rows count from its north edge
        // because plane y grows northward. A plane x of -half falls in column 0, and a plane y of
        // +half falls in row 0.
        const velk::MapView &view = window.scene().view();
        const int z = LevelFor(view.metresPerPixel);
        const double side = TileMetres(z);
        const double half = kWorldMetres / 2;
        const QRectF rect = view.planeRect();
        QSet<QString> tiles;
        for (int x = int(std::floor((rect.left() + half) / side));
             x <= int(std::floor((rect.right() + half) / side)); ++x)
            for (int y = int(std::floor((half - rect.bottom()) / side));
                 y <= int(std::floor((half - rect.top()) / side)); ++y)
                tiles.insert(QStringLiteral("/%1/%2/%3.png").arg(z).arg(x).arg(y));
        return tiles;
    }

    QTemporaryDir cache;
};

// Every request must carry the fetcher's user agent and name a tile in view. There must be no more
// requests than tiles in view, and no more connections open at once than kMaxRequests.
TEST_F(TilesFixture, AsksPolitelyForTheTilesInViewAndDrawsThem)
{
    TileServer server;
    auto window = open(layer(server));
    ASSERT_TRUE(WaitFor([&] { return picture(*window).pixel(60, 60) == TileServer::kColour; }));
    // With a tile layer, the scene's plane is the tiles' Web Mercator, not the home's grid.
    EXPECT_TRUE(window->scene().projection().webMercator());
    EXPECT_EQ(window->tilesNote(), QString());
    const QSet<QString> inView = tilesInView(*window);
    ASSERT_FALSE(server.requests().empty());
    for (const TileServer::Request &r : server.requests()) {
        EXPECT_EQ(r.userAgent, TileFetcher::userAgent().toUtf8());
        EXPECT_TRUE(inView.contains(QString::fromUtf8(r.path))) << r.path.constData();
    }
    EXPECT_LE(int(server.requests().size()), int(inView.size()));
    EXPECT_LE(server.mostOpen(), TileFetcher::kMaxRequests);
    EXPECT_TRUE(TileFetcher::userAgent().startsWith(QStringLiteral("VELK Planner/")));
}

TEST_F(TilesFixture, ASecondOpeningIsServedFromTheDiskCache)
{
    TileServer server;
    {
        // The first window is destroyed at the end of this block, but its tiles stay in the
        // fixture's cache folder.
        auto first = open(layer(server));
        ASSERT_TRUE(WaitFor([&] { return !first->scene().tilesMissing()
                                         && picture(*first).pixel(60, 60) == TileServer::kColour; }));
    }
    // Any request after this count belongs to the second window, which may only check its cached
    // tiles again.
    const std::size_t asked = server.requests().size();
    auto second = open(layer(server));
    // Drawn at once, from the cache, with no request or conditional ones.
    EXPECT_EQ(picture(*second).pixel(60, 60), TileServer::kColour);
    // Leaves time for any revalidation to reach the server before the requests are checked.
    QTest::qWait(300);
    for (std::size_t i = asked; i < server.requests().size(); ++i)
        EXPECT_TRUE(server.requests()[i].conditional) << server.requests()[i].path.constData();
}

TEST_F(TilesFixture, AFailingServerLeavesAUsableMapAndSaysSo)
{
    struct Case
    {
        const char *name;
        TileServer::Mode mode;
        bool listening;
    };
    // The last case names a port that nothing listens on, so the connection itself fails.
    for (const Case &c : {Case{"404", TileServer::Mode::NotFound, true},
                          Case{"500", TileServer::Mode::ServerError, true},
                          Case{"no picture", TileServer::Mode::Broken, true},
                          Case{"never answers", TileServer::Mode::Silent, true},
                          Case{"not there", TileServer::Mode::Tiles, false}}) {
        SCOPED_TRACE(c.name);
        TileLayer tiles;
        std::unique_ptr<TileServer> server = std::make_unique<TileServer>(c.mode);
        tiles = layer(*server);
        // The layer was built first, so it still holds this server's port.
        if (!c.listening)
            server.reset(); // its port is free again: nothing answers there
        auto window = open(tiles);
        EXPECT_TRUE(WaitFor([&] { return window->tilesNote() == kUnavailable; }));
        EXPECT_TRUE(window->scene().tilesMissing());
        // Still usable: the keys zoom, the picture is drawn.
        window->canvas()->setFocus();
        const double before = window->scene().view().metresPerPixel;
        QTest::keyClick(window->canvas(), Qt::Key_Plus);
        EXPECT_LT(window->scene().view().metresPerPixel, before);
        // Where a tile would be, the paper shows through.
        EXPECT_EQ(picture(*window).pixel(60, 60), velk::MapScene::paperColour());
    }
}

TEST_F(TilesFixture, TheAttributionIsInASavedPicture)
{
    TileServer server;
    QTemporaryDir folder;
    const QString with = folder.filePath(QStringLiteral("with.png"));
    const QString without = folder.filePath(QStringLiteral("without.png"));
    auto window = open(layer(server));
    ASSERT_TRUE(WaitFor([&] { return !window->scene().tilesMissing()
                                     && picture(*window).pixel(60, 60) == TileServer::kColour; }));
    ASSERT_TRUE(window->saveImage(with));
    // The same server with an empty attribution, so only the attribution text can differ between
    // the two saves.
    window->setTileLayer(layer(server, QString()));
    ASSERT_TRUE(window->saveImage(without));
    const QImage a(with);
    const QImage b(without);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    // Compares a 100 x 20 pixel strip in the bottom right corner of both saved pictures.
    for (int y = a.height() - 20; y < a.height(); ++y)
        for (int x = a.width() - 100; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_GT(differ, 50);
    // Elsewhere the two are the same map.
    EXPECT_EQ(a.pixel(60, 60), b.pixel(60, 60));
}

TEST_F(TilesFixture, ZoomStepsFromTileLevelToTileLevelUpTo17)
{
    using velk::tiling::LevelMetresPerPixel;
    TileServer server;
    auto window = open(layer(server));
    window->canvas()->setFocus();
    QTest::keyClick(window->canvas(), Qt::Key_Plus);
    const double mpp = window->scene().view().metresPerPixel;
    // Each level halves the metres per pixel, so the level is log2 of the level-0 ratio. For
    // example, mpp = LevelMetresPerPixel(0) / 4096 gives level 12.
    const int level = int(std::lround(std::log2(LevelMetresPerPixel(0) / mpp)));
    EXPECT_DOUBLE_EQ(mpp, LevelMetresPerPixel(level));
    QTest::keyClick(window->canvas(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(window->scene().view().metresPerPixel, LevelMetresPerPixel(level - 1));
    // Far more presses than levels, so the zoom must stop at level 17.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(window->canvas(), Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(window->scene().view().metresPerPixel, LevelMetresPerPixel(17));

    // Without tiles the plane is the home's again, the middle kept.
    window->setTileLayer(TileLayer{});
    EXPECT_TRUE(window->scene().projection().onGrid());
    // SK123456's home lies 12.35 km east of the 400 km easting line, at about 412350 m.
    EXPECT_NEAR(window->scene().homePlane().x, 412350, 1);
}

TEST(TileLayerSettings, TheSettingsFileChoosesTheLayer)
{
    const QString section = QStringLiteral("Map");
    struct Case
    {
        const char *url; // nullptr: none stored
        const char *attribution;
        QString wantUrl;
        QString wantAttribution;
    };
    const velk::TileLayer osm = velk::BuiltInTileLayers().at(0);
    const velk::TileLayer topo = velk::BuiltInTileLayers().at(1);
    // The four cases are nothing stored, which gives the first built-in layer; an empty address,
    // which gives no layer and ignores the attribution; a built-in address with an empty
    // attribution, which gives that layer's own attribution; and any other address, which keeps
    // the attribution stored with it.
    for (const Case &c : {Case{nullptr, nullptr, osm.urlTemplate, osm.attribution},
                          Case{"", "ignored", QString(), QString()},
                          Case{"https://tile.opentopomap.org/{z}/{x}/{y}.png", "", topo.urlTemplate,
                               topo.attribution},
                          Case{"http://127.0.0.1:9/{z}/{x}/{y}.png", "My tiles",
                               QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"),
                               QStringLiteral("My tiles")}}) {
        SCOPED_TRACE(c.url ? c.url : "none stored");
        // Each case starts with no settings file, so nothing stored by an earlier case leaks into
        // the next.
        QFile::remove(velk::Settings::FilePath());
        if (c.url)
            velk::Settings::SaveTextIn(section, QStringLiteral("TileUrl"), QString::fromUtf8(c.url));
        if (c.attribution)
            velk::Settings::SaveTextIn(section, QStringLiteral("TileAttribution"),
                                       QString::fromUtf8(c.attribution));
        const velk::TileLayer got = velk::TileLayerFromSettings();
        EXPECT_EQ(got.urlTemplate, c.wantUrl);
        EXPECT_EQ(got.attribution, c.wantAttribution);
    }
    QFile::remove(velk::Settings::FilePath());
    EXPECT_TRUE(osm.attribution.contains(QStringLiteral("OpenStreetMap contributors")));
}

TEST(TileLayerSettings, OnlyAddressesThatGiveTilesAreTaken)
{
    EXPECT_EQ(velk::TileTemplateProblem(QStringLiteral("https://a.example/{z}/{x}/{y}.png")),
              QString());
    // Rejected: an empty address, a relative path, a scheme other than http(s), a template missing
    // {y}, and an address with no host.
    for (const char *bad : {"", "tiles/{z}/{x}/{y}.png", "ftp://a.example/{z}/{x}/{y}.png",
                            "https://a.example/{z}/{x}.png", "https:///{z}/{x}/{y}"})
        EXPECT_NE(velk::TileTemplateProblem(QString::fromUtf8(bad)), QString()) << bad;
    // A layer whose address cannot be used draws the shorelines and says so.
    MapWindow window(velk::MapContent{}, nullptr, velk::test::NoCoastFolder());
    QTemporaryDir cache;
    window.setTileLayer(TileLayer{QString(), QStringLiteral("nonsense"), QString()}, cache.path());
    window.resize(500, 400);
    window.show();
    EXPECT_TRUE(WaitFor([&] { return window.tilesNote() == kUnavailable; }));
}

TEST(WebMercator, PlacesPositionsAsTheTilesDo)
{
    const velk::MapProjection mercator(velk::test::LatLonHome(51.5, -0.1),
                                       velk::MapPlane::WebMercator);
    ASSERT_TRUE(mercator.webMercator());
    const velk::LatLon in[] = {{0, 0}, {0, 180}, {85.05112878, -180}, {89, 0}};
    velk::PlanePoint out[4];
    // Only three of the four positions are placed; latitude 89 lies beyond the tiles' square
    // world.
    EXPECT_EQ(mercator.forward(in, out, 4), 3u);
    EXPECT_NEAR(out[0].x, 0, 1e-6);
    EXPECT_NEAR(out[0].y, 0, 1e-6);
    // Longitude 180 reaches the world's east edge, half the world's width from the centre.
    EXPECT_NEAR(out[1].x, velk::tiling::kWorldMetres / 2, 1e-3);
    EXPECT_NEAR(out[2].x, -velk::tiling::kWorldMetres / 2, 1e-3);
    EXPECT_NEAR(out[2].y, velk::tiling::kWorldMetres / 2, 1);
    EXPECT_TRUE(std::isnan(out[3].x)); // beyond the tiles' square world
    const velk::LatLon sixty{60, 10};
    velk::PlanePoint at;
    ASSERT_EQ(mercator.forward(&sixty, &at, 1), 1u);
    // At latitude 60 the ground scale is cos 60° = 0.5.
    EXPECT_NEAR(mercator.groundScale(at), 0.5, 1e-9);
}

} // namespace
