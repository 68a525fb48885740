// File > Import: the older summit file, with questions in the region dialog
// and the window's progress bar.
#include "import/plannerimport.h"

#include "import/newnamedialog.h"
#include "widgets/messagebox.h"
#include "widgets/progressdisplay.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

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
            dlg = new NewNameDialog(&m_owner);
        }
        return dlg->Text1->text();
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
