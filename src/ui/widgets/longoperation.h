// SPDX-License-Identifier: GPL-3.0-or-later
// One long operation at a time across the windows that share a flag. A
// list build, copy or print yields to pending events (to show its progress
// bar), and input that arrives then or is queued meanwhile must not start a
// second one inside the first: each holds a LongOperation on the shared
// flag for its whole run, and one taken while another is held is refused.
#pragma once

namespace velk {

class LongOperationFlag {
public:
    bool running() const { return m_running; }

private:
    friend class LongOperation;
    bool m_running = false;
};

class LongOperation {
public:
    explicit LongOperation(LongOperationFlag &flag) : m_flag(flag), m_held(!flag.m_running)
    {
        m_flag.m_running = true;
    }
    ~LongOperation()
    {
        if (m_held)
            m_flag.m_running = false;
    }
    LongOperation(const LongOperation &) = delete;
    LongOperation &operator=(const LongOperation &) = delete;

    // False when another was held already: the operation must not run.
    bool held() const { return m_held; }

private:
    LongOperationFlag &m_flag;
    bool m_held;
};

} // namespace velk
