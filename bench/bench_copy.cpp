// Edit > Copy of a whole results list at the size of a large summit list:
// 200,000 rows of six typical cells selected, the tab-separated text built
// and put on the clipboard, with the window's progress bar shown meanwhile.
#include "planner/flexgrid.h"
#include "planner/form1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void FillResults(velk::FlexGrid *grid, int rows)
{
    grid->setCols(6);
    grid->setRows(1);
    const char *titles[] = {"Position", "Reference", "Name", "Distance (km)", "Points",
                            "Points/Distance"};
    for (int c = 0; c < 6; ++c)
        grid->setTextMatrix(0, c, QString::fromLatin1(titles[c]));
    grid->setRedraw(false);
    grid->gridModel()->reserveRows(rows + 1);
    char buf[64];
    QString cells[6];
    for (int i = 1; i <= rows; ++i) {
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
    grid->setRedraw(true);
}

void CopyRows(benchmark::State &state)
{
    constexpr int kRows = 200000;
    velk::Form1 form;
    form.show();
    FillResults(form.MSFLEXGrid1, kRows);
    QGuiApplication::processEvents();

    for (auto _ : state) {
        // Everything selected, from the bottom-right corner.
        form.MSFLEXGrid1->setRow(kRows);
        form.MSFLEXGrid1->setCol(5);
        form.MSFLEXGrid1->setRowSel(0);
        form.MSFLEXGrid1->setColSel(0);
        form.mnuCopy_Click();
    }
    state.counters["chars"] = double(QGuiApplication::clipboard()->text().size());
}

} // namespace

BENCHMARK(CopyRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
