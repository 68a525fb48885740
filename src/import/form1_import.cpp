// File > Import: the summit list import, driven from the main window. Each
// new association and region is named in the region dialog, the progress bar
// runs in place of the status bar, and at the end the database is opened
// afresh and the counts are shown again.
#include "import/form1_import.h"

#include "import/newnamedialog.h"
#include "import/importer.h"
#include "planner/mainwindow.h"
#include "widgets/messagebox.h"
#include "widgets/progressdisplay.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace velk {

namespace {

void defaultProgramEnd(MainWindow &form, int exitCode)
{
    form.dbSummits.reset();
    form.hide();
    QApplication::exit(exitCode);
}

ImportProgramEnd &programEnd()
{
    static ImportProgramEnd handler;
    return handler;
}

class WindowInteraction : public ImportInteraction {
public:
    explicit WindowInteraction(MainWindow &form) : m_form(form) {}

    QString AskAssociationName(const QString &associationCode) override
    {
        return ask(QString(), QString(), QString(), QStringLiteral("Association"),
                   associationCode, MaxAssociationNameLength());
    }

    QString AskRegionName(const QString &associationCode, const QString &associationName,
                          const QString &regionCode) override
    {
        return ask(QStringLiteral("Association:"), associationCode, associationName,
                   QStringLiteral("Region:"), regionCode, 0);
    }

    void BeginProgress(int maximum) override { m_form.ProgressBar1->begin(maximum); }
    void SetProgress(int value) override { m_form.ProgressBar1->setValue(value); }
    void EndProgress() override { m_form.ProgressBar1->end(); }

    void ReportReferenceFailure(const QString &message) override
    {
        ShowMessage(message, MessageButtons::Ok, kAppTitle, &m_form);
    }
    void ReportFailure(const QString &message) override
    {
        ShowMessage(message, MessageButtons::Ok, kAppTitle, &m_form);
    }

private:
    // The dialog is loaded on first use and reused for every later question.
    NewNameDialog *dialog()
    {
        auto *dlg = m_form.findChild<NewNameDialog *>(QString(), Qt::FindDirectChildrenOnly);
        return dlg ? dlg : new NewNameDialog(&m_form);
    }

    // `maxLength`: the most characters the name may have (0: no limit); the
    // text box takes no more, so the name always fits its field.
    QString ask(const QString &associationCaption, const QString &associationCode,
                const QString &associationName, const QString &namedCaption,
                const QString &namedCode, int maxLength)
    {
        NewNameDialog *dlg = dialog();
        dlg->showQuestion(associationCaption, associationCode, associationName, namedCaption,
                          namedCode, maxLength);
        dlg->exec();
        QApplication::processEvents();
        if (dlg->unloaded()) {
            // Closed with the close box: the dialog is gone, and reading its
            // text box loads a fresh one, whose text is empty.
            delete dlg;
            dlg = new NewNameDialog(&m_form);
        }
        return dlg->name();
    }

    MainWindow &m_form;
};

} // namespace

ImportProgramEnd SetImportProgramEnd(ImportProgramEnd handler)
{
    ImportProgramEnd previous = std::move(programEnd());
    programEnd() = std::move(handler);
    return previous;
}

void MainWindow::mnuImport_Click()
{
    if (!dbSummits) {
        ShowMessage(QStringLiteral("Cannot find '") + strDatabase + QLatin1Char('\''),
                    MessageButtons::Ok, kAppTitle, this);
        return;
    }
    WindowInteraction ui(*this);
    const ImportResult result = RunImport(*dbSummits, kImportFileName, ui);
    if (result.outcome == ImportOutcome::EndProgram) {
        // The rows read before are saved; the program ends here.
        if (programEnd())
            programEnd()(*this, kImportReferenceExitCode);
        else
            defaultProgramEnd(*this, kImportReferenceExitCode);
        return;
    }
    // Also after a failure that stopped the import, the counts show the rows
    // that were saved.
    try {
        OpenSummitDatabase();
    } catch (const DbError &e) {
        ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, this);
    }
    ShowTableCounts();
    // A list read as Windows-1252, or references that were there already,
    // are worth a word; an ordinary import shows its counts in the status bar.
    if (result.outcome == ImportOutcome::Completed && SummaryHasNotes(result))
        ShowMessage(ImportSummary(result, kImportFileName, strDatabase), MessageButtons::Ok,
                    kAppTitle, this);
}

} // namespace velk
