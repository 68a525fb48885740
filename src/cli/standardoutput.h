// SPDX-License-Identifier: GPL-3.0-or-later
// The standard output of a velkdb command, checked when it is flushed and
// closed: a full disk or a file system that fails the write makes the
// command fail with the system's reason, never pass for a success.
#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

namespace velk {

class StandardOutput {
public:
    StandardOutput();
    StandardOutput(const StandardOutput &) = delete;
    StandardOutput &operator=(const StandardOutput &) = delete;

    // For writers of bytes (the list writers); text written to text() is
    // flushed before.
    QIODevice &device();
    QTextStream &text() { return m_text; }

    // Flushes everything written and closes the output. Empty when all of
    // it went out; otherwise the system's reason, such as "No space left on
    // device".
    QString close();

private:
    QFile m_file;
    QTextStream m_text;
};

// "cannot write the output: REASON", as every command says it.
QString OutputFailedText(const QString &reason);

} // namespace velk
