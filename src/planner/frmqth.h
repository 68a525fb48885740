// The QTH dialog: asks for the home grid reference. OK accepts two letters
// other than I followed by six digits (blanks removed, upper-cased) and hands
// the normalised text back in Text1; Cancel, Esc or the close box hand back
// an empty Text1.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velk {

class frmQTH : public QDialog {
    Q_OBJECT
public:
    explicit frmQTH(QWidget *parent = nullptr);

    // The message for a reference that fails the checks, or empty when it
    // passes; `normalised` receives the text without blanks, upper-cased.
    static QString CheckNgr(const QString &typed, QString *normalised);

    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *cmdOK;
    QPushButton *Command1;

    void cmdOK_Click();
    void Command1_Click();

public slots:
    void reject() override;
};

} // namespace velk
