// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/values.h"

#include "core/geo/datetext.h"
#include "core/store/dberror.h"
#include "core/text/quoting.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace velk {

// Bool is left out here; WholeNumberValue handles it on its own, so true is stored as 1.
bool IsWholeNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

namespace {

[[noreturn]] void Refuse(const QString &fieldName, const QVariant &value)
{
    // The value goes through Quoted, so control characters in it are escaped and a long value is
    // cut at 80 characters before it reaches the message.
    throw DbError(QStringLiteral("Data type conversion error: field %1 cannot hold %2")
                      .arg(fieldName, Quoted(value.toString())));
}

QVariant TextValue(const QVariant &value)
{
    const int type = value.typeId();
    // An invalid date or date-time becomes null rather than empty text; any other type passes
    // through unchanged.
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QString iso = IsoTextOf(value);
        return iso.isEmpty() ? QVariant() : QVariant(iso);
    }
    return value;
}

QVariant WholeNumberValue(const QString &fieldName, const QVariant &value)
{
    const int type = value.typeId();
    // Integer types and bool go straight to 64 bits; only doubles, floats and text reach the
    // rounding below.
    if (type == QMetaType::Bool || IsWholeNumberType(type))
        return QVariant(value.toLongLong());
    double number = 0;
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        // Text is tried as a whole number first, so a large integer such as 9007199254740993 keeps
        // digits that a double would lose.
        const qint64 whole = t.toLongLong(&ok);
        if (ok)
            return QVariant(whole);
        // The C locale reads "2.5" and "1e3" whatever the user's locale is; the result goes on to
        // the rounding below.
        number = QLocale::c().toDouble(t, &ok);
        if (!ok)
            Refuse(fieldName, value);
        break;
    }
    default:
        Refuse(fieldName, value);
    }
    // A fraction is rounded to the nearest whole number, halves to even.
    const double rounded = std::nearbyint(number);
    // 9.2e18 lies just under 2^63 (about 9.223e18), so the cast to qint64 cannot overflow; NaN and
    // infinities are refused here too.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
        Refuse(fieldName, value);
    return QVariant(qint64(rounded));
}

QVariant DateValue(const QString &fieldName, const QVariant &value)
{
    const int type = value.typeId();
    QDate d;
    if (type == QMetaType::QDate) {
        d = value.toDate();
    } else if (type == QMetaType::QDateTime) {
        // Only the date of a date-time is kept; its time is dropped.
        d = value.toDateTime().date();
    } else if (type == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        d = ParseDateText(t);
    } else {
        Refuse(fieldName, value);
    }
    // This refuses text that ParseDateText could not read, and an invalid QDate or QDateTime that
    // was passed in.
    if (!d.isValid())
        Refuse(fieldName, value);
    return QVariant(d.toString(Qt::ISODate));
}

} // namespace

QString IsoTextOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? value.toDate().toString(Qt::ISODate) : QString();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? value.toDateTime().toString(Qt::ISODate) : QString();
    return QString();
}

QVariant ValueForField(const QString &fieldName, schema::FieldKind kind, const QVariant &value)
{
    // A null or invalid value is stored as null for every kind, so no field refuses it.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (kind) {
    case schema::FieldKind::Text:
        return TextValue(value);
    case schema::FieldKind::Integer:
        return WholeNumberValue(fieldName, value);
    case schema::FieldKind::Date:
        return DateValue(fieldName, value);
    }
    return value;
}

} // namespace velk
