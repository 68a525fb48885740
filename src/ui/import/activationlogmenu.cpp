// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import/activationlogmenu.h"

#include "ui/widgets/messagebox.h"
#include "ui/widgets/waitcursor.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace velk {

namespace {

// Lines left out that the summary box names; the rest are counted.
constexpr int kLeftOutShown = 10;

// The installed handler lives in a function-local static made on first use; while it is empty,
// askForLog is used.
ActivationLogChooser &chooser()
{
    static ActivationLogChooser handler;
    return handler;
}

// The dialog opens where a downloaded log lands, the user's downloads
// folder, when there is one.
QString askForLog(QWidget *parent)
{
    // The downloads folder may be named but not exist yet; an empty start directory then leaves
    // the dialog's first folder to Qt.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Import Activation Log"),
                                        QDir(downloads).exists() ? downloads : QString(),
                                        QStringLiteral("Activation logs (*.csv);;All files (*)"));
}

} // namespace

ActivationLogChooser SetActivationLogChooser(ActivationLogChooser handler)
{
    // The old handler is moved out before the new one goes in, so a test can put it back
    // afterwards.
    ActivationLogChooser previous = std::move(chooser());
    chooser() = std::move(handler);
    return previous;
}

ImportedActivationLog ChooseAndImportActivationLog(QWidget &owner, Database &db,
                                                   Progress &progress, const QString &fileName)
{
    // A non-empty `fileName` wins, then an installed chooser, then the desktop dialog; only the
    // first that applies is asked.
    ImportedActivationLog import;
    import.fileName = !fileName.isEmpty() ? fileName
                      : chooser()        ? chooser()(&owner)
                                         : askForLog(&owner);
    // An empty name is a cancelled dialog: the result keeps its default value and the database is
    // not touched.
    if (import.fileName.isEmpty())
        return import;
    // The wait cursor lasts until the function returns, so it covers the whole import.
    WaitCursor wait;
    import.result = ImportActivationLog(db, import.fileName, progress);
    return import;
}

void ShowActivationLogSummary(QWidget &owner, const ImportedActivationLog &import)
{
    const ActivationLogImportResult &result = import.result;
    // An import that did not complete shows only its message, with no summary or left-out lines.
    if (!result.completed) {
        ShowMessage(result.message, MessageButtons::Ok, kAppTitle, &owner);
        return;
    }
    QString text = ActivationLogImportSummary(result, import.fileName);
    // At most kLeftOutShown descriptions are asked for; with none, the heading is not added
    // either.
    const QStringList leftOut = ActivationLogLeftOut(result, import.fileName, kLeftOutShown);
    if (!leftOut.isEmpty())
        text += QStringLiteral("\n\nLines left out:\n") + leftOut.join(QLatin1Char('\n'));
    ShowMessage(text, MessageButtons::Ok, kAppTitle, &owner);
}

} // namespace velk
