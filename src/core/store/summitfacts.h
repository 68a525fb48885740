// SPDX-License-Identifier: GPL-3.0-or-later
// What is known of one summit's activations: the public list's last
// activation (date and call sign) and count, and the user's own last
// activation (ACTIVATIONS).
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace velk {

class Database;

struct SummitFacts {
    QDate lastByAnyone;                 // invalid: the list names none
    QString lastCall;                   // who, "" when not known
    std::optional<qint64> activations;  // the list's count
    QDate lastByUser;                   // invalid: the user has none recorded
};

// Reads them for `reference` (the summit matched as the neighbours match
// it, the user's activations as the activated test does). Throws DbError
// when the database fails.
SummitFacts ReadSummitFacts(Database &db, const QString &reference);

// "Last activated 12-Nov-2026 by G4ABC (23 activations)\nYour last
// activation: none recorded", the stored call sign shown through Shown.
QString SummitFactsText(const SummitFacts &facts);

} // namespace velk
