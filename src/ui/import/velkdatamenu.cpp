// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import: the older summit list, with questions in the region dialog
// and the window's progress bar.
#include "ui/import/velkdatamenu.h"

#include "core/import/associations.h"
#include "ui/import/newnamedialog.h"
#include "ui/widgets/messagebox.h"

#include <QApplication>

namespace velk {

namespace {

class DialogQuestions : public NameQuestions {
public:
    explicit DialogQuestions(QWidget &owner) : m_owner(owner) {}

    QString AskAssociationName(const QString &associationCode) override
    {
        return ask(QString(), QString(), QString(), QStringLiteral("Association"),
                   associationCode, MaxAssociationNameLength());
    }

    QString AskRegionName(const QString &associationCode, const QString &associationName,
                          const QString &regionCode) override
    {
        return ask(QStringLiteral("Association:"), associationCode, associationName,
                   QStringLiteral("Region:"), regionCode, kMaxNameLength);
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
};

} // namespace

VelkdataImportResult ImportVelkdataFile(QWidget &owner, Database &db, Progress &progress)
{
    DialogQuestions questions(owner);
    const VelkdataImportResult result = ImportVelkdata(db, kVelkdataFileName, questions, progress);
    // A failure is said at once, over the bar of an import ended by a
    // reference (the program ends after it).
    if (result.outcome != VelkdataOutcome::Completed)
        ShowMessage(result.message, MessageButtons::Ok, kAppTitle, &owner);
    return result;
}

void ShowVelkdataNotes(QWidget &owner, const VelkdataImportResult &result,
                       const QString &databaseFile)
{
    // A list read as Windows-1252, or references that were there already,
    // are worth a word; an ordinary import shows its counts in the status bar.
    if (result.outcome == VelkdataOutcome::Completed && SummaryHasNotes(result))
        ShowMessage(VelkdataImportSummary(result, kVelkdataFileName, databaseFile), MessageButtons::Ok,
                    kAppTitle, &owner);
}

} // namespace velk
