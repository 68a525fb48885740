// SPDX-License-Identifier: GPL-3.0-or-later
// Filling and sorting a list window's grid at the size of a large summit
// list: 200,000 rows of six typical cells, ranked by the last column.
//
// The cell texts are made once, before timing, as a list window has them
// when its rows arrive (UTF-8 from the database and the formatting); the
// timed part is the grid's own work: a new grid, the rows copied in with
// the bulk call, the numeric sort, redrawing back on. Each iteration starts
// from a new grid, with freed memory handed back to the system, so it pays
// for all the memory the grid touches.
//
// Counters: rss_peak_mb, the growth of the process's peak resident memory
// over the iteration (the peak is reset first), and rss_live_mb, what the
// filled grid still holds afterwards.
//
// GridFilterTyping: the filter box over the same filled grid, titles in
// the header row as the list windows show them, as a user types "gw/n"
// and then clears it: five filters of the 200,000 rows by reference and
// name, each with the views' reset (the time is that of all five).
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"

#include <QString>
#include "bench_memory.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRows = 200000;
constexpr int kCols = 6;

// Every cell text of the list, one after another, and where each ends.
struct CellTexts {
    std::string bytes;
    std::vector<uint32_t> ends;  // kRows * kCols

    CellTexts()
    {
        ends.reserve(size_t(kRows) * kCols);
        char buf[64];
        auto add = [&](int n) {
            bytes.append(buf, size_t(n));
            ends.push_back(uint32_t(bytes.size()));
        };
        for (int i = 1; i <= kRows; ++i) {
            add(std::snprintf(buf, sizeof buf, "%d", i));
            add(std::snprintf(buf, sizeof buf, "GW/NW-%03d", i % 1000));
            add(std::snprintf(buf, sizeof buf, "Snowdon - Yr Wyddfa %d", i % 97));
            add(std::snprintf(buf, sizeof buf, "%.3f", (i * 7919LL % 100000) / 1000.0));
            add(std::snprintf(buf, sizeof buf, "%d", 1 + i % 10));
            add(std::snprintf(buf, sizeof buf, "%.7f", (i * 104729LL % 1000003) / 1000003.0));
        }
    }

    static const CellTexts &get()
    {
        static const CellTexts texts;
        return texts;
    }
};

// A grid like the results grid after a run: titles, 200,000 rows filled with
// redrawing off, ranked by the last column, largest first, redrawing on.
velk::ListGrid *fillAndSort(const CellTexts &texts)
{
    auto *grid = new velk::ListGrid;
    grid->setColumnCount(kCols);
    grid->setRowCount(1);
    const char *titles[] = {"Position", "Reference", "Name", "Distance (km)", "Points",
                            "Points/Distance"};
    for (int c = 0; c < kCols; ++c)
        grid->setCell(0, c, QString::fromLatin1(titles[c]));

    grid->setRedrawEnabled(false);
    velk::ListGridModel *model = grid->gridModel();
    model->reserveRows(kRows + 1);
    std::string_view row[kCols];
    uint32_t start = 0;
    size_t cell = 0;
    for (int i = 0; i < kRows; ++i) {
        for (int c = 0; c < kCols; ++c, ++cell) {
            const uint32_t end = texts.ends[cell];
            row[c] = std::string_view(texts.bytes.data() + start, end - start);
            start = end;
        }
        model->appendRowUtf8(row, kCols);
    }
    grid->setCurrentColumn(5);
    grid->sort(5, velk::SortKind::Numeric, Qt::DescendingOrder);
    grid->setRedrawEnabled(true);
    return grid;
}

void GridFillSort(benchmark::State &state)
{
    const CellTexts &texts = CellTexts::get();
    double peakMb = 0, liveMb = 0;

    for (auto _ : state) {
        state.PauseTiming();
        // Memory freed by earlier cases (or iterations) goes back to the
        // system first, so that every iteration pays for the pages it
        // touches, whatever ran before it.
        malloc_trim(0);
        const long beforeKb = velk::bench::StatusKb("VmRSS");
        velk::bench::ResetPeak();
        state.ResumeTiming();

        velk::ListGrid *grid = fillAndSort(texts);
        benchmark::DoNotOptimize(grid->gridModel()->cellUtf8(1, 5));

        state.PauseTiming();
        peakMb = std::max(peakMb, double(velk::bench::StatusKb("VmHWM") - beforeKb) / 1024.0);
        liveMb = double(velk::bench::StatusKb("VmRSS") - beforeKb) / 1024.0;
        delete grid;
        state.ResumeTiming();
    }
    state.counters["rss_peak_mb"] = peakMb;
    state.counters["rss_live_mb"] = liveMb;
}

void GridFilterTyping(benchmark::State &state)
{
    velk::ListGrid *grid = fillAndSort(CellTexts::get());
    grid->setTitlesInHeader(true);
    const char *typed[] = {"g", "gw", "gw/", "gw/n", ""};
    for (auto _ : state) {
        for (const char *text : typed)
            grid->setFilter(QString::fromLatin1(text), {1, 2});
        benchmark::DoNotOptimize(grid->rowCount());
    }
    delete grid;
}

} // namespace

BENCHMARK(GridFillSort)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFilterTyping)->Unit(benchmark::kMillisecond);
