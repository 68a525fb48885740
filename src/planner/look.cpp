/*
 * Sets the whole application's font to 8 points, changing the family only when Liberation Sans is
 * installed.
 */
#include "planner/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace velk {

void ApplyPlannerLook()
{
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
}

} // namespace velk
