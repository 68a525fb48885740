// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace velk {

namespace {
// The primary screen's logical resolution; 96 dots per inch when there is no screen.
double dpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}
double dpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
} // namespace

// Rounded to the nearest pixel: at 96 dpi, 5730 twips give 5730 * 96 / 1440 = 382 pixels, and 345
// twips give 23.
int TwipsToPixelsX(double twips) { return int(std::lround(twips * dpiX() / kTwipsPerInch)); }
int TwipsToPixelsY(double twips) { return int(std::lround(twips * dpiY() / kTwipsPerInch)); }
// Not rounded, so a round trip through pixels can be off by up to half a pixel's worth of twips
// (7.5 at 96 dpi).
double PixelsToTwipsX(int pixels) { return pixels * kTwipsPerInch / dpiX(); }
double PixelsToTwipsY(int pixels) { return pixels * kTwipsPerInch / dpiY(); }

// Each value is converted on its own, so the right edge is the rounded left plus the rounded
// width, not the rounded sum.
void PlaceInTwips(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                        TwipsToPixelsY(height));
}

// frameGeometry includes the window frame, not only the client area.
double OuterWidthTwips(const QWidget *window)
{
    return PixelsToTwipsX(window->frameGeometry().width());
}

} // namespace velk
