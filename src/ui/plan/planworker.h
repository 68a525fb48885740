// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a day off the window's thread: PlanDayFromDatabase on a
// connection of its own to the database file, so that the windows keep
// theirs and stay responsive. One plan at a time.
#pragma once

#include "core/lists/queryoptions.h"
#include "core/plan/dayplanquery.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class QThread;

namespace velk {

// How far a plan is, written by the planning thread and read by the
// window's: which part (0 none yet, 1 the summits read, 2 the search), and
// how far through it.
class SharedProgress : public Progress {
public:
    void begin(int maximum) override;
    void step(int value) override { m_value.store(value); }
    void end() override {}

    int part() const { return m_part.load(); }
    int maximum() const { return m_maximum.load(); }
    int value() const { return m_value.load(); }
    void reset();

private:
    std::atomic<int> m_part{0}, m_maximum{0}, m_value{0};
};

class PlanWorker : public QObject {
    Q_OBJECT
public:
    explicit PlanWorker(QObject *parent = nullptr);
    // Stops a plan under way and waits for its thread.
    ~PlanWorker() override;

    bool running() const { return m_thread != nullptr; }
    // Starts planning from `databaseFile`; false (nothing started) while a
    // plan is under way.
    bool start(const QString &databaseFile, const QueryOptions &options,
               const DayPlanChoice &choice);
    // Asks the plan under way to stop with what it has found.
    void cancel() { m_cancel.store(true); }
    const SharedProgress &progress() const { return m_progress; }

    // After finished(): the plan, or why there is none ("" when there is).
    PlannedDay takeResult() { return std::move(m_result); }
    const QString &error() const { return m_error; }

signals:
    void finished();

private:
    void threadDone();

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    SharedProgress m_progress;
    PlannedDay m_result;
    QString m_error;
};

} // namespace velk
