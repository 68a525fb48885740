// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: the program's title, version and description, its licence
// and the absence of any warranty, the libraries and data it is built on,
// the files and folders it keeps its data in, and buttons for the user
// guide and, where one is installed, the system information viewer.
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
    // `databaseFile` is the database in use, shown among the data folders.
    explicit AboutDialog(const QString &databaseFile, QWidget *parent = nullptr);

    // System Info...: starts the system information viewer, or says that
    // it cannot.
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

private:
    QWidget *makeHeader();
    QWidget *makeLicencePage();
    QWidget *makeCreditsPage();
    QWidget *makeFoldersPage(const QString &databaseFile);
    QLayout *makeButtons();

    QPushButton *m_okButton = nullptr;
    QPushButton *m_systemInfoButton = nullptr;  // only with a viewer on the PATH
};

} // namespace velk
