// SPDX-License-Identifier: GPL-3.0-or-later
// Recording an activation: the one write of the planner's main window.
#pragma once

#include <QDate>
#include <QString>

namespace velk {

class Database;

// Records `reference` as activated on `date`: one row of ACTIVATIONS per
// reference and date (DATE_ACTIVATED in ISO 8601), earlier rows for the
// same day replaced. Both steps stand or fall together: a failure is thrown
// as DbError with nothing changed. A read-only or damaged file is refused
// before anything is written (Database::CheckBeforeWriting).
void RecordActivation(Database &db, const QString &reference, const QDate &date);

} // namespace velk
