// SPDX-License-Identifier: GPL-3.0-or-later
// The list windows' map and export, and the ranking the database tool
// prints, on the synthetic database of 200,000 summits (home SK123456, the
// seasonal bonus on, no limit):
//   ListMapOpen    Tools > Map on Run Query's list: the grid's rows read
//                  back, every summit's position looked up and converted,
//                  the map window made and shown; closed again each time.
//   RankCommand    `velkdb rank` without the process: the ranking computed,
//                  sorted and numbered, written as aligned text.
//   RankPositions  the positions of the whole ranking (what GPX, KML and
//                  CSV add to it).
// Counters: median_ms (of the iterations), peak_mb (the process's VmHWM).
#include "synthetic.h"

#include "core/lists/ranking.h"
#include "core/lists/settings.h"
#include "core/store/database.h"
#include "support/main_window_parts.h"
#include "ui/map/mapwindow.h"
#include "ui/planner/mainwindow.h"
#include "bench_memory.h"
#include "bench_timing.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

using namespace velk::test;

template <typename Body>
void TimeEach(benchmark::State &state, Body body)
{
    state.counters["median_ms"] = velk::bench::Median(velk::bench::TimedIterations(state, body));
    state.counters["peak_mb"] = double(velk::bench::StatusKb("VmHWM")) / 1024.0;
}

struct ListsSetup {
    QTemporaryDir dir;
    velk::bench::SyntheticDatabase info;
    velk::MainWindow *form = nullptr;  // never deleted (see bench_query.cpp)

    ListsSetup()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config"));
        velk::Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK123456"));
        velk::Settings::SaveInt(QStringLiteral("Distf"), 0);
        // The map without tiles: the opening itself is measured, not a
        // tile server.
        velk::Settings::SaveTextIn(QStringLiteral("Map"), QStringLiteral("TileUrl"), QString());
        info = velk::bench::MakeSyntheticDatabase(dir.filePath("velk.mdb"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        form = new velk::MainWindow;
        const bool loaded = form->start();
        QDir::setCurrent(previous);
        if (!loaded)
            throw std::runtime_error("cannot load the synthetic database");
        LimitCheck(*form)->setChecked(false);
        form->runQuery();
    }

    velk::QueryOptions options() const
    {
        velk::QueryOptions o;
        o.home = velk::ParseHome(QStringLiteral("SK123456")).home;
        o.activationDate = QDate(info.activationYear, 1, 15);
        return o;
    }

    static ListsSetup &get()
    {
        static ListsSetup setup;
        return setup;
    }
};

void ListMapOpen(benchmark::State &state)
{
    ListsSetup &s = ListsSetup::get();
    size_t dots = 0;
    TimeEach(state, [&] {
        s.form->showMap();
        velk::MapWindow *map = s.form->mapWindow();
        if (!map)
            throw std::runtime_error("no map");
        dots = map->scene().dotCount();
        QApplication::processEvents();  // shown and drawn once
        map->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    state.counters["dots"] = double(dots);
}

void RankCommand(benchmark::State &state)
{
    ListsSetup &s = ListsSetup::get();
    auto db = velk::Database::OpenDatabase(s.dir.filePath("velk.mdb"));
    size_t rows = 0;
    TimeEach(state, [&] {
        const velk::RankedList list = velk::RankSummits(*db, s.options(), velk::RunQueryName());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        velk::WriteList(out, velk::ListFormat::Text, list.header, list.rows);
        rows = list.rows.size();
    });
    state.counters["rows"] = double(rows);
}

void RankPositions(benchmark::State &state)
{
    ListsSetup &s = ListsSetup::get();
    auto db = velk::Database::OpenDatabase(s.dir.filePath("velk.mdb"));
    velk::RankedList list = velk::RankSummits(*db, s.options(), velk::RunQueryName());
    TimeEach(state, [&] { velk::AddPositions(*db, list.rows); });
    state.counters["rows"] = double(list.rows.size());
}

} // namespace

BENCHMARK(ListMapOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(RankCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(RankPositions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
