// SPDX-License-Identifier: GPL-3.0-or-later
// Records the program's message boxes instead of showing them, answering
// each with the given result, and whether an hourglass showed over each.
#pragma once

#include "ui/widgets/messagebox.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QStringList>

namespace velk::test {

class MessageSpy {
public:
    explicit MessageSpy(MessageAnswer answer = MessageAnswer::Ok) : m_answer(answer)
    {
        m_previous =
            SetMessageHandler([this](const QString &text, MessageButtons, const QString &title) {
                messages << text;
                titles << title;
                const QCursor *pointer = QApplication::overrideCursor();
                hourglass << (pointer && pointer->shape() == Qt::WaitCursor);
                return m_answer;
            });
    }
    ~MessageSpy() { SetMessageHandler(m_previous); }
    void answer(MessageAnswer result) { m_answer = result; }

    QStringList messages;
    QStringList titles;
    QList<bool> hourglass;

private:
    MessageAnswer m_answer;
    MessageHandler m_previous;
};

} // namespace velk::test
