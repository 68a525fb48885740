#include "ui/import/summitlistdialog.h"

#include "ui/widgets/messagebox.h"
#include "ui/widgets/progressdisplay.h"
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

SummitListImport ChooseAndImportSummitList(QWidget &owner, Database &db, ProgressDisplay &progress,
                                           const QString &fileName)
{
    SummitListImport import;
    import.fileName = !fileName.isEmpty() ? fileName
                      : chooser()        ? chooser()(&owner)
                                         : askForList(&owner);
    if (import.fileName.isEmpty())
        return import;
    WaitCursor wait;
    BarProgress bar(progress);
    import.result = ImportSummitList(db, import.fileName, bar);
    return import;
}

void ShowSummitListSummary(QWidget &owner, const SummitListImport &import)
{
    const ListImportResult &result = import.result;
    if (!result.completed) {
        ShowMessage(result.message, MessageButtons::Ok, kAppTitle, &owner);
        return;
    }
    QString text = ListImportSummary(result, import.fileName);
    const QStringList leftOut = LeftOutDescriptions(result, import.fileName, kLeftOutShown);
    if (!leftOut.isEmpty())
        text += QStringLiteral("\n\nLines left out:\n") + leftOut.join(QLatin1Char('\n'));
    ShowMessage(text, MessageButtons::Ok, kAppTitle, &owner);
}

} // namespace velk
