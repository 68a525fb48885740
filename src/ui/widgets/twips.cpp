// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <cmath>

namespace velk {

namespace {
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

int TwipsToPixelsX(double twips) { return int(std::lround(twips * dpiX() / kTwipsPerInch)); }
int TwipsToPixelsY(double twips) { return int(std::lround(twips * dpiY() / kTwipsPerInch)); }
double PixelsToTwipsX(int pixels) { return pixels * kTwipsPerInch / dpiX(); }
double PixelsToTwipsY(int pixels) { return pixels * kTwipsPerInch / dpiY(); }

void PlaceInTwips(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                        TwipsToPixelsY(height));
}

double OuterWidthTwips(const QWidget *window)
{
    return PixelsToTwipsX(window->frameGeometry().width());
}

double OuterHeightTwips(const QWidget *window)
{
    return PixelsToTwipsY(window->frameGeometry().height());
}

bool WindowFrameChanged(const QWidget &window, const QEvent &event, QSize &lastFrame)
{
    switch (event.type()) {
    case QEvent::Move:
    case QEvent::Paint:
    case QEvent::WindowActivate: {
        const QSize frame = window.frameGeometry().size() - window.size();
        if (frame == lastFrame)
            return false;
        lastFrame = frame;
        return true;
    }
    default:
        return false;
    }
}

} // namespace velk
