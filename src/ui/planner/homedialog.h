// The QTH dialog: asks for the home location. OK accepts a grid reference
// (two letters other than I followed by six digits, blanks removed,
// upper-cased), a Maidenhead locator of 4 to 10 characters or a latitude and
// longitude in decimal degrees (ParseHome), and hands the normalised text
// back through home(); Cancel, Esc or the close box hand back an empty
// home(). A line under the box names the three forms.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velk {

class HomeDialog : public QDialog {
    Q_OBJECT
public:
    explicit HomeDialog(QWidget *parent = nullptr);

    // The message for a grid reference that fails the checks, or empty when
    // it passes; `normalised` receives the text without blanks, upper-cased.
    static QString CheckNgr(const QString &typed, QString *normalised);

    // The message for a text that is no home in any of the three forms
    // (ParseHome's, the grid reference's own for a text that looks like
    // one), or empty when it is one; `normalised` then receives the text to
    // store.
    static QString CheckHome(const QString &typed, QString *normalised);

    // The line under the box.
    static const char *const kAcceptedForms;

    // The text in the box: after OK, the normalised home; after Cancel, Esc
    // or the close box, empty.
    QString home() const;
    // Puts `home` in the box, as the dialog opens.
    void setHome(const QString &home);

public slots:
    void reject() override;

private:
    // OK: the typed text checked (CheckHome) and, if it is a home, handed
    // back normalised; otherwise a message and the dialog stays open.
    void acceptCheckedHome();

    QLabel *m_homeCaption;  // "NGR"
    QLineEdit *m_homeEdit;
    QLabel *m_acceptedForms;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace velk
