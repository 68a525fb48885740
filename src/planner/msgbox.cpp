/*
 * Sends every message to the process-wide handler slot when a handler is installed; otherwise it
 * shows a modal QMessageBox over the given parent or the active window. The slot is a
 * function-local static, made on first use.
 */
#include "planner/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace velk {

namespace {
MsgBoxHandler &handlerSlot()
{
    static MsgBoxHandler handler;
    return handler;
}
} // namespace

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler)
{
    MsgBoxHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

MsgResult MsgBox(const QString &text, MsgButtons buttons, const QString &title, QWidget *parent)
{
    if (handlerSlot())
        return handlerSlot()(text, buttons, title);

    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    if (buttons == MsgButtons::OkCancel)
        box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.exec();
    // Any outcome other than OK as the clicked button counts as Cancel.
    return box.clickedButton() == ok ? MsgResult::Ok : MsgResult::Cancel;
}

} // namespace velk
