// SPDX-License-Identifier: GPL-3.0-or-later
// Copying the selected block of a list grid to the clipboard as
// tab-separated text: every cell followed by a TAB, every line ended by
// CR LF. Shared by the main window and the neighbours window.
#pragma once

#include <QString>

#include <functional>

namespace velk {

class ListGrid;
class ListGridModel;
class ProgressDisplay;

// The text of the block of rows r1..r2 and columns c1..c2 (inclusive, in
// order), read straight from the model. `progress`, when given, is called
// with each row number that is a multiple of 16.
QString GridBlockText(const ListGridModel &model, int r1, int c1, int r2, int c2,
                      const std::function<void(int row)> &progress = {});

// Copies the grid's selected block to the clipboard, showing its progress
// meanwhile, and leaves the same block selected with its top-left cell
// current.
void CopyGridSelection(ListGrid *grid, ProgressDisplay &progress);

} // namespace velk
