// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminalprogress.h"

#include "core/geo/geo.h"
#include "core/text/quoting.h"

#include <QTextStream>

namespace velk {

TerminalProgress::TerminalProgress(QTextStream &err, bool show, QString fileName)
    : m_err(err), m_show(show), m_fileName(std::move(fileName))
{
}

void TerminalProgress::begin(int maximum)
{
    m_maximum = maximum;
    m_percent = -1;
    step(0);
}

void TerminalProgress::step(int value)
{
    if (!m_show || m_maximum <= 0)
        return;
    // A line is written only when the share changes: a few hundred writes
    // for a list of any length.
    const int percent = int(qint64(value) * 100 / m_maximum);
    if (percent == m_percent)
        return;
    m_percent = percent;
    m_err << QStringLiteral("\rImporting %1: %2 of %3 (%4%)")
                 .arg(ShownPath(m_fileName), FormatThousands(value),
                      CountOf(m_maximum, "line", "lines"), QString::number(percent))
          << Qt::flush;
    m_lineOpen = true;
}

void TerminalProgress::end() { breakLine(); }

void TerminalProgress::breakLine()
{
    if (m_lineOpen)
        m_err << Qt::endl;
    m_lineOpen = false;
    m_percent = -1;
}

} // namespace velk
