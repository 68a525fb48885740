// SPDX-License-Identifier: GPL-3.0-or-later
// The region name dialog: asks for the name of an association or a region
// that the summit list import meets for the first time. The caller sets the
// question (which also empties the name box), shows the dialog modal and
// reads name() once it has closed.
//
// OK (the default button: Enter presses it) ends it with the name typed.
// Esc or the window's close box end it too, but unload it (unloaded() turns
// true): the caller then replaces it with a fresh dialog, whose name box is
// empty, so the name read is empty. It is laid out by Qt's layouts in the
// desktop's font and widens with its window.
//
// Its controls are named (setObjectName) as their members without m_.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velk {

class NewNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewNameDialog(QWidget *parent = nullptr);

    // The top row names what the new code belongs to (a region's
    // association; empty for an association), the second row the code whose
    // name is asked. `maxLength`: the most characters the name may have (0:
    // no limit); the box takes no more, so the name always fits its field.
    void setQuestion(const QString &contextCaption, const QString &contextCode,
                     const QString &contextName, const QString &askedCaption,
                     const QString &askedCode, int maxLength);
    QString name() const;
    bool unloaded() const { return m_unloaded; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_contextCaption;
    QLabel *m_contextCode;
    QLabel *m_contextName;
    QLabel *m_askedCaption;
    QLabel *m_askedCode;
    QLineEdit *m_nameEdit;
    QPushButton *m_okButton;
    bool m_unloaded = false;
};

} // namespace velk
