// SPDX-License-Identifier: GPL-3.0-or-later
// The associations as a table: code, name and bonus period, edited in
// place, several rows at once. An association without a bonus period says
// so ("no period"), the list can be narrowed to those, and one period can
// be given to every selected association in one step.
#pragma once

#include "ui/maintenance/tableform.h"

class QCheckBox;

namespace velk {

struct BonusPeriod;

class AssociationsForm : public GridTableForm {
    Q_OBJECT
public:
    explicit AssociationsForm(QWidget *parent = nullptr);

    // Only the associations without a bonus period (a start or an end
    // missing), or all of them.
    void showOnlyWithoutPeriod(bool only);
    QCheckBox *withoutPeriodFilter() const { return m_withoutPeriod; }

    // Gives the selected associations (the current one when none is
    // selected) the same bonus period in one transaction, after saving a
    // row being edited. False when nothing was changed (the user was told
    // why, or there was nothing to change).
    bool applyBonusPeriod(const BonusPeriod &period);
    // The codes of the associations the period would go to.
    QStringList selectedAssociations() const;

    // What an empty start or end of a bonus period shows.
    static const QString kNoPeriod;

private:
    // Asks for the period (BonusPeriodDialog), then applies it.
    void askForBonusPeriod();

    QCheckBox *m_withoutPeriod = nullptr;
};

} // namespace velk
