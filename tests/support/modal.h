// Answers a modal dialog from inside its own event loop: the action runs as
// soon as a modal widget is active (checked every few milliseconds).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace velk::test {

inline void WhenModalShows(std::function<void(QWidget *)> action, int timeoutMs = 5000)
{
    auto timer = new QTimer;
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
