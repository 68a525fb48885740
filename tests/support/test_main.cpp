// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point: every test program runs inside a QApplication on the
// offscreen platform, with a private folder for per-user settings so that
// tests never read or write the developer's own settings.
#include "support/modal.h"
#include "ui/widgets/look.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drops the dialog answers a test set up but never used.
class ForgetModalAnswers : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const auto timers = qApp->findChildren<QTimer *>(velk::test::kWhenModalShowsTimer,
                                                         Qt::FindDirectChildrenOnly);
        for (QTimer *timer : timers)
            delete timer;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // The per-user database that velkdb and the planner fall back on: never
    // the real one.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    // The map's tile cache, among others, in a folder of the run's own.
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    velk::ApplyPlannerLook();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetModalAnswers);
    return RUN_ALL_TESTS();
}
