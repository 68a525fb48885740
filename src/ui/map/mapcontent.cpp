// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/mapcontent.h"

#include <limits>

namespace velk {

std::size_t GridReferencePositions(const std::vector<QString> &references,
                                   std::vector<LatLon> &out)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Every centre starts as NaN, so any entry GridReferenceCentre does not fill stays NaN through
    // the conversion.
    std::vector<GridMetres> centres(references.size(), GridMetres{kNaN, kNaN});
    for (std::size_t i = 0; i < references.size(); ++i)
        GridReferenceCentre(references[i], centres[i]);
    // Preset to NaN so out always matches references in length, even when nothing converts;
    // GridToWgs84 then fills it in one batch and returns the converted count.
    out.assign(references.size(), LatLon{kNaN, kNaN});
    return GridToWgs84(centres.data(), out.data(), centres.size());
}

} // namespace velk
