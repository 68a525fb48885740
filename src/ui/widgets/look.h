// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's look: the desktop's own font and style, which the windows'
// layouts follow at any size, and the program's icon on every window.
#pragma once

#include <QString>

namespace velk {

// The program's icon in the resources (SVG).
inline const QString kProgramIconPath = QStringLiteral(":/icons/velk-planner.svg");

void ApplyPlannerLook();

} // namespace velk
