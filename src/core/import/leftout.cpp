// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/leftout.h"

#include "core/geo/geo.h"
#include "core/text/quoting.h"

#include <QFileInfo>

namespace velk {

QStringList LeftOutLinesText(const std::vector<LeftOutLine> &leftOut, int total,
                             const QString &fileName, int limit)
{
    // Only the base name is shown, never the directory.
    const QString name = ShownPath(QFileInfo(fileName).fileName());
    QStringList lines;
    for (const LeftOutLine &bad : leftOut) {
        if (lines.size() >= limit)
            break;
        lines << QStringLiteral("%1, line %2: %3").arg(name, FormatThousands(bad.line), bad.reason);
    }
    // `total` counts every line left out, which can exceed both those stored and those shown. For
    // example, a total of 30 with a limit of 10 gives ten lines, then one naming the other 20.
    if (total > lines.size())
        lines << QStringLiteral("... and %1 more left out")
                     .arg(CountOf(total - lines.size(), "line", "lines"));
    return lines;
}

} // namespace velk
