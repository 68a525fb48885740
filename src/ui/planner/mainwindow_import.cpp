// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import, File > Import Summit List... and File > Import Activation
// Log...: the imports run in
// src/core/import; the window gives them its database and progress bar, and
// afterwards opens the database afresh and shows the new counts.
#include "ui/planner/mainwindow.h"

#include "core/measure/geodesicwarmup.h"
#include "core/text/quoting.h"
#include "ui/import/activationlogmenu.h"
#include "ui/import/velkdatamenu.h"
#include "ui/import/summitlistmenu.h"
#include "ui/planner/bonusperiodnotice.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/progressdisplay.h"

#include <QApplication>

namespace velk {

namespace {

ImportProgramEnd &programEnd()
{
    static ImportProgramEnd handler;
    return handler;
}

} // namespace

ImportProgramEnd SetImportProgramEnd(ImportProgramEnd handler)
{
    ImportProgramEnd previous = std::move(programEnd());
    programEnd() = std::move(handler);
    return previous;
}

void MainWindow::importSummits()
{
    if (!databaseOpenOrSaid())
        return;
    m_warmup.reset();  // its threads read the file the import writes
    const VelkdataImportResult result = ImportVelkdataFile(*this, *m_database, *m_progress);
    if (result.outcome == VelkdataOutcome::EndProgram) {
        // The rows read before are saved; the program ends here.
        endAfterImport(kImportReferenceExitCode);
        return;
    }
    // Also after a failure that stopped the import, the counts show the rows
    // that were saved.
    refreshAfterImport(true);
    ShowVelkdataNotes(*this, result, m_databaseFile);
}

void MainWindow::importSummitList(const QString &fileName)
{
    LongOperation running(m_longOperations);
    if (!running.held() || !databaseOpenOrSaid())
        return;
    m_warmup.reset();  // its threads read the file the import writes
    const ImportedSummitList import =
        ChooseAndImportSummitList(*this, *m_database, *m_progress, fileName);
    if (import.fileName.isEmpty())
        return;
    // Opened afresh, as after the older import: whatever learnt the
    // database's layout when it was opened sees the fields just added. A
    // failed import changed nothing.
    refreshAfterImport(import.result.completed);
    ShowSummitListSummary(*this, import);
}

// The log adds rows to ACTIVATIONS alone, which Run Query and the
// Activations form read afresh each time: nothing to reopen or recount.
void MainWindow::importActivationLog(const QString &fileName)
{
    LongOperation running(m_longOperations);
    if (!running.held() || !databaseOpenOrSaid())
        return;
    m_warmup.reset();  // its threads read the file the import writes
    const ImportedActivationLog import =
        ChooseAndImportActivationLog(*this, *m_database, *m_progress, fileName);
    warmUpHome();
    if (import.fileName.isEmpty())
        return;
    ShowActivationLogSummary(*this, import);
}

bool MainWindow::databaseOpenOrSaid()
{
    if (m_database)
        return true;
    ShowMessage(QStringLiteral("Cannot find ") + QuotedPath(m_databaseFile),
                MessageButtons::Ok, kAppTitle, this);
    return false;
}

void MainWindow::refreshAfterImport(bool reopen)
{
    if (reopen) {
        try {
            openDatabase();
        } catch (const DbError &e) {
            ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, this);
        }
    }
    prepareResultsGrid(showTableCounts());
    m_bonusNotice->refresh(m_database.get());
    warmUpHome();  // the summits just imported
}

void MainWindow::endAfterImport(int exitCode)
{
    if (programEnd()) {
        programEnd()(*this, exitCode);
        return;
    }
    m_warmup.reset();
    m_database.reset();
    hide();
    QApplication::exit(exitCode);
}

} // namespace velk
