// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/progress.h"

namespace velk {

namespace {

class Silent final : public Progress {
public:
    void begin(int) override {}
    void step(int) override {}
    void end() override {}
};

} // namespace

Progress &NoProgress()
{
    // One function-local object serves every caller; it keeps no state, so sharing it between
    // operations changes nothing.
    static Silent silent;
    return silent;
}

} // namespace velk
