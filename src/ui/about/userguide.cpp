// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/userguide.h"

#include "core/text/quoting.h"

#include "ui/widgets/messagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace velk {

// cleanPath folds the ".." away: a programDir of /opt/velk/bin gives
// /opt/velk/share/velk-planner/user-guide.html.
QString UserGuidePath(const QString &programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/../share/velk-planner/") + kUserGuideFile);
}

QString ThisProgramsUserGuide() { return UserGuidePath(QCoreApplication::applicationDirPath()); }

void OpenUserGuide(const QString &guide, QWidget *parent)
{
    // Both messages show the path quoted and with the platform's separators, while the check and
    // the URL use `guide` as given.
    const QString shown = QuotedPath(QDir::toNativeSeparators(guide));
    // isFile is false for a missing path and for a folder of that name, so neither reaches the
    // browser.
    if (!QFileInfo(guide).isFile()) {
        ShowMessage(QStringLiteral("Cannot find the user guide %1").arg(shown),
                    MessageButtons::Ok, kAppTitle, parent);
        return;
    }
    // openUrl returns false when the desktop could not open the file; the user is then told where
    // it is.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        ShowMessage(QStringLiteral("No program to show the user guide was found. Open %1 in "
                                   "a web browser.")
                        .arg(shown),
                    MessageButtons::Ok, kAppTitle, parent);
}

} // namespace velk
