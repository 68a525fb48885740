// SPDX-License-Identifier: GPL-3.0-or-later
// The lines an import of a text file leaves out, and how they are told.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velk {

// A line left out, and why ("the Latitude 'x' is not a number").
struct LeftOutLine {
    int line = 0;
    QString reason;
};

// Lines left out of an import of `fileName`, "FILE, line N: reason": the
// first `limit` of `lines`, then "... and N more left out" up to `total`.
QStringList LeftOutLinesText(const std::vector<LeftOutLine> &lines, int total,
                             const QString &fileName, int limit);

} // namespace velk
