// SPDX-License-Identifier: GPL-3.0-or-later
// The map window as a user drives it: pointer and keys on the map, the
// signals a list window listens to, saving the picture and printing it.
#include "map_fixture.h"

#include "ui/map/mapwindow.h"

#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using velk::MapWindow;
using velk::test::PlacedSummit;

// A window whose map is 400 x 300 pixels at 1 km a pixel, home in the
// middle pixel: summit A lies in pixel (250, 120), B in (120, 210).
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds two summits around a home at 54 N, 3 W, plus a point at row 13 that the status
        // line counts as having no position. Each summit's first two values match the pixel
        // offsets in the class comment: A's 50 and 30 put it 50 pixels right of and 30 above the
        // middle, and B's -80 and -60 put it 80 left and 60 below. The third value is the one
        // whose colour the tests look up, and the fourth is the row the signals carry.
        velk::MapContent content = velk::test::ListAround(
            velk::test::LatLonHome(54, -3), {{50, 30, 1, 11, QStringLiteral("XA/AA-001")},
                                             {-80, -60, 0.1, 12, QStringLiteral("XA/AA-002")}});
        velk::MapPoint lost; // no position
        lost.position = {1000, 1000};
        lost.row = 13;
        content.points.push_back(lost);
        content.title = QStringLiteral("Run Query");
        // coastFolder is virtual and called here, in SetUp rather than in the constructor, so a
        // subclass's override takes effect.
        window = std::make_unique<MapWindow>(std::move(content), nullptr, coastFolder());
        // A fixed size keeps the 400 x 300 pixel grid that every pixel check assumes.
        window->canvas()->setFixedSize(400, 300);
        window->show();
        // An ASSERT in SetUp ends the test before any body runs if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        standardView();
    }
    virtual QString coastFolder() const { return velk::test::NoCoastFolder(); }

    void standardView()
    {
        velk::MapScene &scene = window->scene();
        // The first argument is the view's centre (the key test reads it back as centre). Shifting
        // it half a kilometre west and north puts home at screen (200.5, 150.5), the middle of
        // pixel (200, 150). At 1000 m a pixel, A then lands at (250.5, 120.5) rather than on a
        // pixel corner.
        scene.setView({scene.homePlane().x - 500, scene.homePlane().y + 500}, 1000);
        window->canvas()->refresh();
    }
    QImage picture() { return window->canvas()->grab().toImage(); }
    velk::MapCanvas *canvas() { return window->canvas(); }

    std::unique_ptr<MapWindow> window;
};

TEST_F(WindowFixture, ShowsTheListAndWhatIsLeftOff)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Map - Run Query"));
    // The point at row 13 is counted as left off, not drawn.
    EXPECT_EQ(window->statusText(),
              QStringLiteral("2 summits on the map. Not shown: 1 without a position."));
    EXPECT_EQ(window->coastlineNote(), QStringLiteral("Coastline data not installed"));
    const QImage image = picture();
    EXPECT_EQ(image.pixel(250, 120), window->scene().scale().colourOf(1));
    EXPECT_EQ(image.pixel(120, 210), window->scene().scale().colourOf(0.1));
}

TEST_F(WindowFixture, ClickAndDoubleClickOnADotNameItsRow)
{
    QSignalSpy clicked(window.get(), &MapWindow::dotClicked);
    QSignalSpy activated(window.get(), &MapWindow::dotActivated);
    // A single click reports the row but does not activate it.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(250, 120));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 11);
    EXPECT_EQ(activated.count(), 0);

    // This is one pixel beside B's centre pixel (120, 210), so the hit test reaches a little past
    // the exact pixel.
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, QPoint(121, 211));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 12);

    // Clicks beside every dot say nothing.
    clicked.clear();
    activated.clear();
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(300, 250));
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(WindowFixture, DraggingPansWithoutClicking)
{
    QSignalSpy clicked(window.get(), &MapWindow::dotClicked);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(250, 120));
    // The first move of 10 and 5 pixels already makes the press a drag, so no click follows on
    // release.
    QTest::mouseMove(canvas(), QPoint(240, 125));
    QTest::mouseMove(canvas(), QPoint(200, 150));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(clicked.count(), 0);
    // A now lies under the pointer where the drag ended.
    EXPECT_EQ(picture().pixel(200, 150), window->scene().scale().colourOf(1));
    // The drag shifted the map by (-50, +30), the same as the pointer moved, taking A from (250,
    // 120) to (200, 150).
    EXPECT_EQ(window->scene().rowOf(window->scene().dotAt(QPointF(200, 150))), 11);
}

TEST_F(WindowFixture, WheelZoomsAboutThePointer)
{
    const QPointF pointer(250.5, 120.5); // the middle of A's pixel
    const velk::PlanePoint before = window->scene().view().toPlane(pointer);
    // A delta of 240 is two standard 120-unit notches. The expected zoom of 1.5625 equals 1.25
    // squared, so 1000 m a pixel becomes 640.
    QWheelEvent wheel(pointer, canvas()->mapToGlobal(pointer), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas(), &wheel);
    const velk::MapView &view = window->scene().view();
    EXPECT_DOUBLE_EQ(view.metresPerPixel, 1000 / 1.5625);
    const velk::PlanePoint after = view.toPlane(pointer);
    // Zooming about the pointer keeps the plane point under it fixed, so A's pixel keeps its
    // colour.
    EXPECT_NEAR(after.x, before.x, 1e-6);
    EXPECT_NEAR(after.y, before.y, 1e-6);
    EXPECT_EQ(picture().pixel(250, 120), window->scene().scale().colourOf(1));

    // Turning the wheel back restores the zoom.
    QWheelEvent back(pointer, canvas()->mapToGlobal(pointer), QPoint(), QPoint(0, -240),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas(), &back);
    EXPECT_DOUBLE_EQ(window->scene().view().metresPerPixel, 1000);
}

TEST_F(WindowFixture, KeysZoomPanAndReset)
{
    // Key events go to the focused widget, so the canvas needs focus before keyClick.
    canvas()->setFocus();
    const velk::MapView start = window->scene().view();
    QTest::keyClick(canvas(), Qt::Key_Plus);
    EXPECT_LT(window->scene().view().metresPerPixel, start.metresPerPixel);
    QTest::keyClick(canvas(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(window->scene().view().metresPerPixel, start.metresPerPixel);

    // Left shows what lies to the west: the view's centre moves west by an
    // eighth of the width.
    QTest::keyClick(canvas(), Qt::Key_Left);
    // An eighth of the 400-pixel width is 50 pixels, which is 50 km at 1000 m a pixel.
    EXPECT_NEAR(window->scene().view().centre.x, start.centre.x - 50 * 1000, 1e-6);
    QTest::keyClick(canvas(), Qt::Key_Up);
    // An eighth of the 300-pixel height is 37.5 km, and plane y grows northward.
    EXPECT_NEAR(window->scene().view().centre.y, start.centre.y + 37.5 * 1000, 1e-6);

    // Home: the whole list, as the window opened.
    QTest::keyClick(canvas(), Qt::Key_Home);
    velk::MapScene &scene = window->scene();
    const QRectF view = scene.view().planeRect();
    // Home must frame every dot and the home point, not just restore the scale.
    for (int dot = 0; dot < int(scene.dotCount()); ++dot)
        EXPECT_TRUE(view.contains(scene.dotPlane(dot).x, scene.dotPlane(dot).y));
    EXPECT_TRUE(view.contains(scene.homePlane().x, scene.homePlane().y));
}

TEST_F(WindowFixture, SelectedRowsAreRingedAndAnOffscreenOneBroughtIntoView)
{
    window->setSelectedRows({11});
    // A's ring shows as black 5 pixels right of its dot.
    EXPECT_EQ(picture().pixel(255, 120), qRgb(0, 0, 0));
    // B out of view: selecting it alone brings it to the middle.
    window->scene().setView({1000000, 1000000}, 1000);
    window->setSelectedRows({12});
    const QPointF b = window->scene().view().toScreen(window->scene().dotPlane(window->scene().dotOfRow(12)));
    // The tolerance of one pixel allows for B being centred on pixel middles or corners.
    EXPECT_NEAR(b.x(), 200, 1);
    EXPECT_NEAR(b.y(), 150, 1);
    EXPECT_EQ(window->scene().selectedRows(), std::vector<int>{12});
}

TEST_F(WindowFixture, HoverShowsTheSummit)
{
    QTest::mouseMove(canvas(), QPoint(250, 120));
    // The distance 58.310 km is the square root of 50² + 30² km, A's offset from home.
    EXPECT_EQ(window->statusText(), QStringLiteral("XA/AA-001 Hill XA/AA-001, 4 points, 58.310 km, bearing 90.0"));
    QHelpEvent help(QEvent::ToolTip, QPoint(250, 120), canvas()->mapToGlobal(QPoint(250, 120)));
    QApplication::sendEvent(canvas(), &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("<b>XA/AA-001</b>")));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Points: 4")));
    QTest::mouseMove(canvas(), QPoint(300, 250));
    // Leaving every dot puts back the summary line.
    EXPECT_EQ(window->statusText(), QStringLiteral("2 summits on the map. Not shown: 1 without a position."));
}

TEST_F(WindowFixture, SavesPngAndSvgPictures)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("map.png"));
    QString error;
    ASSERT_TRUE(window->saveImage(png, &error)) << error.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixel(250, 120), window->scene().scale().colourOf(1));

    // The upper-case extension checks that the format is chosen regardless of case.
    const QString svg = dir.filePath(QStringLiteral("map.SVG"));
    ASSERT_TRUE(window->saveImage(svg, &error)) << error.toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(400, 300, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    // The dots are where the screen has them, in their colours.
    EXPECT_TRUE(velk::test::Near(drawn.pixel(250, 120), window->scene().scale().colourOf(1), 8))
        << velk::test::Hex(drawn.pixel(250, 120)).toStdString();
    EXPECT_TRUE(velk::test::Near(drawn.pixel(120, 210), window->scene().scale().colourOf(0.1), 8));
    EXPECT_TRUE(velk::test::Near(drawn.pixel(300, 250), velk::MapScene::paperColour(), 2));
}

TEST_F(WindowFixture, SavingWhereItCannotLeavesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    // QTemporaryDir does not create missing-folder, so the save has nowhere to write.
    const QString path = dir.filePath(QStringLiteral("missing-folder/map.png"));
    QString error;
    EXPECT_FALSE(window->saveImage(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The map could not be saved to '") + path));
    // A failed save must not leave a partial file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WindowFixture, PrintsOnOnePage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QString error;
    ASSERT_TRUE(window->printTo(printer, &error)) << error.toStdString();
    QProcess info;
    // pdfinfo and pdftotext must be on PATH. Each is given up to 60 seconds.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    // The legend's title is on it.
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(words.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(words.readAllStandardOutput()).contains(QStringLiteral("Points per km")));

    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so printing must fail and set a message.
    nowhere.setOutputFileName(dir.filePath(QStringLiteral("missing-folder/map.pdf")));
    EXPECT_FALSE(window->printTo(nowhere, &error));
    EXPECT_FALSE(error.isEmpty());
}

// With Debian's shorelines installed, the note is not there.
class WindowWithShores : public WindowFixture
{
    // Points at the installed shoreline folder instead of the empty one.
    QString coastFolder() const override { return velk::Coastline::DefaultFolder(); }
};

TEST_F(WindowWithShores, HasNoNoteWhenTheShorelinesAreThere)
{
    // The test is skipped rather than failed where the shoreline package is absent.
    if (!window->scene().coastlineAvailable())
        GTEST_SKIP() << "gmt-gshhg-low is not installed";
    EXPECT_TRUE(window->coastlineNote().isEmpty());
}

TEST_F(WindowFixture, CtrlWCloses)
{
    // The Ctrl+W shortcut needs an active window to fire.
    window->activateWindow();
    QTest::keySequence(canvas(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_FALSE(window->isVisible());
}

TEST(ShowMap, OpensAWindowThatGoesWhenClosed)
{
    QWidget owner;
    QPointer<MapWindow> window = velk::ShowMap(velk::test::ListAround(velk::test::LatLonHome(54, -3),
                                                                      {{1, 1, 1, 1, QStringLiteral("A")}}),
                                               &owner);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    // The map is a separate top-level window but still owned by the widget passed in.
    EXPECT_EQ(window->parentWidget(), &owner);
    window->close();
    QTest::qWait(0);
    // The deleteLater that close triggers is run here by flushing deferred deletes explicitly.
    // Only then does the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
