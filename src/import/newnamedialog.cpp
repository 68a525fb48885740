#include "import/newnamedialog.h"

#include "widgets/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velk {

NewNameDialog::NewNameDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Region"));
    setModal(true);
    setFixedSize(TwipsToPixelsX(4680), TwipsToPixelsY(2025));

    // Created in tab order: the text box comes first.
    Text1 = new QLineEdit(this);
    PlaceInTwips(Text1, 2400, 720, 2055, 285);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    PlaceInTwips(cmdOK, 240, 1440, 1335, 375);
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(false);

    Label1 = new QLabel(QStringLiteral("Association"), this);
    PlaceInTwips(Label1, 240, 360, 975, 255);
    label2 = new QLabel(QStringLiteral("Label2"), this);
    PlaceInTwips(label2, 1560, 360, 735, 255);
    Label3 = new QLabel(QStringLiteral("Label3"), this);
    PlaceInTwips(Label3, 2520, 360, 1935, 255);
    Label4 = new QLabel(QStringLiteral("Region"), this);
    PlaceInTwips(Label4, 240, 720, 855, 255);
    Label5 = new QLabel(QStringLiteral("Label5"), this);
    PlaceInTwips(Label5, 1560, 720, 615, 255);

    setTabOrder(Text1, cmdOK);
    Text1->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &NewNameDialog::cmdOK_Click);
}

void NewNameDialog::cmdOK_Click()
{
    // Hidden, not closed: the caller reads Text1 afterwards.
    accept();
}

void NewNameDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();  // no default or cancel button: these end nothing
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void NewNameDialog::closeEvent(QCloseEvent *event)
{
    m_unloaded = true;
    QDialog::closeEvent(event);
}

} // namespace velk
