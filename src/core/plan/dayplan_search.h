// SPDX-License-Identifier: GPL-3.0-or-later
// Inside PlanDay: the summits within reach as a small network, and the
// branch-and-bound search over their sets. Not for use elsewhere.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace velk::dayplan {

constexpr int kMostSummits = 6;

// The home (node 0) and the summits within reach (nodes 1..count-1), the
// summits numbered by their distance from home, farthest first.
struct Network {
    int count = 0;
    // The legs as measured, in the unit, symmetric, row by row
    // (count * count); +infinity for a pair that cannot be measured.
    std::vector<double> legs;
    // The shortest path between each pair through the network (its metric
    // closure): never longer than the leg, and obeying the triangle
    // inequality whatever the legs do.
    std::vector<double> shortest;
    std::vector<double> points;   // [0] unused
    std::vector<int> textRank;    // each summit's place in reference order; [0] unused

    double leg(int a, int b) const { return legs[size_t(a * count + b)]; }
    double closure(int a, int b) const { return shortest[size_t(a * count + b)]; }
};

struct Limits {
    int summits = 3;
    double longest = 0;   // in the unit
    int best = 50;
    std::chrono::steady_clock::time_point deadline;
    std::function<void(double)> progress;
    const std::atomic<bool> *cancel = nullptr;
};

struct Round {
    std::array<int, kMostSummits> order{};  // network nodes in visiting order
    int size = 0;
    double points = 0;
    double length = 0;
    double ratio = 0;
};

struct Outcome {
    std::vector<Round> rounds;  // best first
    bool finished = true;
    bool cancelled = false;
};

// The ratio of a round: points / length, and at length 0 what Run Query
// gives a summit at distance 0.
double RoundRatio(double points, double length);

// True when round a ranks before round b (see PlanDay).
bool RanksBefore(const Round &a, const Round &b, const Network &network);

// The best rounds of `limits.summits` nodes. The network's shortest paths
// must be its metric closure.
Outcome SearchRounds(const Network &network, const Limits &limits);

} // namespace velk::dayplan
