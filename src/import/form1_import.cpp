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
    form.m_database.reset();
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

    void BeginProgress(int maximum) override { m_form.m_progress->begin(maximum); }
    void SetProgress(int value) override { m_form.m_progress->setValue(value); }
    void EndProgress() override { m_form.m_progress->end(); }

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
    QString ask(const QString &l1, const QString &l2, const QString &l3, const QString &l4,
                const QString &l5, int maxLength)
    {
        NewNameDialog *dlg = dialog();
        dlg->Text1->setMaxLength(maxLength > 0 ? maxLength : 32767);
        dlg->Label1->setText(l1);
        dlg->label2->setText(l2);
        dlg->Label3->setText(l3);
        dlg->Label4->setText(l4);
        dlg->Label5->setText(l5);
        dlg->Text1->clear();
        dlg->Text1->setFocus();
        dlg->exec();
        QApplication::processEvents();
        if (dlg->unloaded()) {
            // Closed with the close box: the dialog is gone, and reading its
            // text box loads a fresh one, whose text is empty.
            delete dlg;
            dlg = new NewNameDialog(&m_form);
        }
        return dlg->Text1->text();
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

void MainWindow::importSummits()
{
    if (!m_database) {
        ShowMessage(QStringLiteral("Cannot find '") + m_databaseFile + QLatin1Char('\''),
                    MessageButtons::Ok, kAppTitle, this);
        return;
    }
    WindowInteraction ui(*this);
    const ImportResult result = RunImport(*m_database, kImportFileName, ui);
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
        openDatabase();
    } catch (const DbError &e) {
        ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, this);
    }
    showTableCounts();
    // A list read as Windows-1252, or references that were there already,
    // are worth a word; an ordinary import shows its counts in the status bar.
    if (result.outcome == ImportOutcome::Completed && SummaryHasNotes(result))
        ShowMessage(ImportSummary(result, kImportFileName, m_databaseFile), MessageButtons::Ok,
                    kAppTitle, this);
}

} // namespace velk
