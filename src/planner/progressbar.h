// The progress bar of the list windows: a plain bar without a text.
//
// QProgressBar works its text out ("%p%": three numbers formatted through the
// locale) on every change of value, to decide whether to repaint, even while
// the text is hidden. A long list sets the value every 16 records, 12,500
// times for 200,000 summits; a bar that shows no text has no text to make.
#pragma once

#include <QProgressBar>

namespace velk {

class ProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    QString text() const override
    {
        return isTextVisible() ? QProgressBar::text() : QString();
    }
};

} // namespace velk
