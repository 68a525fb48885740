// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a long operation (a pass over every summit, an import),
// told to whatever shows it: the window's progress bar, or a line on the
// terminal. The core calls these and never knows how they are shown.
//
// An operation calls begin() once its size is known, step() as it goes
// (every 16th record or line), and end() when it is over, completed or not.
// A summit scan is the exception: its rows are sorted and shown by its
// caller afterwards, so the caller ends the progress when that is done.
#pragma once

namespace velk {

class Progress {
public:
    virtual ~Progress() = default;
    // The operation has `maximum` records or lines to go through.
    virtual void begin(int maximum) = 0;
    // `value` of them are done.
    virtual void step(int value) = 0;
    virtual void end() = 0;
};

// Shows nothing, for an operation nobody watches. A summit scan given it
// does not count its rows beforehand.
Progress &NoProgress();

} // namespace velk
