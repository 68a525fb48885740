// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/standardoutput.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace velk {

// Unbuffered: the text stream and the list writers gather their own chunks,
// and a write that fails is seen at that write, with its reason.
StandardOutput::StandardOutput()
{
    m_file.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_text.setDevice(&m_file);
}

QIODevice &StandardOutput::device()
{
    m_text.flush();
    return m_file;
}

QString StandardOutput::close()
{
    m_text.flush();
    QString reason;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        reason = m_file.errorString();
    m_file.close();
    // Some file systems report a failed write only when the file is closed.
    // A descriptor closed before the program started (EBADF) is no failure
    // when nothing was written; a write to it failed above.
    if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR && reason.isEmpty())
        reason = QString::fromLocal8Bit(std::strerror(errno));
    return reason;
}

QString OutputFailedText(const QString &reason)
{
    return QStringLiteral("cannot write the output: ") + reason;
}

} // namespace velk
