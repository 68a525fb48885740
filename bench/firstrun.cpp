// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstrun.h"

#include "bench_memory.h"
#include "bench_timing.h"

#include "core/measure/geodesicprefetch.h"
#include "support/main_window_parts.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/listgrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <memory>
#include <vector>

namespace velk::bench {

using namespace velk::test;

void TimeFirstRunAfterStart(benchmark::State &state, const QString &folder,
                            const QDate &activationDate, const char *counter)
{
    // Run Query times in milliseconds, taken while the benchmark's clock is paused around
    // everything else, so the reported counter is the median of these alone.
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A program started afresh: nothing measured from the home yet.
        MemoOfThisThread().setOrigin(LatLon{-90, 0});
        const QString previous = QDir::currentPath();
        // The working directory points at `folder` only while start() runs, so the window finds
        // the database there. It is put back before the load result is checked, so a failed load
        // leaves it unchanged too.
        QDir::setCurrent(folder);
        auto form = std::make_unique<MainWindow>();
        const bool loaded = form->start();
        QDir::setCurrent(previous);
        if (!loaded) {
            state.SkipWithError("cannot load the synthetic database");
            return;
        }
        if (activationDate.isValid())
            form->setActivationDate(activationDate);
        IncludeActivated(*form)->setChecked(false);
        SeasonalBonus(*form)->setChecked(true);
        LimitCheck(*form)->setChecked(false);
        QElapsedTimer user;  // the user reads the window before clicking
        user.start();
        // About one second of untimed event processing in 10 ms slices, so work the window queues
        // after start() runs before the query is timed.
        while (user.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        form->runQuery();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        // This is overwritten on each iteration, so the rows counter is that of the last run.
        rows = ResultsGrid(*form)->rowCount() - 1;
    }
    state.counters[counter] = Median(ms);
    // VmHWM is the kernel's peak resident size in kB; dividing by 1024 gives MB.
    state.counters["peak_mb"] = double(StatusKb("VmHWM")) / 1024.0;
    state.counters["rows"] = rows;
}

} // namespace velk::bench
