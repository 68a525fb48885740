// SPDX-License-Identifier: GPL-3.0-or-later
// Where the plane meets the screen: which plane point sits at the centre of
// the picture and how many metres of the plane one pixel spans.
#pragma once

#include "ui/map/projection.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velk {

struct MapView
{
    PlanePoint centre;           // plane metres at the picture's centre
    double metresPerPixel = 1000; // > 0
    QSizeF size;                 // the picture, pixels

    QPointF toScreen(const PlanePoint &p) const
    {
        return {(p.x - centre.x) / metresPerPixel + size.width() / 2,
                size.height() / 2 - (p.y - centre.y) / metresPerPixel};
    }
    PlanePoint toPlane(const QPointF &s) const
    {
        return {centre.x + (s.x() - size.width() / 2) * metresPerPixel,
                centre.y - (s.y() - size.height() / 2) * metresPerPixel};
    }
    // The plane rectangle in view, x to the east and y to the north (so
    // top() is the southern edge).
    QRectF planeRect() const
    {
        const double w = size.width() * metresPerPixel;
        const double h = size.height() * metresPerPixel;
        return {centre.x - w / 2, centre.y - h / 2, w, h};
    }
};

} // namespace velk
