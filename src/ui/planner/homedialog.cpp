// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/homedialog.h"

#include "ui/widgets/messagebox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velk {

const char *const HomeDialog::kAcceptedForms =
    "Grid reference (SO123456), locator (IO81ed) or latitude, longitude (51.4778, -0.0015)";

HomeDialog::HomeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Home Location (QTH)"));
    setModal(true);

    m_homeEdit = new QLineEdit(this);
    m_homeEdit->setObjectName(QStringLiteral("homeEdit"));
    // Room for the longest form, a latitude and longitude.
    m_homeEdit->setMinimumWidth(m_homeEdit->fontMetrics().averageCharWidth() * 28);
    // Named for what it takes: any of the three forms of a home.
    m_homeCaption = new QLabel(QStringLiteral("&Home"), this);
    m_homeCaption->setObjectName(QStringLiteral("homeCaption"));
    m_homeCaption->setBuddy(m_homeEdit);
    m_acceptedForms = new QLabel(QString::fromLatin1(kAcceptedForms), this);
    m_acceptedForms->setObjectName(QStringLiteral("acceptedForms"));
    // One line, never wrapped: the dialog is as wide as it.
    m_acceptedForms->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_cancelButton = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(m_homeCaption);
    row->addWidget(m_homeEdit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_acceptedForms);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // OK checks the text first; Esc and Cancel reject.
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
