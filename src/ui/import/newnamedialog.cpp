// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import/newnamedialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velk {

NewNameDialog::NewNameDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Region"));
    setModal(true);

    // Created in tab order: the text box comes first.
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    // Room for a long name without scrolling: 40 average characters.
    m_nameEdit->setMinimumWidth(m_nameEdit->fontMetrics().averageCharWidth() * 40);
    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);

    const auto label = [this](const char *text, const char *name) {
        auto *created = new QLabel(QString::fromLatin1(text), this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    m_contextCaption = label("Association", "contextCaption");
    m_contextCode = label("Label2", "contextCode");
    m_contextName = label("Label3", "contextName");
    m_askedCaption = label("Region", "askedCaption");
    m_askedCode = label("Label5", "askedCode");
    m_askedCaption->setBuddy(m_nameEdit);

    // Two rows: what the code belongs to, then the code asked about and its
    // name; the code's column as wide as its widest code.
    auto *grid = new QGridLayout;
    grid->addWidget(m_contextCaption, 0, 0);
    grid->addWidget(m_contextCode, 0, 1);
    grid->addWidget(m_contextName, 0, 2);
    grid->addWidget(m_askedCaption, 1, 0);
    grid->addWidget(m_askedCode, 1, 1);
    grid->addWidget(m_nameEdit, 1, 2);
    grid->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Wider, not taller: the rows keep their height.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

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
    // Esc is the close box: the name read is empty (QDialog would only
    // hide the dialog, and the caller would read the name typed).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NewNameDialog::closeEvent(QCloseEvent *event)
{
    m_unloaded = true;
    QDialog::closeEvent(event);
}

} // namespace velk
