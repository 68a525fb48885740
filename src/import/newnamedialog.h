// The region name dialog: asks for the name of an association or a region
// that the summit list import meets for the first time. The caller writes
// the five labels, empties Text1, shows the dialog modal and reads Text1 once
// it has closed.
//
// Only the OK button ends it: it is neither the default nor the cancel
// button, so Enter and Esc do nothing. Closing it with the window's close box
// ends it too, but unloads it (unloaded() turns true): the caller then
// replaces it with a fresh dialog, whose Text1 is empty, so the name read is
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

    QLabel *Label1;
    QLabel *label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLineEdit *Text1;
    QPushButton *cmdOK;

    void cmdOK_Click();  // hides the dialog; it stays loaded
    bool unloaded() const { return m_unloaded; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_unloaded = false;
};

} // namespace velk
