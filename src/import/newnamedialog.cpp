/*
 * Builds a fixed-size modal dialog with one name box, one OK button and five labels, all placed in
 * twips. showQuestion fills the labels and resets the box, and name() reads the box after the
 * dialog has ended. Only the OK button accepts: Return, Enter and Escape are swallowed. A close
 * from the window's close box also sets the unloaded flag before the usual close handling runs.
 */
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
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    PlaceInTwips(m_nameEdit, 2400, 720, 2055, 285);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    PlaceInTwips(m_okButton, 240, 1440, 1335, 375);
    // With neither default nor auto-default set, Return in the box does not press OK.
    m_okButton->setDefault(false);
    m_okButton->setAutoDefault(false);

    // Every label is 255 twips tall. Its design text, such as "Label2", shows until showQuestion
    // replaces it.
    auto label = [this](const char *design, const char *name, int left, int top, int width) {
        auto *l = new QLabel(QString::fromLatin1(design), this);
        l->setObjectName(QString::fromLatin1(name));
        PlaceInTwips(l, left, top, width, 255);
        return l;
    };
    m_associationCaption = label("Association", "associationCaption", 240, 360, 975);
    m_associationCode = label("Label2", "associationCode", 1560, 360, 735);
    m_associationName = label("Label3", "associationName", 2520, 360, 1935);
    m_namedCaption = label("Region", "namedCaption", 240, 720, 855);
    m_namedCode = label("Label5", "namedCode", 1560, 720, 615);

    setTabOrder(m_nameEdit, m_okButton);
    m_nameEdit->setFocus();

    // Hidden, not closed: the caller reads the name afterwards.
    connect(m_okButton, &QPushButton::clicked, this, &NewNameDialog::accept);
}

void NewNameDialog::showQuestion(const QString &associationCaption,
                                 const QString &associationCode, const QString &associationName,
                                 const QString &namedCaption, const QString &namedCode,
                                 int maxLength)
{
    // A zero or negative maxLength means no limit and falls back to QLineEdit's default of 32767.
    // For example, showQuestion(..., 0) lets the box take 32767 characters.
    m_nameEdit->setMaxLength(maxLength > 0 ? maxLength : 32767);
    m_associationCaption->setText(associationCaption);
    m_associationCode->setText(associationCode);
    m_associationName->setText(associationName);
    m_namedCaption->setText(namedCaption);
    m_namedCode->setText(namedCode);
    // The box is emptied after the new limit is set, so an earlier answer never shows in it.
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
        // Accepting the event here keeps QDialog from rejecting on Escape or pressing a default
        // button on Return.
        event->accept();  // no default or cancel button: these end nothing
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void NewNameDialog::closeEvent(QCloseEvent *event)
{
    // The flag is set before the base handler ends the dialog, so the caller can check unloaded()
    // once exec() returns.
    m_unloaded = true;
    QDialog::closeEvent(event);
}

} // namespace velk
