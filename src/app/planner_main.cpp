// velk-planner: the summit planner. It takes no arguments and works on
// "velk.mdb" in the working directory.
#include "planner/form1.h"
#include "widgets/look.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK_Planner"));
    QApplication::setOrganizationName(QStringLiteral("VELK_Planner"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(VELK_VERSION_MAJOR)
                                            .arg(VELK_VERSION_MINOR)
                                            .arg(VELK_VERSION_PATCH));

    velk::ApplyPlannerLook();

    velk::Form1 window;
    if (!window.Form_Load())
        return 1;
    window.show();
    return app.exec();
}
