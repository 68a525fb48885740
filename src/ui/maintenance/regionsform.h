// SPDX-License-Identifier: GPL-3.0-or-later
// The associations and their regions: a table of the associations (code
// and name) over a table of the current association's regions, which
// follows every change of association. Both are edited in place.
#pragma once

#include "ui/maintenance/tableform.h"

#include <QList>
#include <QVariant>

namespace velk {

class RegionsForm : public TableForm {
    Q_OBJECT
public:
    explicit RegionsForm(QWidget *parent = nullptr);

    // The associations' grid, over records().
    DataGrid *associationsGrid() const { return m_associationsGrid; }
    // The regions of the current association, and the grid that lists them.
    DataControl *regionRecords() const { return m_regionRecords; }
    DataGrid *regionsGrid() const { return m_regionsGrid; }

    // The regions of one association, by region code; the association is
    // bound to the placeholder.
    static const QString kRegionQuery;

protected:
    // The regions of the new current association, then the bar's caption.
    void onRowChanged() override;
    void closeOtherDataControls() override;
    DataGrid *keptGrid() const override { return m_associationsGrid; }

private:
    // The code a region added to the list gets: that of the association
    // whose regions are listed; for a new association, its code as typed
    // until the row is saved, then as saved.
    QVariant regionAssociation() const;
    QVariant associationCodeOfRow(qint64 rowid) const;
    void associationSaved(qint64 rowid, bool added);

    DataGrid *m_associationsGrid = nullptr;
    DataControl *m_regionRecords = nullptr;
    DataGrid *m_regionsGrid = nullptr;

    qint64 m_regionOwner = -1;          // rowid of the listed association; -1: a new row
    qint64 m_savedNewAssociation = -1;  // that new row once saved
    // Regions saved while their new association was not: they take its
    // code as saved.
    QList<qint64> m_regionsAwaitingAssociation;
};

} // namespace velk
