// SPDX-License-Identifier: GPL-3.0-or-later
// Summit references and the clean-up of typed or imported text.
#include "core/geo/geo.h"

namespace velk {

namespace {
constexpr QChar kBlank = QLatin1Char(' ');
} // namespace

QString TrimSpaces(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == kBlank)
        --end;
    qsizetype begin = 0;
    while (begin < end && text.at(begin) == kBlank)
        ++begin;
    return text.mid(begin, end - begin);
}

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(kBlank);
    return result;
}

QString AssociationPart(const QString &reference)
{
    const qsizetype slash = reference.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return reference.left(slash);
}

QString RegionPart(const QString &reference)
{
    // 0-based indexes; -1 when absent. The region starts just after the slash
    // (at 0 without one) and runs up to the dash.
    const qsizetype slash = reference.indexOf(QLatin1Char('/'));
    const qsizetype dash = reference.indexOf(QLatin1Char('-'));
    const qsizetype start = slash + 1;
    const qsizetype length = dash - start;
    if (dash < 0 || length < 0)
        return QString();
    return reference.mid(start, length);
}

QString SummitNumberPart(const QString &reference)
{
    const qsizetype dash = reference.indexOf(QLatin1Char('-'));
    return reference.mid(dash + 1, 5);
}

} // namespace velk
