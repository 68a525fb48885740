// The about box: the program's title, version, description and disclaimer,
// and a button that starts the system information viewer.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace velk {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Starts the system information viewer, or says that there is none.
    void StartSysInfo();

    // Finding and starting the viewer. Tests put their own in place; an
    // empty value restores the default.
    using Launcher = std::function<bool(const QString &program)>;
    static void SetLauncher(Launcher launcher);
    static void SetViewerCandidates(const QStringList &names);
    static QStringList DefaultViewerCandidates();
    // The first candidate found on the PATH, as a full path; empty if none.
    static QString FindSystemInfoViewer();

public slots:
    void reject() override;  // Esc presses OK

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velk
