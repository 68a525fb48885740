// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/listdisplay.h"

#include "core/lists/areanames.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"

namespace velk {

namespace {

// Position, altitude, distance, points and bearing show as numbers and points per distance as a
// ratio; reference, name, summits and any field not listed fall through to text.
ColumnDisplay DisplayOf(ListField field)
{
    switch (field) {
    case ListField::Position:
    case ListField::Altitude:
    case ListField::Distance:
    case ListField::Points:
    case ListField::Bearing:
        return ColumnDisplay::Number;
    case ListField::PointsPerDistance:
        return ColumnDisplay::Ratio;
    case ListField::Reference:
    case ListField::Name:
    case ListField::Summits:
        break;
    }
    return ColumnDisplay::Text;
}

} // namespace

// Only the list's own columns, 0 to the header's column count less one, are given a display here;
// the area columns that GridTitles puts after them are not touched.
void ShowListColumns(ListGrid &grid, const ListHeader &header)
{
    for (int c = 0; c < int(header.columns.size()); ++c)
        grid.gridModel()->setColumnDisplay(c, DisplayOf(header.columns[size_t(c)].field));
}

QStringList GridTitles(const ListHeader &header)
{
    return header.captions() + AreaColumnTitles();
}

// The own-column count set here is what GridBlockText clamps a copied block to, so the association
// and region columns after it never reach the clipboard.
void KeepAreaColumnsApart(ListGrid &grid)
{
    grid.gridModel()->setOwnColumnCount(kListOwnColumns);
    grid.setHideableColumns({kAssociationNameColumn, kRegionNameColumn});
}

// Reference and name are found by field, so their indices follow the header's order; the two area
// columns are always appended after them.
std::vector<int> FilteredColumns(const ListHeader &header)
{
    std::vector<int> columns;
    for (int c = 0; c < int(header.columns.size()); ++c) {
        const ListField field = header.columns[size_t(c)].field;
        if (field == ListField::Reference || field == ListField::Name)
            columns.push_back(c);
    }
    columns.push_back(kAssociationNameColumn);
    columns.push_back(kRegionNameColumn);
    return columns;
}

} // namespace velk
