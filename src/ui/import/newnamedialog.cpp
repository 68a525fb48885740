// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import/newnamedialog.h"

#include "ui/widgets/twips.h"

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
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    PlaceInTwips(m_nameEdit, 2400, 720, 2055, 285);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    PlaceInTwips(m_okButton, 240, 1440, 1335, 375);
    m_okButton->setDefault(false);
    m_okButton->setAutoDefault(false);

    const auto label = [this](const char *text, const char *name, int left, int top, int width) {
        auto *created = new QLabel(QString::fromLatin1(text), this);
        created->setObjectName(QString::fromLatin1(name));
        PlaceInTwips(created, left, top, width, 255);
        return created;
    };
    m_contextCaption = label("Association", "contextCaption", 240, 360, 975);
    m_contextCode = label("Label2", "contextCode", 1560, 360, 735);
    m_contextName = label("Label3", "contextName", 2520, 360, 1935);
    m_askedCaption = label("Region", "askedCaption", 240, 720, 855);
    m_askedCode = label("Label5", "askedCode", 1560, 720, 615);

    setTabOrder(m_nameEdit, m_okButton);
    m_nameEdit->setFocus();

    // Hidden, not closed: the caller reads the name afterwards.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void NewNameDialog::setQuestion(const QString &contextCaption, const QString &contextCode,
                                const QString &contextName, const QString &askedCaption,
                                const QString &askedCode, int maxLength)
{
    m_nameEdit->setMaxLength(maxLength > 0 ? maxLength : 32767);
    m_contextCaption->setText(contextCaption);
    m_contextCode->setText(contextCode);
    m_contextName->setText(contextName);
    m_askedCaption->setText(askedCaption);
    m_askedCode->setText(askedCode);
    m_nameEdit->clear();
    m_nameEdit->setFocus();
}

QString NewNameDialog::name() const { return m_nameEdit->text(); }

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
