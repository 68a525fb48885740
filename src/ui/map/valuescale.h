// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of points per distance: a logarithmic scale (the values of a
// list span several powers of ten) from pale orange for the fewest points
// per distance through red to deep purple for the most, so that the best
// summits stand out darkest on the light map.
#pragma once

#include <QRgb>

#include <vector>

namespace velk {

class ValueScale
{
public:
    static constexpr int kSteps = 64;

    // A scale over the given values: from the 1st to the 99th percentile of
    // those that are finite and above 0 (so that a few summits very near
    // or very far do not wash out the rest), or from the least to the
    // greatest when there are fewer than 100. No such value: every step
    // the same (the middle).
    static ValueScale Fit(const std::vector<double> &values);

    // The ends of the scale: values at or below low() take step 0, at or
    // above high() the last step. low() <= high(); both 0 for a scale
    // fitted to nothing.
    double low() const { return m_low; }
    double high() const { return m_high; }
    bool empty() const { return m_high <= 0; }

    // Where a value lies along the scale, 0 to 1. NaN and values <= 0 give
    // 0, +infinity 1; with low() == high(), the value itself 0.5 (and
    // values below or above it 0 or 1).
    double fraction(double value) const;
    // The step of a value, 0 .. kSteps - 1: fraction() rounded.
    int step(double value) const;

    // The colour of a step (opaque).
    static QRgb colour(int step);
    QRgb colourOf(double value) const { return colour(step(value)); }

    // Round values for the legend between low() and high(): the powers of
    // ten in that range, with 2 and 5 times them when there are fewer than
    // three; ascending.
    std::vector<double> ticks() const;

private:
    double m_low = 0;
    double m_high = 0;
};

} // namespace velk
