// SPDX-License-Identifier: GPL-3.0-or-later
// Wall-clock timing of each benchmark iteration, for benchmarks whose
// iterations are few and long (a window opened, a list ranked) and whose
// median says more than the mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace velk::bench {

// The median of `values`; 0 when there are none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `body` once per iteration of `state`; gives the milliseconds each
// run took, in the order they ran.
template <typename Body>
std::vector<double> TimedIterations(benchmark::State &state, Body body)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return ms;
}

} // namespace velk::bench
