// SPDX-License-Identifier: GPL-3.0-or-later
// A map scene under map tiles: the tiles in view (a missing one stood in
// for by a coarser tile at hand, scaled), their attribution, and the marks
// that bend in Web Mercator: the distance limit's circle and the National
// Grid's 100 km squares, both made once as lines of plane points.
#include "ui/map/mapscene.h"

#include "ui/map/tilefetcher.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace velk {

namespace {

constexpr double kPi = 3.14159265358979323846;
const QColor kLimit(0x1f, 0x4e, 0x79);
// Darker than on plain paper, to show on a busy tile.
const QColor kSquareLine(0x30, 0x40, 0x58, 150);
const QColor kSquareLetters(0x30, 0x40, 0x58, 130);
const QColor kInk(0x20, 0x20, 0x20);

// A coarser tile stands in for a missing one down to this many levels up.
constexpr int kStandInLevels = 5;
// More tiles than this in view means the view is not at a tile level.
constexpr int kMostTiles = 600;

// Points of a line of the grid from `a` to `b` (metres), every 10 km, as
// WGS84 then on the plane.
std::vector<PlanePoint> GridLine(const MapProjection &projection, GridMetres a, GridMetres b)
{
    const int steps = std::max(1, int(std::hypot(b.easting - a.easting,
                                                  b.northing - a.northing) / 10000));
    std::vector<LatLon> positions;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        LatLon p;
        if (GridToWgs84({a.easting + (b.easting - a.easting) * t,
                         a.northing + (b.northing - a.northing) * t}, p))
            positions.push_back(p);
    }
    std::vector<PlanePoint> plane(positions.size());
    projection.forward(positions.data(), plane.data(), plane.size());
    return plane;
}

} // namespace

void MapScene::projectMercatorMarks()
{
    m_ring.clear();
    m_squareLines.clear();
    m_squareLetters.clear();
    if (!m_projection->webMercator())
        return;
    const LatLon home = m_projection->homePosition();
    if (m_limitMetres > 0 && std::isfinite(home.latitude)) {
        // The circle is true in the azimuthal projection about home: its
        // points there, back to WGS84, onto Web Mercator.
        HomeLocation centre;
        centre.form = HomeForm::LatLon;
        centre.position = home;
        const MapProjection azimuthal(centre);
        constexpr int kPoints = 720;
        std::vector<LatLon> positions;
        for (int i = 0; i <= kPoints; ++i) {
            const double a = 2 * kPi * i / kPoints;
            LatLon p;
            if (azimuthal.inverse({m_limitMetres * std::sin(a), m_limitMetres * std::cos(a)}, p))
                positions.push_back(p);
        }
        m_ring.resize(positions.size());
        m_projection->forward(positions.data(), m_ring.data(), m_ring.size());
    }
    if (m_homeLocation.form != HomeForm::GridReference)
        return;
    constexpr double kSquare = 100000;
    for (int e = 0; e <= 7; ++e)
        m_squareLines.push_back(GridLine(*m_projection, {e * kSquare, 0}, {e * kSquare, 13 * kSquare}));
    for (int n = 0; n <= 13; ++n)
        m_squareLines.push_back(GridLine(*m_projection, {0, n * kSquare}, {7 * kSquare, n * kSquare}));
    for (int e = 0; e < 7; ++e) {
        for (int n = 0; n < 13; ++n) {
            const GridMetres middle{(e + 0.5) * kSquare, (n + 0.5) * kSquare};
            const std::vector<PlanePoint> at = GridLine(*m_projection, middle, middle);
            if (!at.empty())
                m_squareLetters.emplace_back(at.front(),
                                             GridSquareLetters(middle.easting, middle.northing));
        }
    }
}

// The tiles of `view`'s level over the view, drawn when `draw`; the missing
// ones asked for when `request`. True when every part of the view has a
// tile (its own or a coarser stand-in).
bool MapScene::drawTiles(QPainter &painter, const MapView &view, bool request, bool draw)
{
    using namespace tiling;
    const int z = LevelFor(view.metresPerPixel);
    const double side = TileMetres(z);
    const int count = 1 << z;
    const QRectF rect = view.planeRect();
    const double half = kWorldMetres / 2;
    const int x0 = int(std::floor((rect.left() + half) / side));
    const int x1 = int(std::floor((rect.right() + half) / side));
    const int y0 = std::max(0, int(std::floor((half - rect.bottom()) / side)));
    const int y1 = std::min(count - 1, int(std::floor((half - rect.top()) / side)));
    if (y0 > y1 || (x1 - x0 + 1) * (y1 - y0 + 1) > kMostTiles)
        return false;
    bool covered = (half - rect.bottom()) >= 0 && (half - rect.top()) <= kWorldMetres;
    std::vector<std::pair<double, TileKey>> wanted;
    const QPointF middle(view.size.width() / 2, view.size.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const TileKey key{z, ((x % count) + count) % count, y};
            const QPointF a = view.toScreen({-half + x * side, half - y * side});
            const QPointF b = view.toScreen({-half + (x + 1) * side, half - (y + 1) * side});
            // Whole pixels, so that neighbours meet without a seam.
            const QRectF target(QPointF(std::round(a.x()), std::round(a.y())),
                                QPointF(std::round(b.x()), std::round(b.y())));
            QImage image = m_tiles->tile(key);
            QRectF source(0, 0, kTilePixels, kTilePixels);
            if (image.isNull()) {
                wanted.emplace_back(std::hypot(target.center().x() - middle.x(),
                                               target.center().y() - middle.y()),
                                    key);
                for (int up = 1; up <= kStandInLevels && up <= z && image.isNull(); ++up) {
                    image = m_tiles->tile({z - up, key.x >> up, key.y >> up});
                    const double part = double(kTilePixels) / (1 << up);
                    source = QRectF((key.x & ((1 << up) - 1)) * part,
                                    (key.y & ((1 << up) - 1)) * part, part, part);
                }
            }
            if (image.isNull()) {
                covered = false;
                continue;
            }
            if (draw)
                painter.drawImage(target, image, source);
        }
    }
    painter.restore();
    if (request) {
        std::sort(wanted.begin(), wanted.end(),
                  [](const auto &l, const auto &r) { return l.first < r.first; });
        std::vector<TileKey> keys;
        keys.reserve(wanted.size());
        for (const auto &w : wanted)
            keys.push_back(w.second);
        m_tiles->want(keys);
    }
    return covered;
}

// The layer's attribution in the bottom right corner, on a pale card,
// wrapped to at most 60% of the width.
void MapScene::drawAttribution(QPainter &painter, const MapView &view)
{
    if (!m_tiles || m_tiles->layer().attribution.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString &text = m_tiles->layer().attribution;
    const double most = std::max(120.0, view.size.width() * 0.6);
    const QRectF box = metrics.boundingRect(QRectF(0, 0, most, 1000),
                                            Qt::TextWordWrap | Qt::AlignRight, text);
    const QRectF at(view.size.width() - box.width() - 8, view.size.height() - box.height() - 5,
                    box.width() + 1, box.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 210));
    painter.drawRect(at.adjusted(-4, -2, 8, 5));
    painter.setPen(kInk);
    painter.drawText(at, Qt::TextWordWrap | Qt::AlignRight, text);
}

void MapScene::drawMercatorSquares(QPainter &painter, const MapView &view)
{
    if (m_squareLines.empty())
        return;
    QPolygonF line;
    painter.setPen(QPen(kSquareLine, 1));
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<PlanePoint> &points : m_squareLines) {
        line.clear();
        for (const PlanePoint &p : points)
            line << view.toScreen(p);
        painter.drawPolyline(line);
    }
    // A square's side on the screen, from two neighbouring middles.
    const double side = m_squareLetters.size() > 1
                            ? std::hypot(m_squareLetters[1].first.x - m_squareLetters[0].first.x,
                                         m_squareLetters[1].first.y - m_squareLetters[0].first.y)
                                  / view.metresPerPixel
                            : 0;
    if (side < 36)
        return;
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(std::clamp(side * 0.16, 10.0, 30.0)));
    painter.setFont(font);
    painter.setPen(kSquareLetters);
    const QRectF shown = QRectF(QPointF(0, 0), view.size).adjusted(-side, -side, side, side);
    for (const auto &[middle, letters] : m_squareLetters) {
        const QPointF c = view.toScreen(middle);
        if (shown.contains(c))
            painter.drawText(QRectF(c.x() - side / 2, c.y() - side / 2, side, side),
                             Qt::AlignCenter, letters);
    }
}

// The limit's circle in Web Mercator: only its stretches near the view,
// so that a circle far larger than the view costs no more than a small one.
void MapScene::drawRing(QPainter &painter, const MapView &view)
{
    if (m_ring.size() < 2)
        return;
    painter.setPen(QPen(kLimit, 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const QRectF near = QRectF(QPointF(0, 0), view.size).adjusted(-20, -20, 20, 20);
    QPolygonF run;
    QPointF previous = view.toScreen(m_ring.front());
    for (std::size_t i = 1; i < m_ring.size(); ++i) {
        const QPointF p = view.toScreen(m_ring[i]);
        if (QRectF(previous, p).normalized().adjusted(-1, -1, 1, 1).intersects(near)) {
            if (run.isEmpty())
                run << previous;
            run << p;
        } else if (!run.isEmpty()) {
            painter.drawPolyline(run);
            run.clear();
        }
        previous = p;
    }
    if (!run.isEmpty())
        painter.drawPolyline(run);
}

} // namespace velk
