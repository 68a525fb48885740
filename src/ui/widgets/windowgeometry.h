// SPDX-License-Identifier: GPL-3.0-or-later
// A window's size and place on the screen kept between runs, in the
// [Windows] section of a settings file: SaveGeometry(window, settings,
// "PlanWindow/Geometry") writes "Windows/PlanWindow/Geometry" as text (the
// window's saveGeometry() in base 64); RestoreGeometry gives it back. A
// value that is missing or cannot be read leaves the window as it is (its
// size from its layout) and centres it on its screen: a damaged setting
// never moves a window off the screen.
#pragma once

#include <QString>

class QSettings;
class QWidget;

namespace velk {

// Puts `window` where it was last saved under `key`; otherwise centres it.
// True when a saved place was used. Call before the window is shown.
bool RestoreGeometry(QWidget *window, QSettings &settings, const QString &key);

// Writes the window's size and place under `key`.
void SaveGeometry(const QWidget *window, QSettings &settings, const QString &key);

// Centres `window` on the screen it is on (the primary screen when it has
// none yet), at its present size.
void CentreOnScreen(QWidget *window);

} // namespace velk
