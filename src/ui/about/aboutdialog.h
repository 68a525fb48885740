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

    // System Info...: starts the system information viewer, or says that
    // there is none.
    void startSystemInfo();

    // Finding and starting the viewer. Tests put their own in place; an
    // empty value restores the default.
    using Launcher = std::function<bool(const QString &program)>;
    static void SetLauncher(Launcher launcher);
    static void SetViewerCandidates(const QStringList &names);
    static QStringList DefaultViewerCandidates();
    // The first candidate found on the PATH, as a full path; empty if none.
    static QString FindSystemInfoViewer();

public slots:
    void reject() override;  // Esc presses OK: the dialog is accepted

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The caption, title and version, from the program's name and version.
    void showTitleAndVersion();

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_disclaimer = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_systemInfoButton = nullptr;
};

} // namespace velk
