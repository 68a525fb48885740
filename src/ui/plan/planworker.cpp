// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plan/planworker.h"

#include "core/store/database.h"

#include <QThread>

namespace velk {

void SharedProgress::begin(int maximum)
{
    m_value.store(0);
    m_maximum.store(maximum);
    // part counts up with each begin, so it is 1 after the first phase starts and 2 after the
    // second; reset puts it back to 0 for the next plan.
    m_part.fetch_add(1);
}

void SharedProgress::reset()
{
    m_part.store(0);
    m_maximum.store(0);
    m_value.store(0);
}

PlanWorker::PlanWorker(QObject *parent) : QObject(parent) {}

// The thread's lambda writes into this object, so the thread must have ended before the members go
// away.
PlanWorker::~PlanWorker()
{
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

bool PlanWorker::start(const QString &databaseFile, const QueryOptions &options,
                       const DayPlanChoice &choice)
{
    if (m_thread)
        return false;
    // Cleared before the thread starts; the result and error are read only after finished().
    m_cancel.store(false);
    m_progress.reset();
    m_result = PlannedDay();
    m_error.clear();
    QueryOptions own = options;
    own.warmup = nullptr;  // the window thread's
    m_thread = QThread::create([this, databaseFile, own, choice] {
        try {
            auto db = Database::OpenDatabase(databaseFile);
            m_result = PlanDayFromDatabase(*db, own, choice, m_progress, &m_cancel);
            db->Close();
        } catch (const DbError &e) {
            m_error = e.message();
        }
    });
    // Queued to this object's thread: the results are read there.
    connect(m_thread, &QThread::finished, this, &PlanWorker::threadDone);
    m_thread->start();
    return true;
}

void PlanWorker::threadDone()
{
    // finished can arrive before the thread has fully returned, so wait first; m_thread is nulled
    // before the signal so a handler sees running() false and may start again.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished();
}

} // namespace velk
