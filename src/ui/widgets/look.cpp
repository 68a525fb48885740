// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/look.h"

#include <QApplication>
#include <QIcon>

// The resources live in a static library: they are registered by hand.
static void RegisterIconResources() { Q_INIT_RESOURCE(icons); }

namespace velk {

void ApplyPlannerLook()
{
    // Every window without an icon of its own shows the application's.
    RegisterIconResources();
    QApplication::setWindowIcon(QIcon(kProgramIconPath));
}

} // namespace velk
