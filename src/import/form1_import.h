// File > Import in the planner. The handler itself is MainWindow::importSummits;
// this header gives the hook through which it ends the program after a
// reference without "/" or "-".
#pragma once

#include <functional>

namespace velk {

class MainWindow;

// Ends the planner after the import's reference message, with the rows read
// before already saved. The default closes the database, hides the main
// window and leaves the event loop with `exitCode`.
using ImportProgramEnd = std::function<void(MainWindow &form, int exitCode)>;

// Installs a handler in place of the default (an empty one restores it);
// gives back the one installed before. Tests use it to see the program end.
ImportProgramEnd SetImportProgramEnd(ImportProgramEnd handler);

// The exit status the planner ends with after a reference message.
constexpr int kImportReferenceExitCode = 1;

} // namespace velk
