// SPDX-License-Identifier: GPL-3.0-or-later
// The search behind PlanDay: a branch and bound over the sets of N summits
// within reach, exact, with the K best rounds kept as it goes.
//
// Sets are built one summit at a time, each set once: the summits are
// numbered farthest from home first, and a set grows only by summits
// numbered after those it holds. At a set S (t summits, r = N - t still to
// add) each summit y that may join it gets the length of the shortest round
// through S and y on the metric closure, T(y), from a Held-Karp table of S
// kept from level to level. On the closure, which obeys the triangle
// inequality, a round through more summits is never shorter than one
// through fewer of them; and it is never longer than the same round on the
// legs as measured. So any round that completes S with a set R of r
// summits, y among them, is at least as long as max over R of T(.), and
// earns at most the points of S plus the r best points of the summits
// whose T is no more than that. Taking the summits in order of T, the best
// ratio any completion holding y can reach is
//     G(y) = max over k at or after y's place of
//            (points(S) + r best points among the first k) / T(k-th).
// A summit with G(y) below the ratio of the K-th best round found so far,
// or with T(y) over the limit, can be part of no better round that
// completes S: it is dropped from S and from every set grown from S. What
// is left is searched in order of T. A full set's round is then measured on
// the legs themselves, over every visiting order. The bounds carry a
// relative slack of 1e-9, far above the rounding of sums of a few doubles,
// so rounding never drops a round that ranks; a round equal in ratio to the
// K-th is kept for the later tie-breaks.
#include "core/plan/dayplan_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velk::dayplan {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSlack = 1e-9;
constexpr int kStepsBetweenClockReads = 256;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The best ratio a set of `points` can reach on a round at least `length`
// long and at most `longest`: points below 0 do best on the longest.
double RatioBound(double points, double length, double longest)
{
    if (!(length > 0))
        return kInfinity;
    return points / (points < 0 ? longest : length);
}

// True when a bound surely stays below the threshold, rounding allowed for.
bool Below(double bound, double threshold)
{
    return bound + kSlack * std::fabs(bound) < threshold;
}

} // namespace

double RoundRatio(double points, double length)
{
    if (length > 0)
        return points / length;
    return points > 0 ? kInfinity : (points < 0 ? -kInfinity : 0.0);
}

bool RanksBefore(const Round &a, const Round &b, const Network &network)
{
    if (a.ratio != b.ratio)
        return a.ratio > b.ratio;
    if (a.length != b.length)
        return a.length < b.length;
    for (int i = 0; i < std::min(a.size, b.size); ++i) {
        const int ra = network.textRank[size_t(a.order[size_t(i)])];
        const int rb = network.textRank[size_t(b.order[size_t(i)])];
        if (ra != rb)
            return ra < rb;
    }
    return a.size < b.size;
}

namespace {

class Search {
public:
    Search(const Network &network, const Limits &limits);
    Outcome run();

private:
    struct Child {
        double tour = 0;    // the shortest round through the set and this summit
        double points = 0;
        double bound = 0;   // G: the best ratio of a completion holding it
        int node = 0;
    };
    struct Level {
        std::vector<int> candidates;  // summits that may still join, numbered after the set's
        std::vector<Child> children;
    };

    void expand(int depth);
    void scoreChildren(int depth);
    double tourWith(int depth, int node) const;
    void place(int depth, int node);
    void finishRound(int depth, int node);
    void offer(const Round &round);
    double threshold() const;
    bool mustStop();
    void reportProgress();

    double &table(int mask, int member) { return m_table[size_t(mask * kMostSummits + member)]; }
    double table(int mask, int member) const
    {
        return m_table[size_t(mask * kMostSummits + member)];
    }

    const Network &m_net;
    const Limits &m_limits;
    const int m_summits;
    // The set being grown: its summits and the points of the first t.
    std::array<int, kMostSummits> m_members{};
    std::array<double, kMostSummits + 1> m_points{};
    // Held-Karp on the closure: (mask of members, last member) -> the
    // shortest path from home through those members ending at that one.
    // A mask whose highest member is t was filled when member t joined and
    // stays valid while it stays.
    std::vector<double> m_table;
    std::vector<Level> m_levels;
    std::vector<Round> m_best;  // best first, at most m_limits.best

    int m_steps = 0;
    bool m_stopped = false;
    bool m_cancelled = false;
    // Where the search is, for the progress: the first two levels' places.
    std::array<double, 2> m_done{};
    std::array<double, 2> m_of{1, 1};
    std::chrono::steady_clock::time_point m_lastReport;
};

Search::Search(const Network &network, const Limits &limits)
    : m_net(network), m_limits(limits), m_summits(limits.summits),
      m_table(size_t((1 << kMostSummits) * kMostSummits), kInfinity),
      m_levels(size_t(limits.summits)), m_lastReport(std::chrono::steady_clock::now())
{
}

Outcome Search::run()
{
    Level &root = m_levels[0];
    for (int node = 1; node < m_net.count; ++node)
        root.candidates.push_back(node);
    expand(0);

    Outcome outcome;
    outcome.rounds = std::move(m_best);
    outcome.finished = !m_stopped;
    outcome.cancelled = m_cancelled;
    if (outcome.finished && m_limits.progress)
        m_limits.progress(1.0);
    return outcome;
}

double Search::threshold() const
{
    return int(m_best.size()) < m_limits.best ? -kInfinity : m_best.back().ratio;
}

// The set's first `depth` members are placed; its candidates are in
// m_levels[depth]. Tries every summit that may join it.
void Search::expand(int depth)
{
    if (mustStop())
        return;
    scoreChildren(depth);
    Level &level = m_levels[size_t(depth)];
    const bool last = depth + 1 == m_summits;
    const int count = int(level.children.size());
    if (depth < 2)
        m_of[size_t(depth)] = std::max(count, 1);
    for (int k = 0; k < count && !m_stopped; ++k) {
        if (depth < 2)
            m_done[size_t(depth)] = k;
        if (depth == 0)
            m_done[1] = 0;
        const Child &child = level.children[size_t(k)];
        // Bounds only fall along the list (G is a maximum over what follows).
        if (Below(child.bound, threshold()))
            break;
        if (last) {
            finishRound(depth, child.node);
            continue;
        }
        Level &next = m_levels[size_t(depth) + 1];
        next.candidates.clear();
        for (const Child &other : level.children)
            if (other.node > child.node && !Below(other.bound, threshold()))
                next.candidates.push_back(other.node);
        if (int(next.candidates.size()) < m_summits - depth - 1)
            continue;
        place(depth, child.node);
        m_points[size_t(depth) + 1] = m_points[size_t(depth)] + child.points;
        expand(depth + 1);
    }
    if (depth < 2)
        m_done[size_t(depth)] = count;
}

// Measures each candidate's shortest round with the set, drops those over
// the limit, sorts the rest by it and gives each its bound G.
void Search::scoreChildren(int depth)
{
    Level &level = m_levels[size_t(depth)];
    level.children.clear();
    const double longest = m_limits.longest * (1 + kSlack);
    for (const int node : level.candidates) {
        const double tour = tourWith(depth, node);
        if (tour <= longest)
            level.children.push_back({tour, m_net.points[size_t(node)], 0, node});
    }
    std::sort(level.children.begin(), level.children.end(), [](const Child &a, const Child &b) {
        return a.tour != b.tour ? a.tour < b.tour : a.node < b.node;
    });

    const int toAdd = m_summits - depth;
    const double setPoints = m_points[size_t(depth)];
    std::array<double, kMostSummits> top{};  // the best points so far, highest first
    int held = 0;
    double topSum = 0;
    for (Child &child : level.children) {
        double p = child.points;
        if (held < toAdd || p > top[size_t(held) - 1]) {
            // Into its place among the best, the lowest dropped when full.
            int i = held < toAdd ? held++ : held - 1;
            for (; i > 0 && top[size_t(i) - 1] < p; --i)
                top[size_t(i)] = top[size_t(i) - 1];
            top[size_t(i)] = p;
            topSum = std::accumulate(top.begin(), top.begin() + held, 0.0);
        }
        if (toAdd == 1)  // the round is full: its own ratio, no better
            p = RatioBound(setPoints + child.points, child.tour, m_limits.longest);
        else
            p = held == toAdd ? RatioBound(setPoints + topSum, child.tour, m_limits.longest)
                              : -kInfinity;
        child.bound = p;
    }
    if (toAdd > 1) {
        double best = -kInfinity;
        for (auto it = level.children.rbegin(); it != level.children.rend(); ++it) {
            best = std::max(best, it->bound);
            it->bound = best;
        }
    } else {
        // Full rounds: in order of their own bound, best first.
        std::stable_sort(level.children.begin(), level.children.end(),
                         [](const Child &a, const Child &b) { return a.bound > b.bound; });
    }
}

// The shortest round on the closure through the set's `depth` members and
// `node`: out from home through some of them to `node`, back through the
// others.
double Search::tourWith(int depth, int node) const
{
    const double home = m_net.closure(0, node);
    if (depth == 0)
        return 2 * home;
    const int full = (1 << depth) - 1;
    std::array<double, 1 << (kMostSummits - 1)> reach{};  // mask -> to `node` through it
    reach[0] = home;
    for (int mask = 1; mask <= full; ++mask) {
        double best = kInfinity;
        for (int i = 0; i < depth; ++i)
            if (mask & (1 << i))
                best = std::min(best,
                                table(mask, i) + m_net.closure(m_members[size_t(i)], node));
        reach[size_t(mask)] = best;
    }
    double tour = kInfinity;
    for (int mask = 0; mask <= full; ++mask)
        tour = std::min(tour, reach[size_t(mask)] + reach[size_t(full ^ mask)]);
    return tour;
}

// Makes `node` member `depth` of the set and fills the table's masks that
// hold it.
void Search::place(int depth, int node)
{
    m_members[size_t(depth)] = node;
    const int self = 1 << depth;
    for (int mask = self; mask < 2 * self; ++mask) {
        for (int j = 0; j <= depth; ++j) {
            if (!(mask & (1 << j)))
                continue;
            const int rest = mask ^ (1 << j);
            const int to = m_members[size_t(j)];
            double best = rest == 0 ? m_net.closure(0, to) : kInfinity;
            for (int i = 0; i <= depth; ++i)
                if (rest & (1 << i))
                    best = std::min(best, table(rest, i) + m_net.closure(m_members[size_t(i)], to));
            table(mask, j) = best;
        }
    }
}

// The full set of the members and `node`: its shortest visiting order on
// the legs as measured (ties: first in reference order), offered to the
// list.
void Search::finishRound(int depth, int node)
{
    ++m_steps;  // a step of the search like a set grown, for the clock
    Round round;
    round.size = depth + 1;
    for (int i = 0; i < depth; ++i)
        round.order[size_t(i)] = m_members[size_t(i)];
    round.order[size_t(depth)] = node;
    const auto byText = [this](int a, int b) {
        return m_net.textRank[size_t(a)] < m_net.textRank[size_t(b)];
    };
    auto begin = round.order.begin();
    auto end = begin + round.size;
    std::sort(begin, end, byText);

    std::array<int, kMostSummits> order = round.order;
    double shortest = kInfinity;
    do {
        double length = m_net.leg(0, order[0]);
        for (int i = 1; i < round.size && length <= shortest; ++i)
            length += m_net.leg(order[size_t(i) - 1], order[size_t(i)]);
        length += m_net.leg(order[size_t(round.size) - 1], 0);
        if (length < shortest) {
            shortest = length;
            round.order = order;
        }
    } while (std::next_permutation(order.begin(), order.begin() + round.size, byText));

    if (!(shortest <= m_limits.longest))
        return;
    round.length = shortest;
    round.points = m_points[size_t(depth)] + m_net.points[size_t(node)];
    round.ratio = RoundRatio(round.points, round.length);
    offer(round);
}

void Search::offer(const Round &round)
{
    const auto before = [this](const Round &a, const Round &b) {
        return RanksBefore(a, b, m_net);
    };
    if (int(m_best.size()) == m_limits.best && !before(round, m_best.back()))
        return;
    m_best.insert(std::upper_bound(m_best.begin(), m_best.end(), round, before), round);
    if (int(m_best.size()) > m_limits.best)
        m_best.pop_back();
}

// Reads the clock and the cancel flag now and then; true once the search
// must stop.
bool Search::mustStop()
{
    if (m_stopped)
        return true;
    if (++m_steps < kStepsBetweenClockReads)  // sets grown and rounds measured
        return false;
    m_steps = 0;
    if (m_limits.cancel && m_limits.cancel->load(std::memory_order_relaxed))
        m_cancelled = m_stopped = true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= m_limits.deadline)
        m_stopped = true;
    if (!m_stopped && m_limits.progress && now - m_lastReport >= kProgressInterval) {
        m_lastReport = now;
        reportProgress();
    }
    return m_stopped;
}

void Search::reportProgress()
{
    const double second = std::min(m_done[1] / m_of[1], 1.0);
    m_limits.progress(std::min((m_done[0] + second) / m_of[0], 1.0));
}

} // namespace

Outcome SearchRounds(const Network &network, const Limits &limits)
{
    if (limits.summits < 1 || limits.summits > kMostSummits || network.count <= limits.summits) {
        if (limits.progress)
            limits.progress(1.0);
        return {};
    }
    return Search(network, limits).run();
}

} // namespace velk::dayplan
