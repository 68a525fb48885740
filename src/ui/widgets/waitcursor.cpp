// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/waitcursor.h"

#include <QApplication>

namespace velk {

namespace {
int g_live = 0;  // wait cursors alive, all on the application's cursor stack
} // namespace

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_live;
}

WaitCursor::~WaitCursor()
{
    --g_live;
    QApplication::restoreOverrideCursor();
}

WaitCursor::Pause::Pause() : m_paused(g_live > 0)
{
    if (m_paused)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

WaitCursor::Pause::~Pause()
{
    if (m_paused)
        QApplication::restoreOverrideCursor();
}

} // namespace velk
