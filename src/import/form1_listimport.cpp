/*
 * Runs the menu's summit list import against the main window's open database. ImportSummitListInto
 * takes the window's long-operation guard, picks the file, and runs ImportSummitList with a wait
 * cursor and BarProgress, which forwards progress to the window's bar. It reopens the database
 * only when the import completed, refreshes the counts either way, and then shows either the
 * failure message or the summary with up to kLeftOutShown left-out lines. SetSummitListChooser
 * swaps the function-local handler that chooser() keeps.
 */
#include "import/form1_listimport.h"

#include "import/listimport.h"
#include "planner/mainwindow.h"
#include "widgets/messagebox.h"
#include "widgets/progressdisplay.h"
#include "widgets/waitcursor.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace velk {

namespace {

// Lines left out that the summary box names; the rest are counted.
constexpr int kLeftOutShown = 10;

// Built on first use; while it is empty, askForList chooses the file.
SummitListChooser &chooser()
{
    static SummitListChooser handler;
    return handler;
}

// The dialog opens where a downloaded list lands, the user's downloads
// folder, when there is one.
QString askForList(QWidget *parent)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Import Summit List"),
                                        QDir(downloads).exists() ? downloads : QString(),
                                        QStringLiteral("Summit lists (*.csv);;All files (*)"));
}

class BarProgress : public ListImportProgress {
public:
    explicit BarProgress(ProgressDisplay &bar) : m_bar(bar) {}
    void BeginProgress(int maximum) override { m_bar.begin(maximum); }
    void SetProgress(int value) override { m_bar.setValue(value); }
    void EndProgress() override { m_bar.end(); }

private:
    ProgressDisplay &m_bar;
};

} // namespace

SummitListChooser SetSummitListChooser(SummitListChooser handler)
{
    SummitListChooser previous = std::move(chooser());
    chooser() = std::move(handler);
    return previous;
}

void ImportSummitListInto(MainWindow &form, const QString &fileName)
{
    // The guard lives until the function returns; when it is not held, the function returns at
    // once without a message.
    MainWindow::LongOperation running(form);
    if (!running.held())
        return;
    if (!form.m_database) {
        ShowMessage(QStringLiteral("Cannot find '") + form.m_databaseFile + QLatin1Char('\''),
                    MessageButtons::Ok, kAppTitle, &form);
        return;
    }
    // A non-empty fileName wins, then an installed chooser, then the dialog; an empty answer (a
    // cancelled dialog) ends the command here.
    const QString list = !fileName.isEmpty() ? fileName
                         : chooser()        ? chooser()(&form)
                                            : askForList(&form);
    if (list.isEmpty())
        return;

    ListImportResult result;
    {
        // The inner block ends the wait cursor and the progress adapter before the database is
        // reopened and any message box appears.
        WaitCursor wait;
        BarProgress progress(*form.m_progress);
        result = ImportSummitList(*form.m_database, list, progress);
    }
    // Opened afresh, as after the older import: whatever learnt the
    // database's layout when it was opened sees the fields just added.
    if (result.completed) {
        try {
            form.openDatabase();
        } catch (const DbError &e) {
            ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, &form);
        }
    }
    // Called whether or not the import completed.
    form.showTableCounts();
    if (!result.completed) {
        ShowMessage(result.message, MessageButtons::Ok, kAppTitle, &form);
        return;
    }
    QString text = ListImportSummary(result, list);
    // At most kLeftOutShown lines come back; an empty list adds no heading.
    const QStringList leftOut = LeftOutDescriptions(result, list, kLeftOutShown);
    if (!leftOut.isEmpty())
        text += QStringLiteral("\n\nLines left out:\n") + leftOut.join(QLatin1Char('\n'));
    ShowMessage(text, MessageButtons::Ok, kAppTitle, &form);
}

} // namespace velk
