// The progress bar of the list windows: a plain bar without a text.
//
// QProgressBar works its text out ("%p%": three numbers formatted through the
// locale) on every change of value, to decide whether to repaint, even while
// the text is hidden. A long list sets the value every 16 records, 12,500
// times for 200,000 summits; a bar that shows no text has no text to make.
#pragma once

#include <QProgressBar>

namespace velk {

// Places a progress bar for a long operation where a window's status bar
// is (the strip along the bottom of its client area): 50 twips from the
// left, W - 200 twips wide with W the window's outer width, its bottom
// 60 twips above the client area's bottom edge, so that in the main window
// it sits in the middle of the status bar's strip. `bar` may be a child of
// any widget of `window`.
void PlaceProgressBar(QProgressBar *bar, QWidget *window);

class ProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    QString text() const override
    {
        return isTextVisible() ? QProgressBar::text() : QString();
    }
};

} // namespace velk
