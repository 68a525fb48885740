// SPDX-License-Identifier: GPL-3.0-or-later
// Values on their way into the database: which QVariant types are whole
// numbers, dates as ISO text, and the conversion of a value to the kind of
// field it is stored in, as the record sets' SetField makes it.
#pragma once

#include "core/store/schema.h"

#include <QString>
#include <QVariant>

namespace velk {

// The integer types a QVariant may carry, all bound and stored as 64-bit.
bool IsWholeNumberType(int typeId);

// The ISO text of a QDate (yyyy-mm-dd) or a QDateTime; empty for an
// invalid one and for any other type.
QString IsoTextOf(const QVariant &value);

// `value` converted for a field of the given kind: dates accept
// dd-mmm-yyyy, dd/mm/yyyy or yyyy-mm-dd text (ParseDateText) and are stored
// as yyyy-mm-dd; whole-number fields take numbers and numeric text (a
// fraction is rounded, halves to even); empty text is null in both; a text
// field takes any value, a date as its ISO text. Anything else throws a
// DbError naming the field.
QVariant ValueForField(const QString &fieldName, schema::FieldKind kind, const QVariant &value);

} // namespace velk
