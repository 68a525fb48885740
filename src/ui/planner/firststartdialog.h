// SPDX-License-Identifier: GPL-3.0-or-later
// The first start, in one dialog: where the new summit database goes, the
// home (its three forms explained) and whether to import a summit list
// now. Start creates the database (CreateNewDatabase) and stores the home
// as the "QTH" setting; a home that is no home, or a database that cannot
// be made, is said in a message and the dialog stays open with what was
// typed. Quit, Esc or the close box create nothing.
//
// Its controls are named (setObjectName) as their members without m_.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velk {

class FirstStartDialog : public QDialog {
    Q_OBJECT
public:
    // `databaseFile` does not exist yet.
    explicit FirstStartDialog(const QString &databaseFile, QWidget *parent = nullptr);

    // The lines that explain the home's three forms.
    static const char *const kHomeForms;

    // After Start: whether the user asked to import a summit list now.
    bool importNow() const;

private:
    QWidget *createDatabaseGroup();
    QWidget *createHomeGroup();
    // Start: the home read (ParseHome), the database created, the home
    // stored; or a message, and the dialog stays open.
    void start();

    QString m_databaseFile;
    QLabel *m_databasePath = nullptr;
    QLineEdit *m_homeEdit = nullptr;
    QCheckBox *m_importCheck = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_quitButton = nullptr;
};

} // namespace velk
