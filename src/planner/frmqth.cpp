/*
 * Builds a fixed-size modal dialog, placed in twips, that asks for a grid reference and checks it
 * before closing. cmdOK_Click runs CheckNgr and, on the first failed check, keeps the dialog open
 * with its message. On success it writes the normalised text back into Text1 before accepting.
 * Every way of cancelling passes through reject, which empties Text1 first.
 */
#include "planner/frmqth.h"

#include "geo/geo.h"
#include "widgets/messagebox.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velk {

frmQTH::frmQTH(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("NGR of QTH"));
    setModal(true);
    setFixedSize(TwipsToPixelsX(3735), TwipsToPixelsY(1740));

    Label1 = new QLabel(QStringLiteral("NGR"), this);
    PlaceInTwips(Label1, 120, 360, 1095, 255);
    Text1 = new QLineEdit(this);
    PlaceInTwips(Text1, 1560, 360, 1935, 285);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    PlaceInTwips(cmdOK, 240, 1080, 1335, 495);
    cmdOK->setDefault(true);
    // OK is the default button, so Enter accepts; Cancel never becomes the default, even when it
    // has the focus.
    cmdOK->setAutoDefault(true);
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    PlaceInTwips(Command1, 2160, 1080, 1335, 495);
    Command1->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmQTH::cmdOK_Click);
    connect(Command1, &QPushButton::clicked, this, &frmQTH::Command1_Click);
}

QString frmQTH::CheckNgr(const QString &typed, QString *normalised)
{
    // The checks run in order and only the first failure is reported: " si 123 45 " becomes
    // "SI12345", 7 characters, so the length message comes back, not the one about the letter I.
    const QString p = RemoveSpaces(typed).toUpper();
    if (normalised)
        *normalised = p;
    if (p.size() != 8)
        return QStringLiteral("NGR must be 8 characters");
    if (p.contains(QLatin1Char('I')))
        return QStringLiteral("NGR cannot contain the letter 'I'");
    for (int i = 0; i < 2; ++i)
        if (p[i] < QLatin1Char('A') || p[i] > QLatin1Char('Z'))
            return QStringLiteral("First 2 characters of NGR must be alphabetic");
    for (int i = 2; i < 8; ++i)
        if (p[i] < QLatin1Char('0') || p[i] > QLatin1Char('9'))
            return QStringLiteral("Last 6 characters of NGR must be numeric");
    return QString();
}

void frmQTH::cmdOK_Click()
{
    QString p;
    const QString message = CheckNgr(Text1->text(), &p);
    if (!message.isEmpty()) {
        ShowMessage(message, MessageButtons::Ok, kAppTitle, this);
        return;  // the dialog stays open with the text as typed
    }
    Text1->setText(p);
    accept();
}

void frmQTH::Command1_Click() { reject(); }

void frmQTH::reject()
{
    // Cancel, Esc and the close box all hand back an empty reference.
    Text1->clear();
    QDialog::reject();
}

} // namespace velk
