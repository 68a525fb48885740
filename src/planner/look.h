// The planner's look: the windows are laid out in twips for an 8-point
// sans-serif font, so the application uses one (Liberation Sans has the
// metrics of the classic Windows UI font family the layout was made for).
#pragma once

namespace velk {

void ApplyPlannerLook();

} // namespace velk
