// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's start on a database file in a bad state: what the user is
// told names the file and says what to do.
#include "core/lists/settings.h"
#include "support/fixture_db.h"
#include "support/message_spy.h"
#include "support/temp_workdir.h"
#include "ui/planner/mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace velk;
using namespace velk::test;

namespace {

class DatabaseState : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Settings::FilePath());
        Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK123456"));
    }
    void TearDown() override { QFile::remove(Settings::FilePath()); }
    TempWorkDir dir;
};

TEST_F(DatabaseState, InUseByAnotherProgramIsToldAtTheStart)
{
    MakeDatabase(QStringLiteral("velk.mdb"));
    ExclusiveLock other(QStringLiteral("velk.mdb"));
    MessageSpy messages;
    MainWindow form;
    EXPECT_FALSE(form.start());
    EXPECT_EQ(messages.messages,
              QStringList{"velk.mdb is in use by another program. Wait until that program has"
                          " finished with it (or close it), then try again. (database is locked)"});
    EXPECT_EQ(messages.hourglass, QList<bool>{false});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DatabaseState, DamagedFileIsToldWithWhatToDo)
{
    MakeDatabase(QStringLiteral("velk.mdb"));
    DamageTable(QStringLiteral("velk.mdb"), "SUMMITS");
    MessageSpy messages;
    MainWindow form;
    form.start();  // the file opens; counting its summits meets the damage
    EXPECT_EQ(messages.messages,
              QStringList{"velk.mdb is damaged (database disk image is malformed). Replace it"
                          " with a copy saved before the damage."});
}

} // namespace
