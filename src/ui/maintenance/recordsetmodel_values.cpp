// SPDX-License-Identifier: GPL-3.0-or-later
// The record set's values as the user types and reads them: typed text
// turned into the value sent to the engine, stored values shown as text,
// and the form's own checks of a value against its field.
#include "ui/maintenance/recordsetmodel.h"

#include "core/geo/geo.h"
#include "core/store/schema.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace velk {

using schema::FieldKind;

QVariant RecordSetModel::ValueFromText(int kind, const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    switch (FieldKind(kind)) {
    case FieldKind::Date: {
        QDate d = ParseDmyDate(text.trimmed());
        if (!d.isValid())
            d = ParseIsoDate(text.trimmed());
        if (d.isValid())
            return d.toString(Qt::ISODate);
        return text;  // the engine refuses it
    }
    case FieldKind::Integer: {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (ok)
            return n;
        return text;  // the engine refuses it
    }
    case FieldKind::Text:
        break;
    }
    return text;
}

QVariant RecordSetModel::DegreesFromText(const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    // The decimal point whatever the user's locale, as the positions are
    // written in the public list; a comma is no separator of thousands
    // ("53,07" is refused, not read as 5307); "nan" and "inf" are no
    // position.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double degrees = c.toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(degrees))
        return degrees;
    return text;  // refused by DegreesProblem
}

QString RecordSetModel::TextFromValue(int kind, const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (FieldKind(kind) == FieldKind::Date) {
        const QDate d = ParseIsoDate(value.toString());
        if (d.isValid())
            return FormatDmy(d);
    }
    return value.toString();
}

QString RecordSetModel::ValueProblem(int kind, int maxLength, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (FieldKind(kind)) {
    case FieldKind::Date: {
        // Typed dates that are real have become yyyy-mm-dd (ValueFromText).
        const QString text = value.toString();
        if (text.size() != 10 || !ParseIsoDate(text).isValid())
            return QStringLiteral("Date must be a real date like 05-Mar-2026");
        break;
    }
    case FieldKind::Integer:
        if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
            return QStringLiteral("Number must be a whole number like 250");
        break;
    case FieldKind::Text:
        break;
    }
    if (maxLength > 0 && value.toString().size() > maxLength)
        return QStringLiteral("Text must be at most %1 characters long").arg(QString::number(maxLength));
    return {};
}

QString RecordSetModel::DegreesProblem(double limit, const QVariant &value)
{
    if (value.isNull())
        return {};
    // A value DegreesFromText could not read stays text; a number is a
    // double.
    if (value.typeId() != QMetaType::Double || std::abs(value.toDouble()) > limit)
        return QStringLiteral("Position must be a number of degrees from -%1 to %1, like %2")
            .arg(QString::number(limit),
                 limit >= 180 ? QStringLiteral("-4.0763") : QStringLiteral("53.0685"));
    return {};
}

} // namespace velk
