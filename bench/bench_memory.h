// SPDX-License-Identifier: GPL-3.0-or-later
// Memory readings for the benchmarks, from /proc/self/status (Linux).
#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace velk::bench {

// A field of /proc/self/status in kB (VmRSS, VmHWM), 0 when unreadable.
inline long StatusKb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::stol(line.substr(len + 1));
    return 0;
}

// Sets the peak resident memory (VmHWM) back to the current one (Linux 4.0
// and later).
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace velk::bench
