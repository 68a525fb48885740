// SPDX-License-Identifier: GPL-3.0-or-later
// Date texts: reading the forms dates are typed, listed and stored in, and
// writing the "dd-mmm-yyyy" form.
#include "core/geo/datetext.h"

#include <QRegularExpression>
#include <QStringList>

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

namespace {

// A number of at least `width` digits, with zeros before it.
QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString FormatDmy(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1-%2-%3")
        .arg(Padded(date.day(), 2), QLatin1String(kMonths[date.month() - 1]),
             Padded(date.year(), 4));
}

QString FormatDmyTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    const QTime t = dt.time();
    return FormatDmy(dt.date())
        + QStringLiteral("  %1:%2:%3")
              .arg(Padded(t.hour(), 2), Padded(t.minute(), 2), Padded(t.second(), 2));
}
QDate ParseDateText(const QString &text)
{
    static const QRegularExpression dmy(
        QStringLiteral(R"(^(\d{1,2})-([A-Za-z]{3})-(\d{4})$)"));
    static const QRegularExpression slashed(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));

    const QString t = text.trimmed();
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch match;
    if ((match = dmy.match(t)).hasMatch()) {
        d = match.captured(1).toInt();
        const qsizetype p =
            QLatin1String(kMonthList).indexOf(QLatin1Char('*') + match.captured(2).toUpper());
        m = p < 0 ? 0 : int(p / 4) + 1;
        y = match.captured(3).toInt();
    } else if ((match = slashed.match(t)).hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = match.captured(3).toInt();
    } else if ((match = iso.match(t)).hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else {
        return QDate();
    }
    if (y < 1 || m < 1)
        return QDate();
    return QDate(y, m, d);  // invalid when the day does not exist
}

QDate ParseIsoDate(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

std::optional<DayMonth> DayMonthOfIsoDate(std::string_view t)
{
    // yyyy-mm-dd, possibly followed by a time.
    auto digit = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    if (t.size() < 10 || !digit(0) || !digit(1) || !digit(2) || !digit(3) || t[4] != '-'
        || !digit(5) || !digit(6) || t[7] != '-' || !digit(8) || !digit(9))
        return std::nullopt;
    const int month = (t[5] - '0') * 10 + (t[6] - '0');
    const int day = (t[8] - '0') * 10 + (t[9] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return DayMonth{day, month};
}

} // namespace velk
