// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop tests know about the X server their program started.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace velk::test {

extern bool g_haveXServer;
extern bool g_haveWindowManager;

// Skips the current test without an X server (and a window manager, when
// `needsWindowManager`).
#define VELK_NEED_X(needsWindowManager)                                                   \
    do {                                                                                  \
        if (!velk::test::g_haveXServer)                                                   \
            GTEST_SKIP() << "no X server could be started";                               \
        if ((needsWindowManager) && !velk::test::g_haveWindowManager)                     \
            GTEST_SKIP() << "no window manager (openbox) could be started";               \
    } while (0)

// Waits until the window manager frames new windows: a fresh probe window
// at a time is shown until one gets a frame (one shown before the manager
// was running may never get one).
inline void WaitForWindowManager()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QWidget probe;
        probe.resize(100, 100);
        probe.show();
        if (QTest::qWaitFor([&] { return probe.frameGeometry().size() != probe.size(); }, 500))
            return;
    }
    qWarning("The window manager frames no window");
}

// True once the window manager has put its frame around `window`.
inline bool WaitForFrame(QWidget *window)
{
    return QTest::qWaitFor([&] { return window->frameGeometry().size() != window->size(); },
                           10000);
}

} // namespace velk::test
