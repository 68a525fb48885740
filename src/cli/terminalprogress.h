// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of an import on one line of the terminal, rewritten in place
// as the share done grows: "Importing FILE: 12,000 of 180,000 lines (6%)".
#pragma once

#include "core/store/progress.h"

#include <QString>

class QTextStream;

namespace velk {

class TerminalProgress : public Progress {
public:
    // `show`: whether to write at all (standard error is a terminal).
    // `fileName` names the file in the line.
    TerminalProgress(QTextStream &err, bool show, QString fileName);

    void begin(int maximum) override;
    void step(int value) override;
    // Ends the line where it stands, so that what follows starts on a line
    // of its own.
    void end() override;
    // Ends the line for a question or a message; the next step writes a
    // fresh one.
    void breakLine();

private:
    QTextStream &m_err;
    bool m_show;
    QString m_fileName;
    int m_maximum = 0;
    int m_percent = -1;  // the share written last; -1: none on this line
    bool m_lineOpen = false;
};

} // namespace velk
