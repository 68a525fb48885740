// File > Import: the older summit file, with questions in the region dialog
// and the window's progress bar.
#include "ui/import/plannerimport.h"

#include "core/text/textcheck.h"
#include "ui/import/newnamedialog.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/progressdisplay.h"

#include <QApplication>

namespace velk {

namespace {

class WindowInteraction : public ImportInteraction {
public:
    WindowInteraction(QWidget &owner, ProgressDisplay &progress)
        : m_owner(owner), m_progress(progress)
    {
    }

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

    void BeginProgress(int maximum) override { m_progress.begin(maximum); }
    void SetProgress(int value) override { m_progress.setValue(value); }
    void EndProgress() override { m_progress.end(); }

    void ReportReferenceFailure(const QString &message) override
    {
        ShowMessage(message, MessageButtons::Ok, kAppTitle, &m_owner);
    }
    void ReportFailure(const QString &message) override
    {
        ShowMessage(message, MessageButtons::Ok, kAppTitle, &m_owner);
    }

private:
    // The dialog is loaded on first use and reused for every later question.
    NewNameDialog *dialog()
    {
        auto *dlg = m_owner.findChild<NewNameDialog *>(QString(), Qt::FindDirectChildrenOnly);
        return dlg ? dlg : new NewNameDialog(&m_owner);
    }

    // `maxLength`: the most characters the name may have (0: no limit).
    QString ask(const QString &contextCaption, const QString &contextCode,
                const QString &contextName, const QString &askedCaption, const QString &askedCode,
                int maxLength)
    {
        NewNameDialog *dlg = dialog();
        dlg->setQuestion(contextCaption, contextCode, contextName, askedCaption, askedCode,
                         maxLength);
        dlg->exec();
        QApplication::processEvents();
        if (dlg->unloaded()) {
            // Closed with the close box: the dialog is gone, and reading its
            // text box loads a fresh one, whose text is empty.
            delete dlg;
            dlg = new NewNameDialog(&m_owner);
        }
        return dlg->name();
    }

    QWidget &m_owner;
    ProgressDisplay &m_progress;
};

} // namespace

ImportResult ImportSummitsFile(QWidget &owner, Database &db, ProgressDisplay &progress)
{
    WindowInteraction ui(owner, progress);
    return RunImport(db, kImportFileName, ui);
}

void ShowImportNotes(QWidget &owner, const ImportResult &result, const QString &databaseFile)
{
    // A list read as Windows-1252, or references that were there already,
    // are worth a word; an ordinary import shows its counts in the status bar.
    if (result.outcome == ImportOutcome::Completed && SummaryHasNotes(result))
        ShowMessage(ImportSummary(result, kImportFileName, databaseFile), MessageButtons::Ok,
                    kAppTitle, &owner);
}

} // namespace velk
