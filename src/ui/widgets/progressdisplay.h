// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a long operation, shown where its window's status bar is
// and in place of a status bar, which is hidden meanwhile: a plain bar
// without a text. It shows the core's Progress of a scan or an import.
//
// QProgressBar works its text out ("%p%": three numbers formatted through the
// locale) on every change of value, to decide whether to repaint, even while
// the text is hidden. A long list sets the value every 16 records, 12,500
// times for 200,000 summits; a bar that shows no text has no text to make.
#pragma once

#include "core/store/progress.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

namespace velk {

class ProgressDisplay : public QProgressBar, public Progress {
public:
    // `parent` is any widget of the window the bar shows in; `statusBar`,
    // hidden while the bar shows, may be that window's or another one's,
    // or none. The bar starts hidden.
    explicit ProgressDisplay(QWidget *parent, QStatusBar *statusBar = nullptr);

    // Shows the bar at 0 of `maximum` (0 when negative) in place of the
    // status bar, after the window's pending paints (input waits until the
    // operation is over). The value is then set with step() or setValue().
    void begin(int maximum) override;
    void step(int value) override { setValue(value); }
    // Hides the bar and shows the status bar again.
    void end() override;

    QString text() const override { return isTextVisible() ? QProgressBar::text() : QString(); }

private:
    // Over the status bar's strip when the status bar shows in this window,
    // else along the bottom of the window: as wide as the window less a
    // small margin each side, at most as tall as the strip.
    void placeInStatusStrip();

    QPointer<QStatusBar> m_statusBar;
};

} // namespace velk
