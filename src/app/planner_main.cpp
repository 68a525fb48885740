// SPDX-License-Identifier: GPL-3.0-or-later
// velk-planner: the summit planner. It works on velk.mdb in the working
// directory, on the file named by --database, or on the per-user database,
// which the first start's dialog creates.
#include "ui/planner/commandline.h"
#include "ui/planner/databasefile.h"
#include "ui/planner/firststartdialog.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/look.h"
#include "ui/widgets/windowgeometry.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// The names that place the per-user files: settings under "VELK_Planner"
// (settings.cpp), data in ~/.local/share/VELK_Planner (no organisation, so
// no second folder level), and the desktop entry velk-planner.desktop.
void SetIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("VELK_Planner"));
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(QString::number(VELK_VERSION_MAJOR),
                                                     QString::number(VELK_VERSION_MINOR),
                                                     QString::number(VELK_VERSION_PATCH)));
    QGuiApplication::setDesktopFileName(QStringLiteral("velk-planner"));
}

// Prints what the command line asks for and gives the exit code, or -1 to
// go on and start the window.
int Answer(const velk::PlannerCommandLine &commandLine)
{
    using Action = velk::PlannerCommandLine::Action;
    switch (commandLine.action) {
    case Action::ShowHelp:
    case Action::ShowVersion:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return velk::kExitDone;
    case Action::Wrong:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stderr);
        return velk::kExitUsage;
    case Action::Run:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    // --help, --version and a wrong command line are answered before the
    // window system is opened: from a terminal without a display too.
    {
        QCoreApplication terminal(argc, argv);
        SetIdentity();
        const int code = Answer(velk::ParsePlannerCommandLine(
            velk::WithoutToolkitOptions(QCoreApplication::arguments())));
        if (code >= 0)
            return code;
    }

    QApplication app(argc, argv);
    SetIdentity();
    const velk::PlannerCommandLine commandLine =
        velk::ParsePlannerCommandLine(QCoreApplication::arguments());
    if (const int code = Answer(commandLine); code >= 0)
        return code;

    velk::ApplyPlannerLook();

    const velk::DatabaseChoice database = velk::ChooseDatabaseFile(commandLine.databaseFile);
    bool importNow = false;
    if (database.perUser && !QFileInfo::exists(database.file)) {
        // The first start: one dialog, centred on the screen.
        velk::FirstStartDialog first(database.file);
        first.adjustSize();
        velk::CentreOnScreen(&first);
        if (first.exec() != QDialog::Accepted)
            return velk::kExitNoDatabase;
        importNow = first.importNow();
    }

    velk::MainWindow window;
    window.setDatabaseFile(database.file);
    if (!window.start())
        return velk::kExitNoDatabase;
    window.show();
    if (importNow)
        QTimer::singleShot(0, &window, [&window] { velk::StartSummitListImport(&window); });
    return app.exec();
}
