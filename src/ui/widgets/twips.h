// SPDX-License-Identifier: GPL-3.0-or-later
// Window and print geometry is given in twips: 1440 to the inch. These turn
// twips into pixels and back at the screen's logical resolution.
#pragma once

class QEvent;
class QSize;
class QWidget;

namespace velk {

constexpr double kTwipsPerInch = 1440.0;

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

// A widget's place and size given in twips (left, top, width, height).
void PlaceInTwips(QWidget *widget, double left, double top, double width, double height);

// The outer size of a top-level window in twips: border, title bar and menu
// bar included.
double OuterWidthTwips(const QWidget *window);
double OuterHeightTwips(const QWidget *window);

// Whether the frame around `window` (what its outer size adds to the inner
// one) changed with `event`, which the window has just handled; `lastFrame`
// keeps the frame from one call to the next. The window manager puts its
// frame around a window after it is first shown, with or without moving it,
// so a layout that follows the outer size must be redone then.
bool WindowFrameChanged(const QWidget &window, const QEvent &event, QSize &lastFrame);

} // namespace velk
