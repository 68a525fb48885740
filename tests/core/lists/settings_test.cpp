// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings read: the QTH as a home where it comes in from the
// settings file, flags, and the distance limit as typed.
#include "core/lists/queryoptions.h"
#include "core/lists/settings.h"
#include "support/locale_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velk;

TEST(HomeFromSetting, ReadsEachFormAndKeepsTheOldReadingOfAnythingElse)
{
    // A text that is no home is measured from as the planner always did:
    // the grid place NgrToKm gives an 8-character text, the grid's origin
    // otherwise; the text stays as stored, for the QTH dialog to show.
    struct Case {
        const char *stored;
        bool ok;
        HomeForm form;
        const char *text;
        double easting, northing;
    };
    const Case cases[] = {
        {"sk 100 400", true, HomeForm::GridReference, "SK100400", 410, 340},
        {"io81ed", true, HomeForm::Locator, "IO81ed", 0, 0},
        {"51.5, -0.1", true, HomeForm::LatLon, "51.5, -0.1", 0, 0},
        {"", false, HomeForm::GridReference, "", 0, 0},
        {"nowhere", false, HomeForm::GridReference, "nowhere", 0, 0},
        {"SK10040A", false, HomeForm::GridReference, "SK10040A", 410, 304},
    };
    for (const Case &c : cases) {
        const HomeParse read = HomeFromSetting(QString::fromLatin1(c.stored));
        EXPECT_EQ(read.ok, c.ok) << c.stored;
        EXPECT_EQ(read.error.isEmpty(), c.ok) << c.stored;
        EXPECT_EQ(read.home.form, c.form) << c.stored;
        EXPECT_EQ(read.home.text, QString::fromLatin1(c.text)) << c.stored;
        EXPECT_DOUBLE_EQ(read.home.gridEasting, c.easting) << c.stored;
        EXPECT_DOUBLE_EQ(read.home.gridNorthing, c.northing) << c.stored;
    }
}

// The limit as typed, stored or given on the command line: the user's
// notation first, then "." as the decimal point; nothing that is no finite
// number.
TEST(ReadDistanceLimit, ReadsFiniteNumbersInEitherNotation)
{
    struct Case {
        QLocale locale;
        const char *text;
        std::optional<double> limit;
    };
    const Case cases[] = {
        {test::English(), "12.5", 12.5},
        {test::English(), " 1,500 ", 1500},
        {test::German(), "12,5", 12.5},
        {test::German(), "1.500", 1500},
        {test::German(), "4.5", 4.5},
        {test::English(), "far", std::nullopt},
        {test::English(), "", std::nullopt},
        {test::English(), "nan", std::nullopt},
        {test::English(), "-NaN", std::nullopt},
        {test::German(), "inf", std::nullopt},
        {test::English(), "-inf", std::nullopt},
        {test::English(), "1e999", std::nullopt},
    };
    for (const Case &c : cases) {
        test::LocaleGuard guard(c.locale);
        EXPECT_EQ(ReadDistanceLimit(QString::fromLatin1(c.text)), c.limit)
            << c.text << " in " << c.locale.name().toStdString();
    }
}

// A stored flag that is no finite number keeps its default.
TEST(Settings, FlagThatIsNoFiniteNumberKeepsItsDefault)
{
    for (const bool byDefault : {false, true}) {
        for (const char *stored : {"nan", "inf", "-inf"}) {
            Settings::SaveText(QStringLiteral("Bonus"), QLatin1String(stored));
            EXPECT_EQ(Settings::GetBool(QStringLiteral("Bonus"), byDefault), byDefault) << stored;
        }
        Settings::SaveText(QStringLiteral("Bonus"), QStringLiteral("2"));
        EXPECT_TRUE(Settings::GetBool(QStringLiteral("Bonus"), byDefault));
    }
}

// A settings file that is no regular file of a sane size is not read: the
// defaults stand, the user is told why, and the file is left as it is.
// (rank_test.cpp has a pipe, through the database tool, with a time limit.)
TEST(SettingsFile, OnlyARegularFileOfASaneSizeIsRead)
{
    const QString path = Settings::FilePath();
    QDir().mkpath(QFileInfo(path).path());
    const auto write = [&path](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const QByteArray stored = "[Config]\nQTH=SK100400\nDistl=7\n";

    write(stored + QByteArray(kMaxSettingsFileBytes - stored.size(), '\n'));
    EXPECT_EQ(Settings::FileProblem(), QString());
    EXPECT_EQ(Settings::Get(setting::kHome), "SK100400");  // 1 MB exactly is read

    const QByteArray large = stored + QByteArray(2 * kMaxSettingsFileBytes, '\n');
    write(large);
    EXPECT_TRUE(Settings::FileProblem().endsWith(
        "' is larger than 1 MB, so it is not read: the settings are the defaults, and changes"
        " to them are not saved."))
        << Settings::FileProblem().toStdString();
    const PlannerSettings read = ReadPlannerSettings();
    EXPECT_EQ(read.fileProblem, Settings::FileProblem());
    EXPECT_EQ(read.homeText, "");
    EXPECT_EQ(read.limitText, "100");
    Settings::Save(setting::kHome, "IO81ed");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), large);
    file.close();

    QFile::remove(path);
    QDir().mkdir(path);
    EXPECT_TRUE(Settings::FileProblem().contains("' is not a regular file (it may be a folder, a"
                                                 " device or a pipe), so it is not read"))
        << Settings::FileProblem().toStdString();
    EXPECT_EQ(Settings::Get(setting::kLimit), "100");
    QDir().rmdir(path);
    EXPECT_EQ(Settings::FileProblem(), QString());
}
