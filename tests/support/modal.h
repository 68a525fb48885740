// SPDX-License-Identifier: GPL-3.0-or-later
// Answers a modal dialog from inside its own event loop: the action runs as
// soon as a modal widget is active (checked every few milliseconds).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace velk::test {

// The object name of the timers below; the test program's main removes
// those still waiting when a test ends, so that none acts in a later test.
inline const QString kWhenModalShowsTimer = QStringLiteral("WhenModalShows");

inline void WhenModalShows(std::function<void(QWidget *)> action, int timeoutMs = 5000)
{
    // Owned by the application, so that a timer whose dialog never showed
    // is still freed.
    auto timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName(kWhenModalShowsTimer);
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, elapsed, timeoutMs] {
        *elapsed += 5;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal || *elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                action(modal);
        }
    });
    timer->start();
}

} // namespace velk::test
