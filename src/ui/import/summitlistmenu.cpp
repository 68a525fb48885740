// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import/summitlistmenu.h"

#include "ui/widgets/messagebox.h"
#include "ui/widgets/waitcursor.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace velk {

namespace {

// Lines left out that the summary box names; the rest are counted.
constexpr int kLeftOutShown = 10;

SummitListChooser &chooser()
{
    // An empty std::function here means the desktop's file dialog is used; SetSummitListChooser
    // replaces this one object.
    static SummitListChooser handler;
    return handler;
}

// The dialog opens where a downloaded list lands, the user's downloads
// folder, when there is one.
QString askForList(QWidget *parent)
{
    // When the downloads folder is missing, the dialog gets an empty start directory and Qt
    // chooses where it opens.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Import Summit List"),
                                        QDir(downloads).exists() ? downloads : QString(),
                                        QStringLiteral("Summit lists (*.csv);;All files (*)"));
}

} // namespace

SummitListChooser SetSummitListChooser(SummitListChooser handler)
{
    // The previous handler is handed back, so a caller can reinstall it; an empty `handler` brings
    // back askForList.
    SummitListChooser previous = std::move(chooser());
    chooser() = std::move(handler);
    return previous;
}

ImportedSummitList ChooseAndImportSummitList(QWidget &owner, Database &db, Progress &progress,
                                             const QString &fileName)
{
    // The name given by the caller is used first, then an installed chooser, then the file dialog
    // over `owner`.
    ImportedSummitList import;
    import.fileName = !fileName.isEmpty() ? fileName
                      : chooser()        ? chooser()(&owner)
                                         : askForList(&owner);
    // Cancelling leaves `result` default-constructed, and ShowSummitListSummary should not be
    // called for it.
    if (import.fileName.isEmpty())
        return import;
    // Held until return, so the busy cursor stays for the whole import and its progress.
    WaitCursor wait;
    import.result = ImportSummitList(db, import.fileName, progress);
    return import;
}

void ShowSummitListSummary(QWidget &owner, const ImportedSummitList &import)
{
    const SummitListImportResult &result = import.result;
    // A failed import shows its own message alone; the summary is only for a completed one.
    if (!result.completed) {
        ShowMessage(result.message, MessageButtons::Ok, kAppTitle, &owner);
        return;
    }
    QString text = SummitListImportSummary(result, import.fileName);
    // The summary is followed by at most kLeftOutShown left-out lines, one per line, under their
    // own heading.
    const QStringList leftOut = LeftOutDescriptions(result, import.fileName, kLeftOutShown);
    if (!leftOut.isEmpty())
        text += QStringLiteral("\n\nLines left out:\n") + leftOut.join(QLatin1Char('\n'));
    ShowMessage(text, MessageButtons::Ok, kAppTitle, &owner);
}

} // namespace velk
