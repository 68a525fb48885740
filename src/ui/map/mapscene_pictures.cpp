// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of a map scene: the dots as sprites for the screen and as
// circles for a painter, under them the grid squares, the shorelines and
// the distance limit's circle.
#include "ui/map/mapscene.h"

#include "core/geo/geo.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace velk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The picture's colours.
const QRgb kPaper = qRgb(0xf3, 0xf5, 0xf7);
const QColor kShore(0x6e, 0x8c, 0xa8);
const QColor kSquareLine(0xd4, 0xd9, 0xdf);
const QColor kSquareLetters(0xb4, 0xbd, 0xc7);
const QColor kLimit(0x1f, 0x4e, 0x79);
const QColor kRoute(0x00, 0x7a, 0x78);  // a planned round: teal, apart from the dots' scale

// ---------------------------------------------------------------------------
// Sprites: a dot of each size in each colour step, as runs of pixels.
// ---------------------------------------------------------------------------

struct Span
{
    int dy;
    int dx;     // first pixel, from the centre
    int length; // pixels
    int offset; // into the sprite's pixels
};

struct Shape
{
    int radius = 0; // whole pixels from the centre pixel to the furthest
    std::vector<Span> spans;
    int pixelCount = 0;
    // pixels[step * pixelCount + span.offset + i]
    std::vector<std::uint32_t> pixels;
};

QRgb Darker(QRgb c, double f)
{
    return qRgb(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f));
}

// A disc: pixels nearer the centre than `fill` take the step's colour,
// then out to `ring` a darker shade of it, to `white` white and to `black`
// black (0 for none of these).
Shape MakeShape(double fill, double ring, double white, double black)
{
    Shape shape;
    const double outer = std::max({fill, ring, white, black});
    shape.radius = int(std::floor(outer));
    std::vector<char> kinds; // 'F', 'R', 'W', 'K'
    for (int dy = -shape.radius; dy <= shape.radius; ++dy) {
        Span span{dy, 0, 0, shape.pixelCount};
        for (int dx = -shape.radius; dx <= shape.radius; ++dx) {
            const double d = std::sqrt(double(dx * dx + dy * dy));
            char kind = 0;
            if (d <= fill)
                kind = 'F';
            else if (d <= ring)
                kind = 'R';
            else if (d <= white)
                kind = 'W';
            else if (d <= black)
                kind = 'K';
            if (!kind)
                continue;
            if (span.length == 0)
                span.dx = dx;
            ++span.length;
            kinds.push_back(kind);
        }
        if (span.length > 0) {
            shape.spans.push_back(span);
            shape.pixelCount += span.length;
        }
    }
    shape.pixels.resize(std::size_t(shape.pixelCount) * ValueScale::kSteps);
    for (int step = 0; step < ValueScale::kSteps; ++step) {
        const QRgb colour = ValueScale::colour(step);
        for (int i = 0; i < shape.pixelCount; ++i) {
            QRgb p = colour;
            switch (kinds[std::size_t(i)]) {
            case 'R': p = Darker(colour, 0.55); break;
            case 'W': p = qRgb(255, 255, 255); break;
            case 'K': p = qRgb(0, 0, 0); break;
            default: break;
            }
            shape.pixels[std::size_t(step * shape.pixelCount + i)] = p;
        }
    }
    return shape;
}

// Small: a 3 x 3 square of colour; medium and large: 5 and 7 pixels across
// with a darker rim; selected: the large dot inside a white and a black
// ring, 11 pixels across.
const std::array<Shape, 4> &Shapes()
{
    static const std::array<Shape, 4> shapes = {
        MakeShape(1.5, 0, 0, 0), MakeShape(1.5, 2.3, 0, 0), MakeShape(2.3, 3.3, 0, 0),
        MakeShape(2.3, 3.3, 4.3, 5.3)};
    return shapes;
}

void Blit(QImage &image, int cx, int cy, const Shape &shape, int step)
{
    const std::uint32_t *pixels = shape.pixels.data() + std::size_t(step * shape.pixelCount);
    const int w = image.width();
    const int h = image.height();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int r = shape.radius;
    if (cx >= r && cy >= r && cx + r < w && cy + r < h) {
        for (const Span &s : shape.spans) {
            auto *row = reinterpret_cast<std::uint32_t *>(bits + (cy + s.dy) * stride);
            std::memcpy(row + cx + s.dx, pixels + s.offset, std::size_t(s.length) * 4);
        }
        return;
    }
    for (const Span &s : shape.spans) {
        const int y = cy + s.dy;
        if (y < 0 || y >= h)
            continue;
        const int from = std::max(0, cx + s.dx);
        const int to = std::min(w, cx + s.dx + s.length);
        if (from >= to)
            continue;
        auto *row = reinterpret_cast<std::uint32_t *>(bits + y * stride);
        std::memcpy(row + from, pixels + s.offset + (from - cx - s.dx),
                    std::size_t(to - from) * 4);
    }
}

} // namespace

QRgb MapScene::paperColour()
{
    return kPaper;
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

// The dots to draw in `view`, one a pixel (the one with the highest value),
// from the highest value down; `only` limits them to those dots. `size`
// receives the size that suits how crowded the view is.
void MapScene::collect(const MapView &view, const std::vector<std::uint32_t> *only,
                       std::vector<Survivor> &out, Size *size)
{
    out.clear();
    // Dots up to a sprite's radius outside the picture still show in part.
    const int margin = Shapes()[kSelected].radius;
    const int w = int(std::ceil(view.size.width()));
    const int h = int(std::ceil(view.size.height()));
    const int W = w + 2 * margin;
    const int H = h + 2 * margin;
    if (w <= 0 || h <= 0)
        return;
    m_taken.assign(std::size_t(W) * std::size_t(H), 0);
    const double scale = 1 / view.metresPerPixel;
    const double x0 = w / 2.0 - view.centre.x * scale;
    const double y0 = h / 2.0 + view.centre.y * scale;
    auto consider = [&](std::uint32_t dot) {
        const double sx = m_plane[dot].x * scale + x0;
        const double sy = y0 - m_plane[dot].y * scale;
        if (!(sx >= -margin && sx < w + margin && sy >= -margin && sy < h + margin))
            return;
        // Both are at least -margin here: the cast floors once shifted.
        const int ix = int(sx + margin) - margin;
        const int iy = int(sy + margin) - margin;
        std::uint8_t &t = m_taken[std::size_t(iy + margin) * std::size_t(W) + std::size_t(ix + margin)];
        if (t)
            return;
        t = 1;
        out.push_back({ix, iy, dot});
    };
    if (only) {
        for (auto it = only->rbegin(); it != only->rend(); ++it)
            consider(*it);
    } else {
        for (std::size_t dot = m_plane.size(); dot-- > 0;)
            consider(std::uint32_t(dot));
    }
    if (!size)
        return;
    // How crowded: the share of dots that find the sprite-sized cell they
    // fall in already taken. Past about one dot a cell, a smaller size.
    auto crowded = [&](int cell, std::vector<std::uint8_t> &cells, std::size_t percent) {
        const int across = W / cell + 1;
        cells.assign(std::size_t(across) * std::size_t(H / cell + 1), 0);
        std::size_t collisions = 0;
        for (const Survivor &s : out) {
            std::uint8_t &c = cells[std::size_t((s.y + margin) / cell) * std::size_t(across)
                                    + std::size_t((s.x + margin) / cell)];
            collisions += c;
            c = 1;
        }
        return collisions * 100 > out.size() * percent;
    };
    // Medium dots overlap more before they give way: with their rims they
    // still read as dots where small ones would be bare specks.
    if (!crowded(7, m_taken7, 30))
        *size = kLarge;
    else if (!crowded(5, m_taken5, 60))
        *size = kMedium;
    else
        *size = kSmall;
}

void MapScene::render(QImage &image)
{
    const QSize size(int(std::ceil(m_view.size.width())), int(std::ceil(m_view.size.height())));
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return;
    image.fill(kPaper);
    {
        QPainter painter(&image);
        drawUnderlay(painter, m_view, 1, true);
    }
    collect(m_view, nullptr, m_survivors, &m_lastSize);
    const std::array<Shape, 4> &shapes = Shapes();
    const Shape &shape = shapes[m_lastSize];
    for (auto it = m_survivors.rbegin(); it != m_survivors.rend(); ++it)
        Blit(image, it->x, it->y, shape, m_step[it->dot]);
    if (!m_selected.empty()) {
        collect(m_view, &m_selected, m_survivors, nullptr);
        for (auto it = m_survivors.rbegin(); it != m_survivors.rend(); ++it)
            Blit(image, it->x, it->y, shapes[kSelected], m_step[it->dot]);
    }
    QPainter painter(&image);
    drawOverlay(painter, m_view);
}

void MapScene::paint(QPainter &painter, const MapView &view, double deviceScale)
{
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), view.size));
    painter.fillRect(QRectF(QPointF(0, 0), view.size), QColor(kPaper));
    drawUnderlay(painter, view, deviceScale);

    // The dots as circles, the same ones the screen shows.
    Size size = kLarge;
    std::vector<Survivor> dots;
    collect(view, nullptr, dots, &size);
    const double radius[] = {1.5, 2.5, 3.5};
    painter.setRenderHint(QPainter::Antialiasing, true);
    auto circle = [&painter](const Survivor &s, double r) {
        // The centre of the dot's pixel, as on the screen.
        painter.drawEllipse(QPointF(s.x + 0.5, s.y + 0.5), r, r);
    };
    for (auto it = dots.rbegin(); it != dots.rend(); ++it) {
        const QColor fill = QColor::fromRgb(ValueScale::colour(m_step[it->dot]));
        if (size == kSmall)
            painter.setPen(Qt::NoPen);
        else
            painter.setPen(QPen(QColor::fromRgb(Darker(fill.rgb(), 0.55)), 1));
        painter.setBrush(fill);
        circle(*it, radius[size] - (size == kSmall ? 0 : 0.5));
    }
    if (!m_selected.empty()) {
        collect(view, &m_selected, dots, nullptr);
        for (auto it = dots.rbegin(); it != dots.rend(); ++it) {
            const QColor fill = QColor::fromRgb(ValueScale::colour(m_step[it->dot]));
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            circle(*it, 5);
            painter.setPen(QPen(QColor::fromRgb(Darker(fill.rgb(), 0.55)), 1));
            painter.setBrush(fill);
            circle(*it, 3);
        }
    }
    drawOverlay(painter, view);
    painter.restore();
}

void MapScene::drawUnderlay(QPainter &painter, const MapView &view, double deviceScale,
                            bool request)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Under tiles the shorelines show only where a tile is missing.
    const bool shores = !m_tiles || !drawTiles(painter, view, request, false);
    if (request)
        m_tilesMissing = m_tiles && shores;
    if (m_projection->onGrid())
        drawGridSquares(painter, view);
    if (m_coastline && shores) {
        // One pixel of the view wide, on paper as on the screen.
        painter.setPen(QPen(kShore, 1));
        painter.setBrush(Qt::NoBrush);
        m_coastline->draw(painter, view, deviceScale);
    }
    if (m_tiles) {
        drawTiles(painter, view, false, true);
        drawMercatorSquares(painter, view);
    }
    drawLimit(painter, view);
    drawRoute(painter, view);
}

void MapScene::drawRoute(QPainter &painter, const MapView &view)
{
    if (m_route.size() < 2)
        return;
    QPolygonF line;
    for (const PlanePoint &p : m_route)
        line << view.toScreen(p);
    painter.setPen(QPen(kRoute, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

void MapScene::drawGridSquares(QPainter &painter, const MapView &view)
{
    // The lettered squares cover eastings 0 to 700 km and northings 0 to
    // 1300 km.
    constexpr double kSquare = 100000;
    const QRectF rect = view.planeRect();
    const int e0 = std::max(0, int(std::floor(rect.left() / kSquare)));
    const int e1 = std::min(7, int(std::ceil(rect.right() / kSquare)));
    const int n0 = std::max(0, int(std::floor(rect.top() / kSquare)));
    const int n1 = std::min(13, int(std::ceil(rect.bottom() / kSquare)));
    if (e0 > e1 || n0 > n1)
        return;
    painter.setPen(QPen(kSquareLine, 1));
    for (int e = e0; e <= e1; ++e)
        painter.drawLine(view.toScreen({e * kSquare, n0 * kSquare}),
                         view.toScreen({e * kSquare, n1 * kSquare}));
    for (int n = n0; n <= n1; ++n)
        painter.drawLine(view.toScreen({e0 * kSquare, n * kSquare}),
                         view.toScreen({e1 * kSquare, n * kSquare}));
    const double side = kSquare / view.metresPerPixel;
    if (side < 36)
        return; // too small to letter
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(std::clamp(side * 0.16, 10.0, 30.0)));
    painter.setFont(font);
    painter.setPen(kSquareLetters);
    for (int e = e0; e < e1; ++e) {
        for (int n = n0; n < n1; ++n) {
            const QPointF centre = view.toScreen({(e + 0.5) * kSquare, (n + 0.5) * kSquare});
            const QRectF box(centre.x() - side / 2, centre.y() - side / 2, side, side);
            painter.drawText(box, Qt::AlignCenter,
                             GridSquareLetters((e + 0.5) * kSquare, (n + 0.5) * kSquare));
        }
    }
}

void MapScene::drawLimit(QPainter &painter, const MapView &view)
{
    if (!(m_limitMetres > 0) || !m_homePlaced)
        return;
    if (m_projection->webMercator()) {
        drawRing(painter, view);
        return;
    }
    // Nothing to draw when the view lies wholly inside or outside it.
    const QRectF rect = view.planeRect();
    const double nearX = std::clamp(m_home.x, rect.left(), rect.right());
    const double nearY = std::clamp(m_home.y, rect.top(), rect.bottom());
    if (std::hypot(nearX - m_home.x, nearY - m_home.y) > m_limitMetres)
        return;
    const double farX = std::max(std::fabs(rect.left() - m_home.x), std::fabs(rect.right() - m_home.x));
    const double farY = std::max(std::fabs(rect.top() - m_home.y), std::fabs(rect.bottom() - m_home.y));
    if (std::hypot(farX, farY) < m_limitMetres)
        return;
    const double r = m_limitMetres / view.metresPerPixel;
    const QPointF centre = view.toScreen(m_home);
    QPen pen(kLimit, 1.5, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (r < 20000) {
        painter.drawEllipse(centre, r, r);
        return;
    }
    // Very close in, the circle is far larger than the picture: only the
    // arc across the picture, as short chords (the home then lies well
    // outside the picture).
    const QPointF middle(view.size.width() / 2, view.size.height() / 2);
    const double towards = std::atan2(middle.y() - centre.y(), middle.x() - centre.x());
    double from = 0;
    double to = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(view.size.width(), 0),
                                 QPointF(0, view.size.height()),
                                 QPointF(view.size.width(), view.size.height())}) {
        const double a = std::remainder(
            std::atan2(corner.y() - centre.y(), corner.x() - centre.x()) - towards, 2 * kPi);
        from = std::min(from, a);
        to = std::max(to, a);
    }
    constexpr int kChords = 256;
    QPolygonF arc;
    for (int i = 0; i <= kChords; ++i) {
        const double a = towards + from + (to - from) * i / kChords;
        arc << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    painter.drawPolyline(arc);
}

double MapScene::dotRadius() const
{
    return Shapes()[m_lastSize].radius + 0.5;
}

} // namespace velk
