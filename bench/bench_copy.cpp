// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Copy of a whole results list at the size of a large summit list:
// 200,000 rows of six typical cells selected, the tab-separated text built
// and put on the clipboard, with the window's progress bar shown meanwhile.
#include "support/main_window_parts.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>

namespace {

void FillResults(velk::ListGrid *grid, int rows)
{
    grid->setColumnCount(6);
    grid->setRowCount(1);
    const char *titles[] = {"Position", "Reference", "Name", "Distance (km)", "Points",
                            "Points/Distance"};
    for (int c = 0; c < 6; ++c)
        grid->setCell(0, c, QString::fromLatin1(titles[c]));
    grid->setRedrawEnabled(false);
    grid->gridModel()->reserveRows(rows + 1);
    char buf[6][64];
    std::string_view cells[6];
    for (int i = 1; i <= rows; ++i) {
        const int lengths[6] = {
            std::snprintf(buf[0], sizeof buf[0], "%d", i),
            std::snprintf(buf[1], sizeof buf[1], "GW/NW-%03d", i % 1000),
            std::snprintf(buf[2], sizeof buf[2], "Snowdon - Yr Wyddfa %d", i % 97),
            std::snprintf(buf[3], sizeof buf[3], "%.3f", (i * 7919LL % 100000) / 1000.0),
            std::snprintf(buf[4], sizeof buf[4], "%d", 1 + i % 10),
            std::snprintf(buf[5], sizeof buf[5], "%.7f", (i * 104729LL % 1000003) / 1000003.0)};
        for (int c = 0; c < 6; ++c)
            cells[c] = std::string_view(buf[c], size_t(lengths[c]));
        grid->gridModel()->appendRowUtf8(cells, 6);
    }
    grid->setRedrawEnabled(true);
}

void CopyRows(benchmark::State &state)
{
    constexpr int kRows = 200000;
    velk::MainWindow form;
    form.show();
    velk::ListGrid *grid = velk::test::ResultsGrid(form);
    FillResults(grid, kRows);
    QGuiApplication::processEvents();

    for (auto _ : state) {
        // Everything selected, from the bottom-right corner.
        grid->setCurrentRow(kRows);
        grid->setCurrentColumn(5);
        grid->setSelectionEnd(0, 0);
        form.copyList();
    }
    state.counters["chars"] = double(QGuiApplication::clipboard()->text().size());
}

} // namespace

BENCHMARK(CopyRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
