// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's look: the windows are laid out in twips for an 8-point
// sans-serif font, so the application uses one (Liberation Sans has the
// metrics of the classic Windows UI font family the layout was made for),
// and every window carries the program's icon.
#pragma once

#include <QString>

namespace velk {

// The program's icon in the resources (SVG).
inline const QString kProgramIconPath = QStringLiteral(":/icons/velk-planner.svg");

void ApplyPlannerLook();

} // namespace velk
