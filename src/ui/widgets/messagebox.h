// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message box: OK only (or OK and Cancel, or Yes and No), no
// icon, titled "VELK_Planner" unless a title is given, and the normal pointer over it
// even while an operation shows the hourglass. Tests install a handler in
// place of the modal dialog to see the messages and choose the answer.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velk {

inline const QString kAppTitle = QStringLiteral("VELK_Planner");

// With Yes and No, Yes answers Ok and No (or closing the box) Cancel.
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel };

// Shows `text` and waits for the user. Without a parent the box belongs to
// the active window.
MessageAnswer ShowMessage(const QString &text, MessageButtons buttons = MessageButtons::Ok,
                          const QString &title = kAppTitle, QWidget *parent = nullptr);

using MessageHandler =
    std::function<MessageAnswer(const QString &text, MessageButtons buttons, const QString &title)>;
// Installs a handler that answers instead of the dialog; an empty handler
// restores the dialog. Gives back the handler that was installed before.
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace velk
