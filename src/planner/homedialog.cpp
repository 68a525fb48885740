#include "planner/homedialog.h"

#include "geo/geo.h"
#include "geo/home.h"
#include "widgets/messagebox.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velk {

const char *const HomeDialog::kAcceptedForms =
    "Grid reference (SO123456), locator (IO81ed) or latitude, longitude (51.4778, -0.0015)";

HomeDialog::HomeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("NGR of QTH"));
    setModal(true);
    // The buttons sit 600 twips lower than they did for a grid reference
    // alone, to make room for the line that names the forms.
    setFixedSize(TwipsToPixelsX(3735), TwipsToPixelsY(2340));

    Label1 = new QLabel(QStringLiteral("NGR"), this);
    PlaceInTwips(Label1, 120, 360, 1095, 255);
    Text1 = new QLineEdit(this);
    PlaceInTwips(Text1, 1560, 360, 1935, 285);
    lblAcceptedForms = new QLabel(QString::fromLatin1(kAcceptedForms), this);
    lblAcceptedForms->setWordWrap(true);
    lblAcceptedForms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceInTwips(lblAcceptedForms, 120, 720, 3495, 780);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    PlaceInTwips(cmdOK, 240, 1680, 1335, 495);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    PlaceInTwips(Command1, 2160, 1680, 1335, 495);
    Command1->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &HomeDialog::cmdOK_Click);
    connect(Command1, &QPushButton::clicked, this, &HomeDialog::Command1_Click);
}

QString HomeDialog::CheckNgr(const QString &typed, QString *normalised)
{
    const QString p = RemoveSpaces(typed).toUpper();
    if (normalised)
        *normalised = p;
    return GridReferenceError(p);
}

QString HomeDialog::CheckHome(const QString &typed, QString *normalised)
{
    const HomeParse parsed = ParseHome(typed);
    if (!parsed.ok)
        return parsed.error;
    if (normalised)
        *normalised = parsed.home.text;
    return QString();
}

void HomeDialog::cmdOK_Click()
{
    QString p;
    const QString message = CheckHome(Text1->text(), &p);
    if (!message.isEmpty()) {
        ShowMessage(message, MessageButtons::Ok, kAppTitle, this);
        return;  // the dialog stays open with the text as typed
    }
    Text1->setText(p);
    accept();
}

void HomeDialog::Command1_Click() { reject(); }

void HomeDialog::reject()
{
    // Cancel, Esc and the close box all hand back an empty reference.
    Text1->clear();
    QDialog::reject();
}

} // namespace velk
