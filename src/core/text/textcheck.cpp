// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textcheck.h"

#include <cmath>

namespace velk {

namespace {

// Whole numbers are read up to here (the engine's integers end at about
// 9.22e18; a number written with a point or an exponent is rounded before).
constexpr double kLargestWhole = 9.0e18;

} // namespace

// Counts characters by their first bytes: any byte not of the form 10xxxxxx begins one. The count
// is raised before the byte is tested, so a control character gets its own position from 1. For
// example, "a\tb" gives {2, 0x09}.
ControlCharacter FindControlCharacter(const char *s, qsizetype n)
{
    int characters = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80)
            ++characters;
        if (c < 0x20 || c == 0x7F)
            return {characters, c};
        // A C1 control U+0080 to U+009F is written in UTF-8 as 0xC2 followed by 0x80 to 0x9F. That
        // second byte equals the code point, and the position is that of the 0xC2.
        if (c == 0xC2 && i + 1 < n) {
            const auto next = static_cast<unsigned char>(s[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return {characters, next};
        }
    }
    return {};
}

QString DescribeControlCharacter(const ControlCharacter &found)
{
    // The code is upper-case hex padded to four digits, so 9 becomes "0009".
    return QStringLiteral("holds the control character U+%1 at character %2")
        .arg(QString::number(uint(found.code), 16).toUpper().rightJustified(4, QLatin1Char('0')),
             QString::number(found.position));
}

int CharacterCount(const QString &text)
{
    int count = 0;
    // A surrogate pair is counted once, at its high half: "😀a" holds three QChars and counts 2.
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

std::optional<qint64> WholeNumberOfText(const QByteArray &raw)
{
    const QByteArray t = raw.trimmed();
    bool ok = false;
    // Plain digits are tried first so that an integer is read exactly rather than rounded through
    // a double.
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    const double d = t.toDouble(&ok);
    // "1e1" gives 10.0 and so 10, while "1085.5" fails the floor test. The bound keeps the
    // conversion inside qint64's range.
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < kLargestWhole)
        return qint64(d);
    return std::nullopt;
}

QString WholeNumberFault(const QByteArray &raw)
{
    bool ok = false;
    // This is the same test as WholeNumberOfText with the bound reversed. "9223372036854775808"
    // fails toLongLong but reads as about 9.22e18, which is whole and at least kLargestWhole, so
    // it is too large.
    const double d = raw.trimmed().toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) >= kLargestWhole)
        return QStringLiteral("is too large to be stored");
    return QStringLiteral("is not a whole number");
}

} // namespace velk
