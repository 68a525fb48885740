// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the tests that need a real X server and window manager:
// focus moving between windows and the frame a window manager puts around a
// window, which the offscreen platform does not have. It starts a private
// Xvfb server and, where installed, the openbox window manager on it; the
// tests skip themselves when no server can be started.
#include "desktop_support.h"

#include "ui/widgets/look.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace velk::test {
bool g_haveXServer = false;
bool g_haveWindowManager = false;
} // namespace velk::test

namespace {

bool ListingOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

// Starts Xvfb on a free display; empty when it cannot be started.
QString StartXvfb(QProcess &server)
{
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server.start();
    if (!server.waitForStarted(10000))
        return {};
    QByteArray number;
    while (!number.contains('\n') && server.state() == QProcess::Running
           && server.waitForReadyRead(10000))
        number += server.readAllStandardOutput();
    number = number.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());

    QProcess server, windowManager;
    if (!ListingOnly(argc, argv)) {
        const QString display = StartXvfb(server);
        if (!display.isEmpty()) {
            qputenv("DISPLAY", display.toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "xcb");
            velk::test::g_haveXServer = true;
            windowManager.setProgram(QStringLiteral("openbox"));
            windowManager.start();
            velk::test::g_haveWindowManager = windowManager.waitForStarted(10000);
        }
    }
    if (!velk::test::g_haveXServer)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int result;
    {
        QApplication app(argc, argv);
        velk::ApplyPlannerLook();
        if (velk::test::g_haveWindowManager)
            velk::test::WaitForWindowManager();
        result = RUN_ALL_TESTS();
    }
    windowManager.terminate();
    windowManager.waitForFinished(5000);
    server.terminate();
    server.waitForFinished(5000);
    return result;
}
