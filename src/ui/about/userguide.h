// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide: one HTML page shipped with the program, in
// share/velk-planner/ beside the bin/ folder of the program (installed, and
// likewise in the build tree), shown in the desktop's browser.
#pragma once

#include <QString>

class QWidget;

namespace velk {

inline const QString kUserGuideFile = QStringLiteral("user-guide.html");

// Where the guide should be for a program in `programDir`.
QString UserGuidePath(const QString &programDir);
// The guide of the running program.
QString ThisProgramsUserGuide();

// Opens `guide` in the browser; says so in a message when the file is
// missing or nothing can show it.
void OpenUserGuide(const QString &guide, QWidget *parent);

} // namespace velk
