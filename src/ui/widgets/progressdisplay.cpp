// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/progressdisplay.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace velk {

ProgressDisplay::ProgressDisplay(QWidget *parent, QStatusBar *statusBar)
    : QProgressBar(parent), m_statusBar(statusBar)
{
    setTextVisible(false);
    setVisible(false);
}

void ProgressDisplay::begin(int maximum)
{
    setMinimum(0);
    setMaximum(std::max(maximum, 0));
    placeInStatusStrip();
    // Paint and other pending window events only: a click or key press that
    // is waiting would otherwise be handled inside the operation.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setVisible(true);
    raise();
    setValue(0);
    if (m_statusBar)
        m_statusBar->setVisible(false);
    window()->repaint();
}

void ProgressDisplay::end()
{
    setVisible(false);
    if (m_statusBar)
        m_statusBar->setVisible(true);
}

void ProgressDisplay::placeInStatusStrip()
{
    // In the window's own coordinates: the status bar's strip when it shows
    // in this window, else a strip of the bar's height along the bottom.
    QWidget *frame = window();
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this) / 2 + 1;
    const int barHeight = sizeHint().height();
    QRect strip(0, frame->height() - barHeight - 2 * margin, frame->width(),
                barHeight + 2 * margin);
    if (m_statusBar && m_statusBar->isVisible() && m_statusBar->window() == frame)
        strip = QRect(m_statusBar->mapTo(frame, QPoint()), m_statusBar->size());
    const int height = std::max(1, std::min(barHeight, strip.height() - 2));
    QRect place(strip.left() + margin, strip.top() + (strip.height() - height) / 2,
                std::max(1, strip.width() - 2 * margin), height);
    if (QWidget *parent = parentWidget(); parent && parent != frame)
        place.moveTopLeft(parent->mapFrom(frame, place.topLeft()));
    setGeometry(place);
}

} // namespace velk
