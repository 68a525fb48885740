// Records the program's message boxes instead of showing them, answering
// each with the given result.
#pragma once

#include "planner/msgbox.h"

#include <QStringList>

namespace velk::test {

class MsgBoxSpy {
public:
    explicit MsgBoxSpy(MsgResult answer = MsgResult::Ok) : m_answer(answer)
    {
        m_previous = SetMsgBoxHandler([this](const QString &text, MsgButtons, const QString &title) {
            messages << text;
            titles << title;
            return m_answer;
        });
    }
    ~MsgBoxSpy() { SetMsgBoxHandler(m_previous); }
    void answer(MsgResult result) { m_answer = result; }

    QStringList messages;
    QStringList titles;

private:
    MsgResult m_answer;
    MsgBoxHandler m_previous;
};

} // namespace velk::test
