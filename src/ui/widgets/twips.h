// SPDX-License-Identifier: GPL-3.0-or-later
// Twips, 1440 to the inch, turned into pixels and back at the screen's
// logical resolution, for the dialogs still placed that way and for the
// list grid's column widths given in twips. The list windows use layouts.
#pragma once

class QWidget;

namespace velk {

constexpr double kTwipsPerInch = 1440.0;

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

// A widget's place and size given in twips (left, top, width, height).
void PlaceInTwips(QWidget *widget, double left, double top, double width, double height);

// The outer width of a top-level window in twips: border included.
double OuterWidthTwips(const QWidget *window);

} // namespace velk
