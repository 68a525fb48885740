// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/summitfactstip.h"

#include "core/store/summitfacts.h"
#include "core/store/dberror.h"
#include "ui/widgets/listgrid.h"

namespace velk {

// Hooks the grid's row tooltip: the grid calls the lambda each time a tooltip is asked for over a
// row below the title row, so the database and the reference cell are read fresh on every hover.
void ShowSummitFactsOnRows(ListGrid *grid, int referenceColumn,
                           std::function<Database *()> database)
{
    grid->setRowToolTip([grid, referenceColumn, database = std::move(database)](int row) {
        Database *db = database();
        const QString reference = grid->cell(row, referenceColumn);
        // An empty string here makes the grid show no row facts at all.
        if (!db || reference.isEmpty())
            return QString();
        try {
            return SummitFactsText(ReadSummitFacts(*db, reference));
        } catch (const DbError &) {
            return QString();
        }
    });
}

} // namespace velk
