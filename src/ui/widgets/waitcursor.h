// SPDX-License-Identifier: GPL-3.0-or-later
// The hourglass over every window of the program for as long as a
// WaitCursor lives, however the scope is left. Scopes may nest.
//
// A message that waits for the user is not met with an hourglass:
// ShowMessage puts the normal pointer over its box while wait cursors live
// (a WaitCursor::Pause), and the hourglass comes back when the box closes.
#pragma once

namespace velk {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // The normal pointer while it lives, over any wait cursors; nothing
    // when none lives.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        bool m_paused;
    };
};

} // namespace velk
