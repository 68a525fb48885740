// SPDX-License-Identifier: GPL-3.0-or-later
// Maidenhead locators: reading one, and writing the locator of a position.
#include "core/geo/home.h"

#include <cmath>

namespace velk {

namespace {

// The pairs of a locator in order: how many steps each divides the one
// before it into, and the character that comes last ('9' for digits).
struct PairRule
{
    int steps;
    char last;
    const char *message; // when a character of the pair does not fit
};

constexpr PairRule kPairs[] = {
    {18, 'R', "First 2 characters of a locator must be letters from A to R"},
    {10, '9', "Characters 3 and 4 of a locator must be numeric"},
    {24, 'X', "Characters 5 and 6 of a locator must be letters from A to X"},
    {10, '9', "Characters 7 and 8 of a locator must be numeric"},
    {24, 'X', "Characters 9 and 10 of a locator must be letters from A to X"},
};
constexpr int kMaxPairs = 5;

// The step a character names in a pair: 0-based; -1 when it does not fit.
// Letters are ASCII in either case.
int StepOf(QChar c, const PairRule &rule)
{
    const char16_t u = c.unicode();
    if (rule.last == '9')
        return u >= '0' && u <= '9' ? int(u - '0') : -1;
    const char16_t upper = (u >= 'a' && u <= 'z') ? char16_t(u - 'a' + 'A') : u;
    return upper >= 'A' && upper <= char16_t(rule.last) ? int(upper - 'A') : -1;
}

// Squares across the whole 360 x 180 degrees after `pairs` pairs, along
// each axis: 18, 180, 4320, 43200, 1036800.
double SquaresAcross(int pairs)
{
    double n = 1;
    for (int k = 0; k < pairs; ++k)
        n *= kPairs[k].steps;
    return n;
}

// The 0-based square along one axis that holds `offset` degrees from the
// west or south edge, of `span` degrees (360 or 180); the far edge falls
// in the last square.
long long SquareIndex(double offset, double span, double across)
{
    const double index = std::floor(offset * across / span);
    return (long long)std::fmin(std::fmax(index, 0.0), across - 1);
}

} // namespace

QString LocatorError(const QString &text)
{
    const qsizetype n = text.size();
    if (n != 4 && n != 6 && n != 8 && n != 10)
        return QStringLiteral("A locator must be 4, 6, 8 or 10 characters");
    for (qsizetype pair = 0; pair < n / 2; ++pair) {
        const PairRule &rule = kPairs[pair];
        if (StepOf(text.at(2 * pair), rule) < 0 || StepOf(text.at(2 * pair + 1), rule) < 0)
            return QString::fromLatin1(rule.message);
    }
    return QString();
}

bool ParseLocator(const QString &text, LatLon &centre, QString *normal)
{
    if (!LocatorError(text).isEmpty())
        return false;
    const int pairs = int(text.size() / 2);
    // The square's index from the west and from the south, in squares of
    // the last pair's size.
    double west = 0;
    double south = 0;
    QString written;
    for (int pair = 0; pair < pairs; ++pair) {
        const PairRule &rule = kPairs[pair];
        const int lon = StepOf(text.at(2 * pair), rule);
        const int lat = StepOf(text.at(2 * pair + 1), rule);
        west = west * rule.steps + lon;
        south = south * rule.steps + lat;
        if (rule.last == '9') {
            written += QLatin1Char(char('0' + lon));
            written += QLatin1Char(char('0' + lat));
        } else {
            const char first = pair == 0 ? 'A' : 'a'; // the field in upper case
            written += QLatin1Char(char(first + lon));
            written += QLatin1Char(char(first + lat));
        }
    }
    const double across = SquaresAcross(pairs);
    centre.longitude = -180 + (west + 0.5) * 360 / across;
    centre.latitude = -90 + (south + 0.5) * 180 / across;
    if (normal)
        *normal = written;
    return true;
}

QString LocatorOf(const LatLon &position, int length)
{
    if (!(std::fabs(position.latitude) <= 90) || !(std::fabs(position.longitude) <= 180))
        return QString();
    const int pairs = length < 2 ? 1 : (length / 2 > kMaxPairs ? kMaxPairs : length / 2);
    const double across = SquaresAcross(pairs);
    long long west = SquareIndex(position.longitude + 180, 360, across);
    long long south = SquareIndex(position.latitude + 90, 180, across);

    // Each pair's steps, from the last pair back to the field.
    char text[2 * kMaxPairs];
    for (int pair = pairs - 1; pair >= 0; --pair) {
        const PairRule &rule = kPairs[pair];
        const int lon = int(west % rule.steps);
        const int lat = int(south % rule.steps);
        west /= rule.steps;
        south /= rule.steps;
        const char first = rule.last == '9' ? '0' : (pair == 0 ? 'A' : 'a');
        text[2 * pair] = char(first + lon);
        text[2 * pair + 1] = char(first + lat);
    }
    return QString::fromLatin1(text, 2 * pairs);
}

} // namespace velk
