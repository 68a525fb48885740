// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/valuescale.h"


#include <algorithm>
#include <array>
#include <cmath>

namespace velk {

ValueScale ValueScale::Fit(const std::vector<double> &values)
{
    // The scale is logarithmic, so only finite positive values can take part.
    std::vector<double> usable;
    usable.reserve(values.size());
    for (double v : values)
        if (std::isfinite(v) && v > 0)
            usable.push_back(v);
    ValueScale scale;
    if (usable.empty())
        return scale;
    std::size_t lowRank = 0;
    std::size_t highRank = usable.size() - 1;
    // From 100 values on, 1% is dropped at each end: 250 values give ranks 2 and 247. With fewer
    // values the plain minimum and maximum are used.
    if (usable.size() >= 100) {
        lowRank = usable.size() / 100;
        highRank = usable.size() - 1 - usable.size() / 100;
    }
    std::nth_element(usable.begin(), usable.begin() + long(lowRank), usable.end());
    scale.m_low = usable[lowRank];
    // The second partial sort reorders the values again, but it still places the value of rank
    // highRank over the whole set, so the low end already read stays right.
    std::nth_element(usable.begin(), usable.begin() + long(highRank), usable.end());
    scale.m_high = usable[highRank];
    return scale;
}

double ValueScale::fraction(double value) const
{
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value == HUGE_VAL)
        return 1;
    if (empty())
        return 0.5;
    // On a scale with a single value, that value sits in the middle; any value above it still
    // gives 1.
    if (value <= m_low)
        return m_low == m_high && value == m_low ? 0.5 : 0;
    if (value >= m_high)
        return 1;
    // For example, with low 10 and high 1000, the value 100 gives log(10) / log(100) = 0.5.
    return std::log(value / m_low) / std::log(m_high / m_low);
}

int ValueScale::step(double value) const
{
    return int(std::lround(fraction(value) * (kSteps - 1)));
}

QRgb ValueScale::colour(int step)
{
    // Evenly spaced stops, first for the fewest points per distance.
    static const std::array<QRgb, 8> kStops = {
        qRgb(0xfe, 0xcf, 0x92), qRgb(0xfe, 0x9f, 0x6d), qRgb(0xf7, 0x70, 0x5c),
        qRgb(0xde, 0x49, 0x68), qRgb(0xb7, 0x37, 0x79), qRgb(0x8c, 0x29, 0x81),
        qRgb(0x64, 0x1a, 0x80), qRgb(0x3b, 0x0f, 0x70)};
    // t runs from 0 to 7 across the stops; i is capped at 6, so the last step mixes stops 6 and 7
    // with f = 1 instead of reading past the end.
    const double t = double(std::clamp(step, 0, kSteps - 1)) / (kSteps - 1)
                     * double(kStops.size() - 1);
    const std::size_t i = std::min(std::size_t(t), kStops.size() - 2);
    const double f = t - double(i);
    auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    const QRgb a = kStops[i];
    const QRgb b = kStops[i + 1];
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

std::vector<double> ValueScale::ticks() const
{
    std::vector<double> result;
    if (empty())
        return result;
    // A little slack so that an end that is itself a round value counts.
    const double from = m_low * (1 - 1e-9);
    const double to = m_high * (1 + 1e-9);
    // Powers of ten are tried first; when fewer than three fit, the 1, 2, 5 series is used
    // instead. For example, 3..40 gives only 10 at first, then 5, 10 and 20. A very narrow range
    // can still give fewer than three ticks.
    for (const std::vector<double> &multiples :
         {std::vector<double>{1}, std::vector<double>{1, 2, 5}}) {
        result.clear();
        for (int power = int(std::floor(std::log10(from))); power <= int(std::ceil(std::log10(to)));
             ++power) {
            for (double m : multiples) {
                const double v = m * std::pow(10.0, power);
                if (v >= from && v <= to)
                    result.push_back(v);
            }
        }
        if (result.size() >= 3)
            break;
    }
    return result;
}

} // namespace velk
