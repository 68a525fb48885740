// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts: fixed decimals and thousands in the locale's form, counts
// with their nouns, and numbers as typed and as programs write them.
#include "core/geo/geo.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velk {

namespace {

QString NonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("\u221E") : QStringLiteral("-\u221E");
}

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                             1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
constexpr int kMaxDecimals = 17;

// Moves `value` one step away from zero when it lies exactly halfway between
// two numbers of `decimals` decimals, so that correctly rounded printing
// (which breaks ties to even) rounds it half away from zero.
double BreakTieAwayFromZero(double value, int decimals)
{
    // A tie is an odd multiple of 0.5 * 10^-decimals: value * 2 * 10^decimals
    // is then an odd integer. The product is checked for exactness with fma.
    const double scale = 2 * kPow10[decimals];
    const double p = value * scale;
    if (!(std::fabs(p) < 9007199254740992.0) || p != std::trunc(p) || std::fmod(p, 2) == 0)
        return value;
    if (std::fma(value, scale, -p) != 0)
        return value;
    return std::nextafter(value, value > 0 ? std::numeric_limits<double>::infinity()
                                           : -std::numeric_limits<double>::infinity());
}

// The default locale's decimal separator. Asking the locale for it costs
// more than printing the number, so the answer is kept until the default
// locale changes.
struct DecimalPointCache
{
    QLocale locale;
    std::string utf8;
};

const DecimalPointCache &CurrentDecimalPoint()
{
    thread_local DecimalPointCache cache{QLocale(), QLocale().decimalPoint().toStdString()};
    const QLocale current;
    if (current != cache.locale) {
        cache.locale = current;
        cache.utf8 = current.decimalPoint().toStdString();
    }
    return cache;
}

// Drops the minus sign of a printed number all of whose digits are zero.
char *DropNegativeZero(char *begin, char *end)
{
    if (begin != end && *begin == '-'
        && std::all_of(begin + 1, end, [](char c) { return c == '0' || c == '.'; }))
        return begin + 1;
    return begin;
}

} // namespace

// The whole part and the fraction digits of q / 10^decimals, dividing by a
// constant where it matters (the lists' 1, 3 and 7 decimals).
template <uint64_t Scale>
char *WriteScaled(char *out, uint64_t q, int decimals, std::string_view point)
{
    out = std::to_chars(out, out + 24, q / Scale).ptr;
    if (decimals > 0) {
        std::memcpy(out, point.data(), point.size());
        out += point.size();
        uint64_t fraction = q % Scale;
        for (int i = decimals - 1; i >= 0; --i) {
            out[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        out += decimals;
    }
    return out;
}

// The rounding of FormatFixed done in integers, exactly, for the usual case:
// |value| * 10^decimals below 2^52. A double is m * 2^e exactly; m * 10^d
// fits 128 bits, and the bits shifted out decide the rounding: at least half
// rounds away from zero, which is correct rounding with exact ties away
// from zero (in this range the tie test of BreakTieAwayFromZero finds
// exactly these ties). Writes the text and returns its end; nullptr leaves
// the value to the general path.
char *FormatFixedExact(char *out, double value, int decimals, std::string_view point)
{
    constexpr uint64_t kPow10Int[] = {
        1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
        100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
        10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
        100000000000000000ULL};
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int biased = int((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    int e;
    if (biased == 0) {
        e = -1074;  // zero and subnormals
    } else {
        m |= uint64_t(1) << 52;
        e = biased - 1075;
    }
    if (e >= 0)
        return nullptr;  // 2^52 and beyond: whole numbers, left to the general path

    using u128 = unsigned __int128;
    const u128 n = static_cast<u128>(m) * kPow10Int[decimals];
    const int shift = -e;
    uint64_t q = 0;
    if (shift < 128) {
        const u128 whole = n >> shift;
        if (whole >= (static_cast<u128>(1) << 52))
            return nullptr;
        const u128 rest = n - (whole << shift);
        const u128 half = static_cast<u128>(1) << (shift - 1);
        q = uint64_t(whole) + uint64_t(rest >= half);
    }  // else below 2^-18 units of the last decimal: rounds to 0

    *out = '-';
    out += negative && q != 0;  // a result that rounds to zero has no sign
    switch (decimals) {
    case 0: return WriteScaled<1>(out, q, 0, point);
    case 1: return WriteScaled<10>(out, q, 1, point);
    case 3: return WriteScaled<1000>(out, q, 3, point);
    case 7: return WriteScaled<10000000>(out, q, 7, point);
    default: break;
    }
    const uint64_t scale = kPow10Int[decimals];
    out = std::to_chars(out, out + 24, q / scale).ptr;
    std::memcpy(out, point.data(), point.size());
    out += point.size();
    uint64_t fraction = q % scale;
    for (int i = decimals - 1; i >= 0; --i) {
        out[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return out + decimals;
}

size_t FormatFixedTo(char *buffer, double value, int decimals, std::string_view point)
{
    if (!std::isfinite(value)) {
        const std::string_view text = std::isnan(value) ? std::string_view("NaN")
                                      : value > 0       ? std::string_view("\xE2\x88\x9E")
                                                        : std::string_view("-\xE2\x88\x9E");
        std::memcpy(buffer, text.data(), text.size());
        return text.size();
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    point = point.substr(0, kMaxPointBytes);
    if (char *end = FormatFixedExact(buffer, value, decimals, point))
        return size_t(end - buffer);
    value = BreakTieAwayFromZero(value, decimals);

    // Up to 309 integer digits, the sign, the point and the decimals.
    char digits[336];
    const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                      std::chars_format::fixed, decimals);
    const char *begin = DropNegativeZero(digits, result.ptr);
    const char *end = result.ptr;

    char *out = buffer;
    for (const char *c = begin; c != end; ++c) {
        if (*c == '.') {
            std::memcpy(out, point.data(), point.size());
            out += point.size();
        } else {
            *out++ = *c;
        }
    }
    return size_t(out - buffer);
}

std::string DecimalPointUtf8()
{
    return CurrentDecimalPoint().utf8;
}

QString FormatFixed(double value, int decimals)
{
    char buffer[kFixedTextBytes];
    const size_t n = FormatFixedTo(buffer, value, decimals, CurrentDecimalPoint().utf8);
    return QString::fromUtf8(buffer, qsizetype(n));
}

QString FormatThousands(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    const double whole = std::round(value); // half away from zero

    char buffer[336];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole,
                                      std::chars_format::fixed, 0);
    const char *begin = DropNegativeZero(buffer, result.ptr);
    const char *end = result.ptr;

    QString text;
    if (*begin == '-') {
        text += QLatin1Char('-');
        ++begin;
    }
    const QString group = QLocale().groupSeparator();
    for (const char *c = begin; c != end; ++c) {
        if (c != begin && (end - c) % 3 == 0)
            text += group;
        text += QLatin1Char(*c);
    }
    return text;
}

QString CountOf(qint64 count, const char *singular, const char *plural)
{
    return FormatThousands(double(count)) + QLatin1Char(' ')
           + QLatin1String(count == 1 ? singular : plural);
}

QString PlainNumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return QString::number(qint64(value));
    return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

std::string_view PlainNumberUtf8(double value, char *buffer, std::string &spare)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        const auto result = std::to_chars(buffer, buffer + kPlainNumberBytes, int64_t(value));
        return std::string_view(buffer, size_t(result.ptr - buffer));
    }
    spare = PlainNumberText(value).toStdString();
    return spare;
}

double ParseLocaleNumber(const QString &text, bool *ok)
{
    bool parsed = false;
    double value = QLocale().toDouble(text, &parsed);
    // "inf" and "nan" are no numbers a user means to type.
    if (!parsed || !std::isfinite(value)) {
        parsed = false;
        value = 0;
    }
    if (ok)
        *ok = parsed;
    return value;
}

std::optional<double> NumberOfText(std::string_view t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    double number = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), number);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace velk
