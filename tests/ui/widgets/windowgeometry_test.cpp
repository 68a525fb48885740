// SPDX-License-Identifier: GPL-3.0-or-later
// A window's place kept in the [Windows] section: written and read back,
// and a value that is missing or damaged leaving the window centred at its
// own size.
#include "ui/widgets/windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velk;

namespace {

// Each test writes to its own ini file in a temporary directory, so no values carry over between
// tests. The directory is declared before settings because settings needs its path.
class WindowGeometryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
};

} // namespace

TEST_F(WindowGeometryTest, WrittenInTheWindowsSectionAndReadBack)
{
    QWidget first;
    first.setGeometry(40, 50, 333, 222);
    // The key is given without a section; it is stored under Windows/.
    SaveGeometry(&first, settings, QStringLiteral("PlanWindow/Geometry"));
    EXPECT_TRUE(settings.value(QStringLiteral("Windows/PlanWindow/Geometry")).isValid());
    EXPECT_EQ(settings.childGroups(), QStringList{"Windows"});

    QWidget second;
    second.resize(100, 100);
    // Only the restored size is checked, not the position.
    EXPECT_TRUE(RestoreGeometry(&second, settings, QStringLiteral("PlanWindow/Geometry")));
    EXPECT_EQ(second.size(), QSize(333, 222));
}

TEST_F(WindowGeometryTest, AMissingOrDamagedValueCentresTheWindowAtItsSize)
{
    const QString key = QStringLiteral("MapWindow/Geometry");
    // The four cases are an absent value, text that is not base64, valid base64 that is not a
    // geometry, and an oversized value.
    const QString stored[] = {
        QString(),                                      // none
        QStringLiteral("not base 64 at all %%%"),
        QString::fromLatin1(QByteArray("a geometry?").toBase64()),
        QString(5000, QLatin1Char('A')),                // far too long
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QString &value : stored) {
        // The null entry comes first, so on that pass the key is still absent.
        if (!value.isNull())
            settings.setValue(QStringLiteral("Windows/") + key, value);
        QWidget window;
        window.resize(300, 200);
        EXPECT_FALSE(RestoreGeometry(&window, settings, key)) << value.left(30).toStdString();
        EXPECT_EQ(window.size(), QSize(300, 200));
        // The fallback keeps the window's own 300 by 200 size and centres it on the primary
        // screen's available area.
        EXPECT_EQ(window.geometry().center(), screen.center()) << value.left(30).toStdString();
    }
}
