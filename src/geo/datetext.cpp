// Date text ("dd-mmm-yyyy") and locale-aware number texts.
#include "geo/geo.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velk {

namespace {

// Month abbreviations as typed and shown, whatever the locale.
constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Every month as "*" and its abbreviation; a month's place in the text tells
// its number (4 characters per month).
constexpr char kMonthList[] = "*JAN*FEB*MAR*APR*MAY*JUN*JUL*AUG*SEP*OCT*NOV*DEC";

// Character at 0-based `index`, or U+0000 past the end of the text.
QChar CharAt(const QString &text, qsizetype index)
{
    return index < text.size() ? text.at(index) : QChar();
}

bool InRange(QChar c, char low, char high)
{
    return c >= QLatin1Char(low) && c <= QLatin1Char(high);
}

int Digit(QChar c)
{
    return c.unicode() - '0';
}

// ASCII upper case only, so that no other letter folds into a month name.
QChar AsciiUpper(QChar c)
{
    return InRange(c, 'a', 'z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

// Month number 1..12 of the abbreviation at characters 4 to 6, any letter
// case; 0 when it names no month.
int MonthNumber(const QString &text)
{
    QString needle = QStringLiteral("*");
    for (qsizetype i = 3; i < 6 && i < text.size(); ++i)
        needle += AsciiUpper(text.at(i));
    const qsizetype p = QLatin1String(kMonthList).indexOf(needle);
    return p < 0 ? 0 : int(p / 4) + 1;
}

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

QDate ParseDmyDate(const QString &text)
{
    // Day: characters 1-2, "00".."39" by character code.
    int d = 0;
    if (InRange(CharAt(text, 0), '0', '3') && InRange(CharAt(text, 1), '0', '9'))
        d = Digit(text.at(0)) * 10 + Digit(text.at(1));

    // Year: characters 8-11, "0000".."3999".
    int y = 0;
    if (InRange(CharAt(text, 7), '0', '3') && InRange(CharAt(text, 8), '0', '9')
        && InRange(CharAt(text, 9), '0', '9') && InRange(CharAt(text, 10), '0', '9'))
        y = Digit(text.at(7)) * 1000 + Digit(text.at(8)) * 100 + Digit(text.at(9)) * 10
            + Digit(text.at(10));

    const int m = MonthNumber(text);

    // Day limits, in this order.
    if (d >= 32)
        d = 0;
    if (d > 30 && (m == 4 || m == 6 || m == 9 || m == 11))
        d = 0;
    if (d > 28 && m == 2) {
        if (d > 29)
            d = 0;
        if (y % 4 != 0)
            d = 0;
    }

    if (d == 0 || m == 0 || y == 0)
        return QDate();

    // The text must be exactly the date form: separators "-" and nothing
    // after the year. QDate refuses days that do not exist (29 February of a
    // century year not divisible by 400).
    if (text.size() != 11 || text.at(2) != QLatin1Char('-') || text.at(6) != QLatin1Char('-'))
        return QDate();
    return QDate(y, m, d);
}

QString FormatDmy(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FormatDmyTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    const QTime t = dt.time();
    return FormatDmy(dt.date())
        + QStringLiteral("  %1:%2:%3")
              .arg(t.hour(), 2, 10, QLatin1Char('0'))
              .arg(t.minute(), 2, 10, QLatin1Char('0'))
              .arg(t.second(), 2, 10, QLatin1Char('0'));
}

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
    constexpr uint64_t kPow10Int[] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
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

} // namespace velk
