// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's notice of associations whose bonus summits wait for a
// bonus period ("2 associations have bonus summits but no bonus period."),
// with a link that asks for the periods. Hidden while there are none.
#pragma once

#include <QLabel>

namespace velk {

class Database;

class BonusPeriodNotice : public QLabel {
    Q_OBJECT
public:
    explicit BonusPeriodNotice(QWidget *parent = nullptr);

    // Counts the associations again on `db`; hides the notice when none
    // lacks a period, when `db` is null or when the count fails.
    void refresh(Database *db);
    int count() const { return m_count; }

signals:
    // The user followed the link: the associations' periods are to be set.
    void setPeriodsRequested();

private:
    int m_count = 0;
};

} // namespace velk
