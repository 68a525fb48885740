// SPDX-License-Identifier: GPL-3.0-or-later
// The small dialog that asks for one bonus period (start, end, height) to
// give to several associations, or for their periods to be cleared.
#pragma once

#include "core/store/bonusperiod.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QSpinBox;

namespace velk {

class BonusPeriodDialog : public QDialog {
    Q_OBJECT
public:
    // `associations`: the codes the period is for, named in the dialog;
    // `start`: the period the editors start from.
    BonusPeriodDialog(const QStringList &associations, const BonusPeriod &start,
                      QWidget *parent = nullptr);

    // The period as entered: without dates when "No bonus period" is ticked;
    // without a height when the height is "none".
    BonusPeriod period() const;

    QDateEdit *startEdit() const { return m_start; }
    QDateEdit *endEdit() const { return m_end; }
    QSpinBox *heightEdit() const { return m_height; }
    QCheckBox *noPeriodBox() const { return m_noPeriod; }

private:
    QLabel *m_for = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QSpinBox *m_height = nullptr;
    QCheckBox *m_noPeriod = nullptr;
};

} // namespace velk
