// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/homedialog.h"

#include "ui/widgets/messagebox.h"
#include "ui/widgets/twips.h"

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

    // Named for what it takes: any of the three forms of a home.
    m_homeCaption = new QLabel(QStringLiteral("Home"), this);
    m_homeCaption->setObjectName(QStringLiteral("homeCaption"));
    PlaceInTwips(m_homeCaption, 120, 360, 1095, 255);
    m_homeEdit = new QLineEdit(this);
    m_homeEdit->setObjectName(QStringLiteral("homeEdit"));
    PlaceInTwips(m_homeEdit, 1560, 360, 1935, 285);
    m_acceptedForms = new QLabel(QString::fromLatin1(kAcceptedForms), this);
    m_acceptedForms->setObjectName(QStringLiteral("acceptedForms"));
    m_acceptedForms->setWordWrap(true);
    m_acceptedForms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceInTwips(m_acceptedForms, 120, 720, 3495, 780);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    PlaceInTwips(m_okButton, 240, 1680, 1335, 495);
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    PlaceInTwips(m_cancelButton, 2160, 1680, 1335, 495);
    m_cancelButton->setAutoDefault(false);

    connect(m_okButton, &QPushButton::clicked, this, &HomeDialog::acceptCheckedHome);
    connect(m_cancelButton, &QPushButton::clicked, this, &HomeDialog::reject);
}

void HomeDialog::setHome(const HomeLocation &home)
{
    m_homeEdit->setText(home.text);
    m_home.reset();
}

void HomeDialog::acceptCheckedHome()
{
    const HomeParse parsed = ParseHome(m_homeEdit->text());
    if (!parsed.ok) {
        ShowMessage(parsed.error, MessageButtons::Ok, kAppTitle, this);
        return;  // the dialog stays open with the text as typed
    }
    m_homeEdit->setText(parsed.home.text);
    m_home = parsed.home;
    accept();
}

} // namespace velk
