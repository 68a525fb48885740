// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/messagebox.h"

#include "ui/widgets/waitcursor.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace velk {

namespace {
// The handler sits in a function-local static, so it is built on first use; until one is installed
// it is an empty std::function, which tests false in ShowMessage and lets the dialog show.
MessageHandler &handlerSlot()
{
    static MessageHandler handler;
    return handler;
}
} // namespace

MessageHandler SetMessageHandler(MessageHandler handler)
{
    // The old handler is moved out before the new one goes in, so the caller gets it back and can
    // put it back in place later.
    MessageHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

MessageAnswer ShowMessage(const QString &text, MessageButtons buttons, const QString &title,
                          QWidget *parent)
{
    // Made before the handler check, so the normal pointer holds for the whole call, whichever
    // path answers.
    const WaitCursor::Pause normalPointer;
    if (handlerSlot())
        return handlerSlot()(text, buttons, title);

    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    // With YesNo, Yes takes the place of Ok as the one button that answers MessageAnswer::Ok.
    const bool yesNo = buttons == MessageButtons::YesNo;
    QPushButton *ok = box.addButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    if (buttons == MessageButtons::OkCancel)
        box.addButton(QMessageBox::Cancel);
    // No is the escape button, so Esc picks it and the answer is Cancel.
    if (yesNo)
        box.setEscapeButton(box.addButton(QMessageBox::No));
    box.setDefaultButton(ok);
    box.exec();
    // Any button other than `ok`, or none at all, answers Cancel.
    return box.clickedButton() == ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

} // namespace velk
