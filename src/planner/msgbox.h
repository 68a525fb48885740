// The program's message box: OK only (or OK and Cancel), no icon, titled
// "VELK_Planner" unless a title is given. Tests install a handler in place of
// the modal dialog to see the messages and choose the answer.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velk {

inline const QString kAppTitle = QStringLiteral("VELK_Planner");

enum class MsgButtons { Ok, OkCancel };
enum class MsgResult { Ok, Cancel };

MsgResult MsgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                 const QString &title = kAppTitle, QWidget *parent = nullptr);

using MsgBoxHandler =
    std::function<MsgResult(const QString &text, MsgButtons buttons, const QString &title)>;
// Installs a handler that answers instead of the dialog; an empty handler
// restores the dialog. Gives back the handler that was installed before.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);

} // namespace velk
