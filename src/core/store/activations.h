// SPDX-License-Identifier: GPL-3.0-or-later
// Recording activations: the one write of the planner's main window, and
// the rows an activation log adds.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace velk {

class Database;

// Records `reference` as activated on `date`: one row of ACTIVATIONS per
// reference and date (DATE_ACTIVATED in ISO 8601), earlier rows for the
// same day replaced. Both steps stand or fall together: a failure is thrown
// as DbError with nothing changed. A read-only or damaged file is refused
// before anything is written (Database::CheckBeforeWriting).
void RecordActivation(Database &db, const QString &reference, const QDate &date);

// One activation: a summit by its stored reference, and the day.
struct Activation {
    QString reference;
    QDate date;
};

// Adds one row of ACTIVATIONS for each of `activations`, which the caller
// has found missing there, in one transaction: all of them or, when one is
// refused (thrown as DbError), none. Refused before anything is written as
// RecordActivation is.
void AddActivations(Database &db, const std::vector<Activation> &activations);

} // namespace velk
