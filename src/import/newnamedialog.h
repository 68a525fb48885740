// The region name dialog: asks for the name of an association or a region
// that the summit list import meets for the first time. The caller puts the
// question (showQuestion), shows the dialog modal and reads name() once it
// has closed.
//
// Only the OK button ends it: it is neither the default nor the cancel
// button, so Enter and Esc do nothing. Closing it with the window's close box
// ends it too, but unloads it (unloaded() turns true): the caller then
// replaces it with a fresh dialog, whose box is empty, so the name read is
// empty.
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

    // The question: on the first line the association a region belongs to
    // (its caption, code and name; all empty when an association's own name
    // is asked), on the second the caption and code of what is to be named.
    // The box is emptied, takes at most `maxLength` characters (0: no
    // limit) and has the focus.
    void showQuestion(const QString &associationCaption, const QString &associationCode,
                      const QString &associationName, const QString &namedCaption,
                      const QString &namedCode, int maxLength);
    // The text in the box.
    QString name() const;
    bool unloaded() const { return m_unloaded; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_associationCaption;
    QLabel *m_associationCode;
    QLabel *m_associationName;
    QLabel *m_namedCaption;
    QLabel *m_namedCode;
    QLineEdit *m_nameEdit;
    QPushButton *m_okButton;
    bool m_unloaded = false;
};

} // namespace velk
