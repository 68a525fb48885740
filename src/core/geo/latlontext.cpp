// SPDX-License-Identifier: GPL-3.0-or-later
// Latitude and longitude written as two decimal numbers.
#include "core/geo/home.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velk {

namespace {

const char kFormMessage[] =
    "Latitude and longitude must be two decimal numbers, latitude first: 51.4778, -0.0015";
const char kLatitudeMessage[] = "Latitude must lie between -90 and 90";
const char kLongitudeMessage[] = "Longitude must lie between -180 and 180";

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void SkipBlanks(const QString &text, qsizetype &i)
{
    while (i < text.size() && IsBlank(text.at(i)))
        ++i;
}

// Reads an optional sign, digits, and an optional "." with more digits (at
// least one digit in all) from text[i]; moves i past it. False when no
// number starts there.
bool ReadNumber(const QString &text, qsizetype &i, double &value)
{
    std::string number;
    qsizetype j = i;
    bool negative = false;
    if (j < text.size() && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-'))) {
        negative = text.at(j) == QLatin1Char('-');
        ++j;
    }
    bool digits = false;
    bool point = false;
    for (; j < text.size(); ++j) {
        const QChar c = text.at(j);
        if (IsDigit(c)) {
            number += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    double magnitude = 0;
    const auto result =
        std::from_chars(number.data(), number.data() + number.size(), magnitude,
                        std::chars_format::fixed);
    if (result.ptr != number.data() + number.size())
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Too many digits for a double: beyond any range when a digit
        // before the point is not zero, else a fraction too small to tell
        // from zero.
        const auto whole = number.substr(0, number.find('.'));
        magnitude = whole.find_first_not_of('0') != std::string::npos ? HUGE_VAL : 0.0;
    }
    value = negative ? -magnitude : magnitude;
    i = j;
    return true;
}

// Reads the text; gives the message for a refusal, or nullptr.
const char *Read(const QString &text, LatLon &position)
{
    qsizetype i = 0;
    SkipBlanks(text, i);
    double latitude = 0;
    if (!ReadNumber(text, i, latitude))
        return kFormMessage;

    // Between the numbers: a comma, blanks, or both.
    const qsizetype end = i;
    SkipBlanks(text, i);
    if (i < text.size() && text.at(i) == QLatin1Char(',')) {
        ++i;
        SkipBlanks(text, i);
    } else if (i == end) {
        return kFormMessage;
    }

    double longitude = 0;
    if (!ReadNumber(text, i, longitude))
        return kFormMessage;
    SkipBlanks(text, i);
    if (i != text.size())
        return kFormMessage;

    if (!(std::fabs(latitude) <= 90))
        return kLatitudeMessage;
    if (!(std::fabs(longitude) <= 180))
        return kLongitudeMessage;
    position = {latitude, longitude};
    return nullptr;
}

// The fewest digits that read back as the same double, fixed notation.
QString NumberText(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value,
                                      std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

QString LatLonTextError(const QString &text)
{
    LatLon unused;
    const char *message = Read(text, unused);
    return message ? QString::fromLatin1(message) : QString();
}

bool ParseLatLonText(const QString &text, LatLon &position, QString *normal)
{
    LatLon read;
    if (Read(text, read))
        return false;
    position = read;
    if (normal)
        *normal = FormatLatLon(read);
    return true;
}

QString FormatLatLon(const LatLon &position)
{
    return NumberText(position.latitude) + QStringLiteral(", ") + NumberText(position.longitude);
}

} // namespace velk
