// SPDX-License-Identifier: GPL-3.0-or-later
// View > Map Tiles > Other Tile Address...: a tile server of the user's
// own, as a URL template with {z}, {x} and {y}, and the attribution its
// terms ask for.
#pragma once

#include "ui/map/tilelayer.h"

class QWidget;

namespace velk {

// Asks for the address and attribution, starting from `layer`'s. True, with
// `layer` the user's own, when the user accepts an address that can give
// tile addresses; false when cancelled.
bool AskTileLayer(QWidget *parent, TileLayer &layer);

} // namespace velk
