// SPDX-License-Identifier: GPL-3.0-or-later
// The map of a list of 200,000 summits (an invented list in clusters over
// hill country, see src/ui/map/demo/demolist.h).
//
// MapFrame: one picture of 1000 x 700 pixels, drawn offscreen into a QImage
// as the map window draws it (paper, grid squares, shorelines, limit
// circle, dots, home, scale bar and legend), after a first picture that
// reads the shorelines in view. Each iteration first moves the view by a
// pixel, so that every picture is drawn afresh as while dragging.
//   arg 0: grid home, the whole list in view (Great Britain);
//   arg 1: grid home, 8 times closer, about home;
//   arg 2: locator home, azimuthal projection, the whole list in view.
//
// MapFrameTiles: the same picture (grid home, about home at tile level
// 11) over map tiles from the disk cache, as while dragging: the tiles are
// read and decoded for the first picture, the others draw them from memory.
//
// MapFirstFrame: the first picture of a map just opened on the list (grid
// home, whole list in view): it also finds which shoreline bins lie in view
// and reads and projects them.
//
// MapSetContent: taking the list: every position projected (one batch),
// the dots ordered by value and indexed. Once per map opened.
//
// MapDotAt: 1,000 questions "which dot is under this pixel", as hovering
// asks them, over the whole list in view. Counter per_call: one question.
#include "ui/map/demo/demolist.h"
#include "ui/map/mapscene.h"
#include "ui/map/tilefetcher.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kSummits = 200000;
const QSize kFrame(1000, 700);

velk::HomeLocation Home(bool grid)
{
    return velk::ParseHome(grid ? QStringLiteral("SK123456") : QStringLiteral("IO81ed")).home;
}

void MapFrame(benchmark::State &state)
{
    const bool grid = state.range(0) != 2;
    velk::MapScene scene;
    scene.setContent(velk::demo::DemoList(kSummits, Home(grid), false, 100));
    scene.setSize(kFrame);
    scene.fitAll();
    if (state.range(0) == 1)
        scene.setView(scene.homePlane(), scene.view().metresPerPixel / 8);
    QImage image;
    scene.render(image); // the first picture
    if (!scene.coastlineAvailable())
        state.SetLabel("without shorelines (not installed)");
    double step = 1;
    for (auto _ : state) {
        scene.panBy(QPointF(step, 0));
        step = -step;
        scene.render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (scene.coastlineAvailable())
        state.SetLabel(state.range(0) == 0   ? "grid home, whole list"
                       : state.range(0) == 1 ? "grid home, 8x closer"
                                             : "locator home, whole list");
}

// Puts a tile for every key of levels 0..12 over `view`'s area into the disk
// cache at `folder`, fresh for a day.
void FillTileCache(const QString &folder, const velk::TileLayer &layer, const velk::MapView &view)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(qRgb(0xdd, 0xe8, 0xd0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    QNetworkDiskCache cache;
    cache.setCacheDirectory(folder);
    const QRectF rect = view.planeRect().adjusted(-2e5, -2e5, 2e5, 2e5);
    const double half = velk::tiling::kWorldMetres / 2;
    for (int z = 0; z <= 12; ++z) {
        const double side = velk::tiling::TileMetres(z);
        for (int x = int((rect.left() + half) / side); x <= int((rect.right() + half) / side); ++x) {
            for (int y = int((half - rect.bottom()) / side); y <= int((half - rect.top()) / side);
                 ++y) {
                QNetworkCacheMetaData meta;
                meta.setUrl(velk::TileUrl(layer.urlTemplate, {z, x, y}));
                meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
                meta.setSaveToDisk(true);
                QIODevice *device = cache.prepare(meta);
                if (!device)
                    continue;
                device->write(png);
                cache.insert(device);
            }
        }
    }
}

void MapFrameTiles(benchmark::State &state)
{
    const velk::TileLayer layer{QString(), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"),
                                QStringLiteral("\u00a9 Bench tiles")};
    QTemporaryDir folder;
    velk::TileFetcher tiles(layer, folder.path());
    velk::MapScene scene;
    scene.setContent(velk::demo::DemoList(kSummits, Home(true), false, 100));
    scene.setTiles(&tiles);
    scene.setSize(kFrame);
    scene.fitAll();
    scene.setView(scene.homePlane(), velk::tiling::LevelMetresPerPixel(11));
    FillTileCache(folder.path(), layer, scene.view());
    QImage image;
    scene.render(image); // the first picture: tiles read from the disk cache
    if (scene.tilesMissing())
        state.SkipWithError("tiles missing from the cache");
    double step = 1;
    for (auto _ : state) {
        scene.panBy(QPointF(step, 0));
        step = -step;
        scene.render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("grid home, level 11 about home, tiles from the cache");
}

void MapFirstFrame(benchmark::State &state)
{
    const velk::MapContent content = velk::demo::DemoList(kSummits, Home(true), false, 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<velk::MapScene>();
        scene->setContent(content);
        scene->setSize(kFrame);
        QImage image;
        state.ResumeTiming();
        scene->render(image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void MapSetContent(benchmark::State &state)
{
    const velk::MapContent content = velk::demo::DemoList(kSummits, Home(true), false, 100);
    velk::MapScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        velk::MapContent copy = content;
        state.ResumeTiming();
        scene.setContent(std::move(copy));
        benchmark::DoNotOptimize(scene.dotCount());
    }
}

void MapDotAt(benchmark::State &state)
{
    velk::MapScene scene;
    scene.setContent(velk::demo::DemoList(kSummits, Home(true), false, 100));
    scene.setSize(kFrame);
    scene.fitAll();
    QImage image;
    scene.render(image);
    velk::demo::Random random(7);
    std::vector<QPointF> pixels(1000);
    for (QPointF &p : pixels)
        p = QPointF(random.uniform() * kFrame.width(), random.uniform() * kFrame.height());
    for (auto _ : state) {
        int found = 0;
        for (const QPointF &p : pixels)
            found += scene.dotAt(p) >= 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["per_call"] = benchmark::Counter(
        double(pixels.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(MapFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(MapFrameTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(MapFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(MapSetContent)->Unit(benchmark::kMillisecond);
BENCHMARK(MapDotAt)->Unit(benchmark::kMicrosecond);
