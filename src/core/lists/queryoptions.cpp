// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/queryoptions.h"

#include "core/geo/geo.h"
#include "core/text/quoting.h"

#include <QLocale>

#include <cmath>

namespace velk {

std::optional<double> ReadDistanceLimit(const QString &text)
{
    bool ok = false;
    // The user's notation first, as the window has always read it ("1.500"
    // is fifteen hundred where "." groups thousands); then C's.
    const double typed = ParseLocaleNumber(text, &ok);
    if (ok)
        return typed;
    const double plain = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(plain))
        return plain;
    return std::nullopt;
}

QString DistanceLimitRefusal(const QString &text)
{
    return QStringLiteral("The distance limit %1 is not a number").arg(Quoted(text));
}

} // namespace velk
