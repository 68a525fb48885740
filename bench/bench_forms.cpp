// SPDX-License-Identifier: GPL-3.0-or-later
// The maintenance forms on a list the size of the public summit list:
// 180,000 summits in 180 associations of 11 regions each (1,980 regions),
// 50,000 activations, generated once. Each case drives a real form as the
// user does, on the offscreen platform, with the events that follow each
// step (the grid's repaint) processed inside the timed part.
//
//   SummitsFormOpen      the summits form built, shown and painted: its
//                        set of rows opened, the first row current.
//   SummitsFormLastRecord  the navigation bar's Last and First in turn.
//   SummitsFormNextRecord  the navigation bar's Next.
//   SummitsFormGridPageDown  Page Down in the grid (the data control follows).
//   SummitsFormEditSave  a summit's name typed into the grid and Update
//                        pressed: the row written, read back, made current.
//   RegionsFormNextAssociation  the next association on the associations
//                        and regions form, whose region list follows.
//   SummitsFormSortByName  a click on the Name title, by turns ascending
//                        and descending: every summit read again in that
//                        order.
//
// Counters: median_ms (of the iterations); rss_mb, the process's resident
// memory with the form open; form_mb (SummitsFormOpen only), what opening
// the form added to it.
#include "synthetic.h"

#include "ui/maintenance/datacontrol.h"
#include "ui/maintenance/datagrid.h"
#include "ui/maintenance/recordsetmodel.h"
#include "ui/maintenance/regionsform.h"
#include "ui/maintenance/tableform.h"
#include "bench_memory.h"
#include "bench_timing.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSummits = 180000;

// Times each iteration (wall clock) and reports the median.
template <typename Body>
void TimeIterations(benchmark::State &state, Body body)
{
    state.counters["median_ms"] = velk::bench::Median(velk::bench::TimedIterations(state, body));
    state.counters["rss_mb"] = double(velk::bench::StatusKb("VmRSS")) / 1024.0;
}

// The generated database, made once; the forms open "velk.mdb" in the
// working directory, so the benchmarks run inside its folder.
struct FormsDatabase {
    QTemporaryDir dir;

    static FormsDatabase &get()
    {
        static FormsDatabase db;
        return db;
    }

private:
    FormsDatabase()
    {
        velk::bench::MakeSyntheticDatabase(dir.filePath(QStringLiteral("velk.mdb")), kSummits,
                                           180, 11, 50000);
        if (!QDir::setCurrent(dir.path()))
            throw std::runtime_error("cannot enter the benchmark's folder");
    }
};

// The events a step leaves behind: the repaint of the moved grid.
void Settle()
{
    QCoreApplication::processEvents();
}

std::unique_ptr<velk::SummitsForm> OpenSummitsForm()
{
    auto form = std::make_unique<velk::SummitsForm>();
    form->show();
    Settle();
    if (form->records()->recordCount() != kSummits)
        throw std::runtime_error("the summits form does not hold every summit");
    return form;
}

void SummitsFormOpen(benchmark::State &state)
{
    FormsDatabase::get();
    const long before = velk::bench::StatusKb("VmRSS");
    long opened = before;
    TimeIterations(state, [&] {
        auto form = OpenSummitsForm();
        opened = velk::bench::StatusKb("VmRSS");
        state.PauseTiming();
        form.reset();
        Settle();
        state.ResumeTiming();
    });
    state.counters["form_mb"] = double(opened - before) / 1024.0;
}

void SummitsFormLastRecord(benchmark::State &state)
{
    FormsDatabase::get();
    auto form = OpenSummitsForm();
    velk::DataControl *dat = form->records();
    bool toLast = true;
    TimeIterations(state, [&] {
        (toLast ? dat->lastButton() : dat->firstButton())->click();
        Settle();
        toLast = !toLast;
    });
    if (dat->caption() != QStringLiteral("Record: 1")
        && dat->caption() != QStringLiteral("Record: %1").arg(kSummits))
        state.SkipWithError("the navigation bar did not reach the ends");
}

void SummitsFormNextRecord(benchmark::State &state)
{
    FormsDatabase::get();
    auto form = OpenSummitsForm();
    velk::DataControl *dat = form->records();
    dat->lastButton()->click();
    dat->firstButton()->click();
    TimeIterations(state, [&] {
        dat->nextButton()->click();
        Settle();
    });
}

void SummitsFormGridPageDown(benchmark::State &state)
{
    FormsDatabase::get();
    auto form = OpenSummitsForm();
    velk::DataGrid *grid = form->grid();
    grid->setFocus();
    TimeIterations(state, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &press);
        QCoreApplication::sendEvent(grid, &release);
        Settle();
    });
    if (form->records()->position() <= 0)
        state.SkipWithError("the grid did not page");
}

void SummitsFormEditSave(benchmark::State &state)
{
    FormsDatabase::get();
    auto form = OpenSummitsForm();
    velk::DataGrid *grid = form->grid();
    velk::DataControl *dat = form->records();
    const int nameColumn = dat->model()->fieldIndex(QStringLiteral("NAME"));
    // Far down the list, where a set read in pages has to fetch.
    const int row = kSummits * 3 / 4;
    grid->setCurrentIndex(grid->model()->index(row, nameColumn));
    Settle();
    int edits = 0;
    TimeIterations(state, [&] {
        const QString name = QStringLiteral("Edited summit %1").arg(++edits);
        grid->model()->setData(grid->model()->index(row, nameColumn), name);
        form->updateRecord();
        Settle();
        if (dat->field(QStringLiteral("NAME")).toString() != name)
            state.SkipWithError("the name was not saved");
    });
}

void RegionsFormNextAssociation(benchmark::State &state)
{
    FormsDatabase::get();
    velk::RegionsForm form;
    form.show();
    Settle();
    velk::DataControl *dat = form.records();
    TimeIterations(state, [&] {
        if (dat->position() + 1 >= dat->recordCount())
            dat->firstButton()->click();
        else
            dat->nextButton()->click();
        Settle();
    });
    if (form.regionsGrid()->newRowLine() == 0)
        state.SkipWithError("the region list is empty");
}

void SummitsFormSortByName(benchmark::State &state)
{
    FormsDatabase::get();
    auto form = OpenSummitsForm();
    velk::DataGrid *grid = form->grid();
    const int nameColumn = form->records()->model()->fieldIndex(QStringLiteral("NAME"));
    bool ascending = true;
    TimeIterations(state, [&] {
        grid->sortByColumn(nameColumn, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        Settle();
        ascending = !ascending;
    });
    if (form->records()->recordCount() != kSummits)
        state.SkipWithError("the sorted form does not hold every summit");
}

} // namespace

BENCHMARK(SummitsFormOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SummitsFormLastRecord)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SummitsFormNextRecord)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(SummitsFormGridPageDown)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(SummitsFormEditSave)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RegionsFormNextAssociation)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(SummitsFormSortByName)->Unit(benchmark::kMillisecond)->Iterations(6);
