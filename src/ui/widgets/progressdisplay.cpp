// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/progressdisplay.h"

#include "ui/widgets/twips.h"

#include <QApplication>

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
    // The window's own coordinates start below its title bar and the
    // bottom edge of its client area is its height, whatever the frame.
    QWidget *frame = window();
    QPoint place(TwipsToPixelsX(50), frame->height() - TwipsToPixelsY(60) - height());
    if (QWidget *parent = parentWidget(); parent && parent != frame)
        place = parent->mapFrom(frame, place);
    setGeometry(place.x(), place.y(), TwipsToPixelsX(OuterWidthTwips(frame) - 200), height());
}

} // namespace velk
