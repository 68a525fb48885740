// Filling and sorting a list window's grid at the size of a large summit
// list: 200,000 rows of six typical cells, ranked by the last column.
#include "planner/flexgrid.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in kB (VmRSS, VmHWM), 0 when unreadable.
long statusKb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::stol(line.substr(len + 1));
    return 0;
}

constexpr int kRows = 200000;

// A grid like the results grid after a run: titles, 200,000 rows filled with
// redrawing off, ranked by the last column, largest first, redrawing on.
velk::FlexGrid *fillAndSort()
{
    auto *grid = new velk::FlexGrid;
    grid->setCols(6);
    grid->setRows(1);
    const char *titles[] = {"Position", "Reference", "Name", "Distance (km)", "Points",
                            "Points/Distance"};
    for (int c = 0; c < 6; ++c)
        grid->setTextMatrix(0, c, QString::fromLatin1(titles[c]));

    grid->setRedraw(false);
    grid->gridModel()->reserveRows(kRows + 1);
    char buf[64];
    QString cells[6];
    for (int i = 1; i <= kRows; ++i) {
        // Every cell is its own string, as texts read and formatted row by
        // row are.
        cells[0] = QString::number(i);
        std::snprintf(buf, sizeof buf, "GW/NW-%03d", i % 1000);
        cells[1] = QString::fromLatin1(buf);
        std::snprintf(buf, sizeof buf, "Snowdon - Yr Wyddfa %d", i % 97);
        cells[2] = QString::fromLatin1(buf);
        std::snprintf(buf, sizeof buf, "%.3f", (i * 7919LL % 100000) / 1000.0);
        cells[3] = QString::fromLatin1(buf);
        std::snprintf(buf, sizeof buf, "%d", 1 + i % 10);
        cells[4] = QString::fromLatin1(buf);
        std::snprintf(buf, sizeof buf, "%.7f", (i * 104729LL % 1000003) / 1000003.0);
        cells[5] = QString::fromLatin1(buf);
        grid->gridModel()->appendRow(cells, 6);
    }
    grid->setFixedRows(1);
    grid->setCol(5);
    grid->setColSel(5);
    grid->Sort(4);
    grid->setFixedRows(0);
    grid->setRedraw(true);
    return grid;
}

void GridFillSort(benchmark::State &state)
{
    // Taken once, before the first grid exists: later runs reuse freed heap.
    static const long baselineKb = statusKb("VmRSS");
    long liveKb = 0;

    for (auto _ : state) {
        velk::FlexGrid *grid = fillAndSort();
        benchmark::DoNotOptimize(grid->TextMatrix(1, 5));
        state.PauseTiming();
        liveKb = statusKb("VmRSS") - baselineKb;
        delete grid;
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = double(statusKb("VmHWM") - baselineKb) / 1024.0;
    state.counters["rss_live_mb"] = double(liveKb) / 1024.0;
}

} // namespace

BENCHMARK(GridFillSort)->Unit(benchmark::kMillisecond);
