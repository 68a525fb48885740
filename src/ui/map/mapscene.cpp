// SPDX-License-Identifier: GPL-3.0-or-later
// The map scene's content (the list projected and ordered for drawing), its
// view, and its dots for hit-testing and tool tips. The pictures are drawn in
// mapscene_pictures.cpp and mapscene_marks.cpp.
#include "ui/map/mapscene.h"

#include "core/geo/geo.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velk {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The five texts of a dot, in this order.
enum Field { kReference, kName, kPoints, kDistance, kBearing, kFieldCount };

// Appends a text as UTF-8; ASCII (most of a summit list) without making a
// copy of it first.
void AppendUtf8(QByteArray &out, const QString &text)
{
    const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && u[i] < 0x80)
        ++i;
    if (i == n) {
        const qsizetype start = out.size();
        out.resize(start + n);
        char *dst = out.data() + start;
        for (qsizetype k = 0; k < n; ++k)
            dst[k] = char(u[k]);
        return;
    }
    out.append(text.toUtf8());
}

// A round's line on the plane: the points the projection can place, in order.
std::vector<PlanePoint> ProjectRoute(const MapProjection &projection,
                                     const std::vector<LatLon> &route)
{
    std::vector<PlanePoint> plane(route.size());
    projection.forward(route.data(), plane.data(), plane.size());
    plane.erase(std::remove_if(plane.begin(), plane.end(),
                               [](const PlanePoint &p) {
                                   return !std::isfinite(p.x) || !std::isfinite(p.y);
                               }),
                plane.end());
    return plane;
}

bool ValidPosition(const LatLon &p)
{
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::fabs(p.latitude) <= 90
           && std::fabs(p.longitude) <= 180;
}

struct DrawingOrder
{
    std::vector<std::pair<double, std::uint32_t>> order;
    std::size_t withoutPosition = 0;
    std::size_t textBytes = 0; // UTF-16 code units of the points' texts
};

// The points with a valid position in drawing order, as (value, list
// position) pairs: ascending value, so that the best are drawn last, on
// top. NaN and values <= 0 count as the lowest. Sorted as pairs: the same
// order a stable sort by value gives, without going back to the list for
// every comparison.
DrawingOrder OrderForDrawing(const std::vector<MapPoint> &points)
{
    DrawingOrder drawing;
    const std::size_t n = points.size();
    drawing.order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MapPoint &p = points[i];
        if (!ValidPosition(p.position)) {
            ++drawing.withoutPosition;
            continue;
        }
        drawing.order.emplace_back(std::isnan(p.value) || p.value <= 0 ? 0.0 : p.value,
                                   std::uint32_t(i));
        drawing.textBytes += std::size_t(p.reference.size() + p.name.size() + p.points.size()
                                         + p.distance.size() + p.bearing.size());
    }
    std::sort(drawing.order.begin(), drawing.order.end());
    return drawing;
}

// The bounds of the placed points from the 1st to the 99th percentile each
// way (all of them when fewer than 100), so that a few far-flung summits do
// not shrink the rest: x from left() to right(), y from top() to bottom().
QRectF MostOf(const std::vector<PlanePoint> &plane, std::size_t placed)
{
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(placed);
    ys.reserve(placed);
    for (const PlanePoint &p : plane) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
    }
    const std::size_t cut = xs.size() >= 100 ? xs.size() / 100 : 0;
    const std::size_t last = xs.size() - 1 - cut;
    double low[2];
    double high[2];
    int axis = 0;
    for (std::vector<double> *v : {&xs, &ys}) {
        std::nth_element(v->begin(), v->begin() + long(cut), v->end());
        low[axis] = (*v)[cut];
        std::nth_element(v->begin(), v->begin() + long(last), v->end());
        high[axis] = (*v)[last];
        ++axis;
    }
    return QRectF(QPointF(low[0], low[1]), QPointF(high[0], high[1]));
}

} // namespace

// ---------------------------------------------------------------------------
// The content
// ---------------------------------------------------------------------------

MapScene::MapScene(const QString &coastFolder) : m_coastFolder(coastFolder)
{
    // Nothing to show until setContent: a plane of its own, no shorelines.
    HomeLocation nowhere;
    nowhere.form = HomeForm::LatLon;
    m_projection = std::make_unique<MapProjection>(nowhere);
}

MapScene::~MapScene() = default;

void MapScene::setContent(MapContent content)
{
    m_homeLocation = content.home;
    m_title = content.title;
    m_miles = content.miles;

    const DrawingOrder drawing = OrderForDrawing(content.points);
    const auto &order = drawing.order;
    m_withoutPosition = drawing.withoutPosition;
    const std::size_t textBytes = drawing.textBytes;

    m_position.resize(order.size());
    m_gridPoint.clear();
    m_value.resize(order.size());
    m_row.resize(order.size());
    m_rowDots.resize(order.size());
    m_texts.clear();
    m_texts.reserve(qsizetype(textBytes + textBytes / 8 + 16)); // a little room for non-ASCII
    m_textStart.assign(1, 0);
    m_textStart.reserve(order.size() * kFieldCount + 1);
    for (std::size_t dot = 0; dot < order.size(); ++dot) {
        const MapPoint &p = content.points[order[dot].second];
        m_position[dot] = p.position;
        if (p.onGrid) {
            if (m_gridPoint.empty())
                m_gridPoint.assign(order.size(), PlanePoint{kNaN, kNaN});
            m_gridPoint[dot] = {p.grid.easting, p.grid.northing};
        }
        m_value[dot] = p.value;
        m_row[dot] = p.row;
        m_rowDots[dot] = {p.row, std::uint32_t(dot)};
        for (const QString *t : {&p.reference, &p.name, &p.points, &p.distance, &p.bearing}) {
            AppendUtf8(m_texts, *t);
            m_textStart.push_back(std::uint32_t(m_texts.size()));
        }
    }
    std::sort(m_rowDots.begin(), m_rowDots.end());
    m_selected.clear();

    m_chosenReference = content.chosenReference;
    m_chosenKnown = content.hasChosen;
    m_chosenPosition = content.chosenPosition;
    m_limitMetres = std::isfinite(content.limitKm) && content.limitKm > 0 ? content.limitKm * 1000
                                                                         : 0;
    m_routePositions = std::move(content.route);
    project();
    m_fitPending = true;
    if (!m_view.size.isEmpty())
        fitAll();
}

// Everything onto the plane of the projection the home and the tiles ask
// for: the dots (and their colours, from the values of those placed), the
// home, the chosen summit, the round and the marks of the plane.
void MapScene::project()
{
    m_coastline.reset();
    m_projection = std::make_unique<MapProjection>(
        m_homeLocation, m_tiles ? MapPlane::WebMercator : MapPlane::OfHome);
    m_coastline = std::make_unique<Coastline>(*m_projection, m_coastFolder);

    const std::size_t n = m_position.size();
    m_placed = placeDots();
    m_beyondReach = n - m_placed;
    std::vector<double> values;
    values.reserve(m_placed);
    for (std::size_t dot = 0; dot < n; ++dot)
        if (std::isfinite(m_plane[dot].x))
            values.push_back(m_value[dot]);
    m_scale = ValueScale::Fit(values);
    m_step.resize(n);
    for (std::size_t dot = 0; dot < n; ++dot)
        m_step[dot] = std::uint8_t(m_scale.step(m_value[dot]));
    m_index.build(m_plane);

    m_home = m_projection->home();
    m_homePlaced = std::isfinite(m_home.x) && std::isfinite(m_home.y)
                  && m_projection->error().isEmpty();
    m_hasChosen = false;
    if (m_chosenKnown) {
        m_projection->forward(&m_chosenPosition, &m_chosen, 1);
        m_hasChosen = std::isfinite(m_chosen.x) && std::isfinite(m_chosen.y);
    }
    m_route = ProjectRoute(*m_projection, m_routePositions);
    projectMercatorMarks();
}

// The dots onto the plane; returns how many could be placed. On the grid a
// dot the list measured there needs no conversion.
std::size_t MapScene::placeDots()
{
    const std::size_t n = m_position.size();
    m_plane.resize(n);
    if (m_gridPoint.empty() || !m_projection->onGrid() || !m_projection->error().isEmpty())
        return m_projection->forward(m_position.data(), m_plane.data(), n);
    std::vector<std::uint32_t> others;
    std::vector<LatLon> positions;
    for (std::size_t dot = 0; dot < n; ++dot) {
        m_plane[dot] = m_gridPoint[dot];
        if (!std::isfinite(m_gridPoint[dot].x)) {
            others.push_back(std::uint32_t(dot));
            positions.push_back(m_position[dot]);
        }
    }
    std::vector<PlanePoint> plane(others.size());
    const std::size_t converted = m_projection->forward(positions.data(), plane.data(), plane.size());
    for (std::size_t k = 0; k < others.size(); ++k)
        m_plane[others[k]] = plane[k];
    return n - others.size() + converted;
}

void MapScene::setTiles(TileFetcher *tiles)
{
    const bool planeChanges = (tiles != nullptr) != (m_tiles != nullptr);
    m_tiles = tiles;
    if (!planeChanges)
        return;
    // The middle of the view and its scale on the ground, to keep.
    LatLon middle;
    const bool kept = !m_fitPending && m_projection->inverse(m_view.centre, middle);
    const double ground = m_view.metresPerPixel * m_projection->groundScale(m_view.centre);
    const std::vector<int> selected = selectedRows();
    project();
    setSelectedRows(selected);
    PlanePoint centre;
    if (kept && m_projection->forward(&middle, &centre, 1) == 1) {
        setView(centre, ground / m_projection->groundScale(centre));
        return;
    }
    m_fitPending = true;
    if (!m_view.size.isEmpty())
        fitAll();
}

QString MapScene::projectionError() const
{
    return m_projection->error();
}

bool MapScene::coastlineAvailable() const
{
    return m_coastline && m_coastline->available();
}

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

void MapScene::setSize(const QSize &size)
{
    m_view.size = QSizeF(size);
    if (m_fitPending && !size.isEmpty())
        fitAll();
}

void MapScene::setView(const PlanePoint &centre, double metresPerPixel)
{
    m_view.centre = centre;
    m_view.metresPerPixel = std::clamp(metresPerPixel, closest(), kFurthest);
}

void MapScene::fitAll()
{
    m_fitPending = m_view.size.isEmpty();
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    auto include = [&](double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    };
    if (m_placed > 0) {
        const QRectF most = MostOf(m_plane, m_placed);
        include(most.left(), most.top());
        include(most.right(), most.bottom());
    }
    for (const PlanePoint &p : m_ring)
        include(p.x, p.y);
    if (m_homePlaced) {
        include(m_home.x, m_home.y);
        if (m_limitMetres > 0 && m_ring.empty()) {
            include(m_home.x - m_limitMetres, m_home.y - m_limitMetres);
            include(m_home.x + m_limitMetres, m_home.y + m_limitMetres);
        }
    }
    if (m_hasChosen)
        include(m_chosen.x, m_chosen.y);
    for (const PlanePoint &p : m_route)
        include(p.x, p.y);
    if (left > right) {
        // Nothing to show: a view of 200 km around the plane's origin.
        m_view.centre = {0, 0};
        m_view.metresPerPixel = std::clamp(200000 / std::max(m_view.size.width(), 1.0), closest(),
                                          kFurthest);
        return;
    }
    // At least 20 km across, and a margin all round.
    const double width = std::max(right - left, 20000.0) * 1.1;
    const double height = std::max(top - bottom, 20000.0) * 1.1;
    m_view.centre = {(left + right) / 2, (bottom + top) / 2};
    const double w = std::max(m_view.size.width(), 1.0);
    const double h = std::max(m_view.size.height(), 1.0);
    m_view.metresPerPixel = std::clamp(std::max(width / w, height / h), closest(), kFurthest);
}

void MapScene::zoomAbout(const QPointF &pixel, double factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const PlanePoint fixed = m_view.toPlane(pixel);
    m_view.metresPerPixel = std::clamp(m_view.metresPerPixel / factor, closest(), kFurthest);
    m_view.centre = {fixed.x - (pixel.x() - m_view.size.width() / 2) * m_view.metresPerPixel,
                    fixed.y + (pixel.y() - m_view.size.height() / 2) * m_view.metresPerPixel};
}

double MapScene::closest() const
{
    return m_tiles ? tiling::LevelMetresPerPixel(tiling::kMaxLevel) : kClosest;
}

void MapScene::zoomSteps(const QPointF &pixel, int steps, double factor)
{
    if (!m_tiles) {
        zoomAbout(pixel, std::pow(factor, steps));
        return;
    }
    // From the level in view (which may lie between two) to the next
    // whole level each way.
    const double level = std::log2(tiling::LevelMetresPerPixel(0) / m_view.metresPerPixel);
    const double from = steps > 0 ? std::floor(level + 1e-6) : std::ceil(level - 1e-6);
    const double to = std::clamp(from + steps, 0.0, double(tiling::kMaxLevel));
    zoomAbout(pixel, m_view.metresPerPixel / tiling::LevelMetresPerPixel(int(to)));
}

void MapScene::panBy(const QPointF &pixels)
{
    m_view.centre.x -= pixels.x() * m_view.metresPerPixel;
    m_view.centre.y += pixels.y() * m_view.metresPerPixel;
}

// ---------------------------------------------------------------------------
// Dots
// ---------------------------------------------------------------------------

int MapScene::dotAt(const QPointF &pixel) const
{
    if (m_placed == 0)
        return -1;
    // Generous for the smallest dots, so that they can be pointed at.
    const double reach = std::max(dotRadius() + 1, 4.0);
    const PlanePoint centre = m_view.toPlane(pixel);
    const double scale = 1 / m_view.metresPerPixel;
    const double x0 = m_view.size.width() / 2 - m_view.centre.x * scale;
    const double y0 = m_view.size.height() / 2 + m_view.centre.y * scale;
    const int px = int(std::floor(pixel.x()));
    const int py = int(std::floor(pixel.y()));
    int best = -1;
    long long bestDistance = 0;
    m_index.forEachWithin(centre, (reach + 1.5) * m_view.metresPerPixel, [&](std::size_t dot) {
        // Compared as drawn: the pixel each dot is centred on.
        const long long dx = (long long)std::floor(m_plane[dot].x * scale + x0) - px;
        const long long dy = (long long)std::floor(y0 - m_plane[dot].y * scale) - py;
        const long long d = dx * dx + dy * dy;
        if (double(d) > reach * reach)
            return;
        if (best < 0 || d < bestDistance || (d == bestDistance && int(dot) > best)) {
            best = int(dot);
            bestDistance = d;
        }
    });
    return best;
}

int MapScene::rowOf(int dot) const
{
    return dot >= 0 && std::size_t(dot) < m_row.size() ? m_row[std::size_t(dot)] : -1;
}

int MapScene::dotOfRow(int row) const
{
    const auto it = std::lower_bound(m_rowDots.begin(), m_rowDots.end(),
                                     std::pair<int, std::uint32_t>(row, 0));
    if (it == m_rowDots.end() || it->first != row || !std::isfinite(m_plane[it->second].x))
        return -1;
    return int(it->second);
}

PlanePoint MapScene::dotPlane(int dot) const
{
    return dot >= 0 && std::size_t(dot) < m_plane.size() ? m_plane[std::size_t(dot)]
                                                         : PlanePoint{kNaN, kNaN};
}

QRgb MapScene::dotColour(int dot) const
{
    return dot >= 0 && std::size_t(dot) < m_step.size() ? ValueScale::colour(m_step[std::size_t(dot)])
                                                        : 0;
}

QString MapScene::text(int dot, int field) const
{
    const std::size_t i = std::size_t(dot) * kFieldCount + std::size_t(field);
    return QString::fromUtf8(m_texts.constData() + m_textStart[i],
                             qsizetype(m_textStart[i + 1] - m_textStart[i]));
}

QString MapScene::describe(int dot) const
{
    if (dot < 0 || std::size_t(dot) >= m_plane.size())
        return {};
    QStringList parts;
    const QString head = (text(dot, kReference) + QLatin1Char(' ') + text(dot, kName)).trimmed();
    if (!head.isEmpty())
        parts << head;
    if (!text(dot, kPoints).isEmpty())
        parts << text(dot, kPoints) + QStringLiteral(" points");
    if (!text(dot, kDistance).isEmpty())
        parts << text(dot, kDistance) + (m_miles ? QStringLiteral(" miles") : QStringLiteral(" km"));
    if (!text(dot, kBearing).isEmpty())
        parts << QStringLiteral("bearing ") + text(dot, kBearing);
    return parts.join(QStringLiteral(", "));
}

QString MapScene::describeRich(int dot) const
{
    if (dot < 0 || std::size_t(dot) >= m_plane.size())
        return {};
    QStringList lines;
    const QString reference = text(dot, kReference).toHtmlEscaped();
    const QString name = text(dot, kName).toHtmlEscaped();
    lines << QStringLiteral("<b>%1</b> %2").arg(reference, name);
    auto line = [&lines](const char *label, const QString &value, const QString &unit) {
        if (!value.isEmpty())
            lines << QStringLiteral("%1: %2%3").arg(QLatin1String(label), value.toHtmlEscaped(), unit);
    };
    line("Points", text(dot, kPoints), QString());
    line("Distance", text(dot, kDistance), m_miles ? QStringLiteral(" miles") : QStringLiteral(" km"));
    line("Bearing", text(dot, kBearing), QString());
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

void MapScene::setSelectedRows(const std::vector<int> &rows)
{
    m_selected.clear();
    for (int row : rows) {
        auto it = std::lower_bound(m_rowDots.begin(), m_rowDots.end(),
                                   std::pair<int, std::uint32_t>(row, 0));
        for (; it != m_rowDots.end() && it->first == row; ++it)
            m_selected.push_back(it->second);
    }
    std::sort(m_selected.begin(), m_selected.end());
    m_selected.erase(std::unique(m_selected.begin(), m_selected.end()), m_selected.end());
}

std::vector<int> MapScene::selectedRows() const
{
    std::vector<int> rows;
    rows.reserve(m_selected.size());
    for (std::uint32_t dot : m_selected)
        rows.push_back(m_row[dot]);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace velk
