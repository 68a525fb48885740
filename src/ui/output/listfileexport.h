// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export... of the list windows: the list of a grid (or the rows
// selected in it) written to a GPX, KML or CSV file chosen in a dialog.
#pragma once

#include "core/export/listexport.h"

#include <QString>

#include <vector>

class QWidget;

namespace velk {

class Database;
class ListGrid;

// The grid rows an export writes, first and last inclusive: the selected
// rows below the title row when the selection spans more than one row,
// otherwise every row below the titles. first > last for an empty list.
struct GridRowRange {
    int first = 1;
    int last = 0;
};
GridRowRange ExportedRows(const ListGrid &grid);

// The texts of grid rows first..last as listed summits, cells[i] of a row
// belonging to header.columns[i].
std::vector<ListedSummit> GridListRows(const ListGrid &grid, const ListHeader &header,
                                       GridRowRange rows);

// The formats File > Export... offers, in the order of its dialog's filters.
std::vector<ListFormat> ExportFormats();

// The file an export writes and its format: a known suffix names the
// format; otherwise the dialog's filter does, and its suffix is added.
struct ExportTarget {
    QString path;
    ListFormat format = ListFormat::Gpx;
};
ExportTarget ExportTargetOf(const QString &chosenPath, const QString &chosenFilter);

// Writes the rows ExportedRows gives to `target`, each with its position
// from `db` (when given), in one go: the file appears whole or not at all.
// A failure is shown in a message box over `parent`, as are summits that a
// GPX or KML file had to leave out for want of a position. True when the
// file was written.
bool ExportGridList(QWidget *parent, const ListGrid &grid, const ListHeader &header, Database *db,
                    const ExportTarget &target);

// File > Export...: asks for the file, then ExportGridList. `name` is the
// file name the dialog suggests, without suffix.
void AskAndExportGridList(QWidget *parent, const ListGrid &grid, const ListHeader &header,
                          Database *db, const QString &name);

} // namespace velk
