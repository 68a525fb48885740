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

// Every position onto the plane in one batch; a position the projection
// cannot place gives a point that is not finite.
std::vector<PlanePoint> ProjectAll(const MapProjection &projection,
                                   const std::vector<MapPoint> &points)
{
    const std::size_t n = points.size();
    std::vector<PlanePoint> plane(n);
    std::vector<LatLon> positions(n);
    for (std::size_t i = 0; i < n; ++i)
        positions[i] = points[i].position;
    projection.forward(positions.data(), plane.data(), n);
    return plane;
}

// The placed points in drawing order, as (value, list position) pairs, and
// the count of those that could not be placed.
struct DrawingOrder
{
    std::vector<std::pair<double, std::uint32_t>> order;
    std::size_t withoutPosition = 0;
    std::size_t beyondReach = 0;
    std::size_t textBytes = 0; // UTF-16 code units of the placed points' texts
};

// Ascending value, so that the best are drawn last, on top. NaN and values
// <= 0 count as the lowest. Sorted as (value, list position) pairs: the
// same order a stable sort by value gives, without going back to the list
// for every comparison.
DrawingOrder OrderForDrawing(const std::vector<MapPoint> &points,
                             const std::vector<PlanePoint> &plane)
{
    DrawingOrder drawing;
    const std::size_t n = points.size();
    drawing.order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MapPoint &p = points[i];
        if (std::isfinite(plane[i].x) && std::isfinite(plane[i].y)) {
            drawing.order.emplace_back(std::isnan(p.value) || p.value <= 0 ? 0.0 : p.value,
                                       std::uint32_t(i));
            drawing.textBytes += std::size_t(p.reference.size() + p.name.size()
                                             + p.points.size() + p.distance.size()
                                             + p.bearing.size());
            continue;
        }
        if (std::isfinite(p.position.latitude) && std::isfinite(p.position.longitude)
            && std::fabs(p.position.latitude) <= 90 && std::fabs(p.position.longitude) <= 180)
            ++drawing.beyondReach;
        else
            ++drawing.withoutPosition;
    }
    std::sort(drawing.order.begin(), drawing.order.end());
    return drawing;
}

} // namespace

// ---------------------------------------------------------------------------
// The content
// ---------------------------------------------------------------------------

MapScene::MapScene(const QString &coastFolder) : coastFolder_(coastFolder)
{
    // Nothing to show until setContent: a plane of its own, no shorelines.
    HomeLocation nowhere;
    nowhere.form = HomeForm::LatLon;
    projection_ = std::make_unique<MapProjection>(nowhere);
}

MapScene::~MapScene() = default;

void MapScene::setContent(MapContent content)
{
    coastline_.reset();
    projection_ = std::make_unique<MapProjection>(content.home);
    coastline_ = std::make_unique<Coastline>(*projection_, coastFolder_);
    title_ = content.title;
    miles_ = content.miles;

    const std::vector<PlanePoint> plane = ProjectAll(*projection_, content.points);
    const DrawingOrder drawing = OrderForDrawing(content.points, plane);
    const auto &order = drawing.order;
    withoutPosition_ = drawing.withoutPosition;
    beyondReach_ = drawing.beyondReach;
    const std::size_t textBytes = drawing.textBytes;

    std::vector<double> values;
    values.reserve(order.size());
    for (const auto &o : order)
        values.push_back(content.points[o.second].value);
    scale_ = ValueScale::Fit(values);
    values = std::vector<double>();

    plane_.resize(order.size());
    step_.resize(order.size());
    row_.resize(order.size());
    rowDots_.resize(order.size());
    texts_.clear();
    texts_.reserve(qsizetype(textBytes + textBytes / 8 + 16)); // a little room for non-ASCII
    textStart_.assign(1, 0);
    textStart_.reserve(order.size() * kFieldCount + 1);
    for (std::size_t dot = 0; dot < order.size(); ++dot) {
        MapPoint &p = content.points[order[dot].second];
        plane_[dot] = plane[order[dot].second];
        step_[dot] = std::uint8_t(scale_.step(p.value));
        row_[dot] = p.row;
        rowDots_[dot] = {p.row, std::uint32_t(dot)};
        for (const QString *t : {&p.reference, &p.name, &p.points, &p.distance, &p.bearing}) {
            AppendUtf8(texts_, *t);
            textStart_.push_back(std::uint32_t(texts_.size()));
        }
    }
    std::sort(rowDots_.begin(), rowDots_.end());
    index_.build(plane_);
    selected_.clear();

    home_ = projection_->home();
    homePlaced_ = std::isfinite(home_.x) && std::isfinite(home_.y)
                  && projection_->error().isEmpty();
    hasChosen_ = false;
    chosenReference_ = content.chosenReference;
    if (content.hasChosen) {
        projection_->forward(&content.chosenPosition, &chosen_, 1);
        hasChosen_ = std::isfinite(chosen_.x) && std::isfinite(chosen_.y);
    }
    limitMetres_ = std::isfinite(content.limitKm) && content.limitKm > 0 ? content.limitKm * 1000
                                                                         : 0;
    fitPending_ = true;
    if (!view_.size.isEmpty())
        fitAll();
}

QString MapScene::projectionError() const
{
    return projection_->error();
}

bool MapScene::coastlineAvailable() const
{
    return coastline_ && coastline_->available();
}

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

void MapScene::setSize(const QSize &size)
{
    view_.size = QSizeF(size);
    if (fitPending_ && !size.isEmpty())
        fitAll();
}

void MapScene::setView(const PlanePoint &centre, double metresPerPixel)
{
    view_.centre = centre;
    view_.metresPerPixel = std::clamp(metresPerPixel, kClosest, kFurthest);
}

void MapScene::fitAll()
{
    fitPending_ = view_.size.isEmpty();
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    auto include = [&](double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    };
    if (!plane_.empty()) {
        std::vector<double> xs(plane_.size());
        std::vector<double> ys(plane_.size());
        for (std::size_t i = 0; i < plane_.size(); ++i) {
            xs[i] = plane_[i].x;
            ys[i] = plane_[i].y;
        }
        const std::size_t cut = plane_.size() >= 100 ? plane_.size() / 100 : 0;
        const std::size_t last = plane_.size() - 1 - cut;
        for (std::vector<double> *v : {&xs, &ys}) {
            std::nth_element(v->begin(), v->begin() + long(cut), v->end());
            const double a = (*v)[cut];
            std::nth_element(v->begin(), v->begin() + long(last), v->end());
            const double b = (*v)[last];
            if (v == &xs) {
                left = std::min(left, a);
                right = std::max(right, b);
            } else {
                bottom = std::min(bottom, a);
                top = std::max(top, b);
            }
        }
    }
    if (homePlaced_) {
        include(home_.x, home_.y);
        if (limitMetres_ > 0) {
            include(home_.x - limitMetres_, home_.y - limitMetres_);
            include(home_.x + limitMetres_, home_.y + limitMetres_);
        }
    }
    if (hasChosen_)
        include(chosen_.x, chosen_.y);
    if (left > right) {
        // Nothing to show: a view of 200 km around the plane's origin.
        view_.centre = {0, 0};
        view_.metresPerPixel = std::clamp(200000 / std::max(view_.size.width(), 1.0), kClosest,
                                          kFurthest);
        return;
    }
    // At least 20 km across, and a margin all round.
    const double width = std::max(right - left, 20000.0) * 1.1;
    const double height = std::max(top - bottom, 20000.0) * 1.1;
    view_.centre = {(left + right) / 2, (bottom + top) / 2};
    const double w = std::max(view_.size.width(), 1.0);
    const double h = std::max(view_.size.height(), 1.0);
    view_.metresPerPixel = std::clamp(std::max(width / w, height / h), kClosest, kFurthest);
}

void MapScene::zoomAbout(const QPointF &pixel, double factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const PlanePoint fixed = view_.toPlane(pixel);
    view_.metresPerPixel = std::clamp(view_.metresPerPixel / factor, kClosest, kFurthest);
    view_.centre = {fixed.x - (pixel.x() - view_.size.width() / 2) * view_.metresPerPixel,
                    fixed.y + (pixel.y() - view_.size.height() / 2) * view_.metresPerPixel};
}

void MapScene::panBy(const QPointF &pixels)
{
    view_.centre.x -= pixels.x() * view_.metresPerPixel;
    view_.centre.y += pixels.y() * view_.metresPerPixel;
}

// ---------------------------------------------------------------------------
// Dots
// ---------------------------------------------------------------------------

int MapScene::dotAt(const QPointF &pixel) const
{
    if (plane_.empty())
        return -1;
    // Generous for the smallest dots, so that they can be pointed at.
    const double reach = std::max(dotRadius() + 1, 4.0);
    const PlanePoint centre = view_.toPlane(pixel);
    const double scale = 1 / view_.metresPerPixel;
    const double x0 = view_.size.width() / 2 - view_.centre.x * scale;
    const double y0 = view_.size.height() / 2 + view_.centre.y * scale;
    const int px = int(std::floor(pixel.x()));
    const int py = int(std::floor(pixel.y()));
    int best = -1;
    long long bestDistance = 0;
    index_.forEachWithin(centre, (reach + 1.5) * view_.metresPerPixel, [&](std::size_t dot) {
        // Compared as drawn: the pixel each dot is centred on.
        const long long dx = (long long)std::floor(plane_[dot].x * scale + x0) - px;
        const long long dy = (long long)std::floor(y0 - plane_[dot].y * scale) - py;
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
    return dot >= 0 && std::size_t(dot) < row_.size() ? row_[std::size_t(dot)] : -1;
}

int MapScene::dotOfRow(int row) const
{
    const auto it = std::lower_bound(rowDots_.begin(), rowDots_.end(),
                                     std::pair<int, std::uint32_t>(row, 0));
    return it != rowDots_.end() && it->first == row ? int(it->second) : -1;
}

PlanePoint MapScene::dotPlane(int dot) const
{
    return dot >= 0 && std::size_t(dot) < plane_.size() ? plane_[std::size_t(dot)]
                                                         : PlanePoint{kNaN, kNaN};
}

QRgb MapScene::dotColour(int dot) const
{
    return dot >= 0 && std::size_t(dot) < step_.size() ? ValueScale::colour(step_[std::size_t(dot)])
                                                        : 0;
}

QString MapScene::text(int dot, int field) const
{
    const std::size_t i = std::size_t(dot) * kFieldCount + std::size_t(field);
    return QString::fromUtf8(texts_.constData() + textStart_[i],
                             qsizetype(textStart_[i + 1] - textStart_[i]));
}

QString MapScene::describe(int dot) const
{
    if (dot < 0 || std::size_t(dot) >= plane_.size())
        return {};
    QStringList parts;
    const QString head = (text(dot, kReference) + QLatin1Char(' ') + text(dot, kName)).trimmed();
    if (!head.isEmpty())
        parts << head;
    if (!text(dot, kPoints).isEmpty())
        parts << text(dot, kPoints) + QStringLiteral(" points");
    if (!text(dot, kDistance).isEmpty())
        parts << text(dot, kDistance) + (miles_ ? QStringLiteral(" miles") : QStringLiteral(" km"));
    if (!text(dot, kBearing).isEmpty())
        parts << QStringLiteral("bearing ") + text(dot, kBearing);
    return parts.join(QStringLiteral(", "));
}

QString MapScene::describeRich(int dot) const
{
    if (dot < 0 || std::size_t(dot) >= plane_.size())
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
    line("Distance", text(dot, kDistance), miles_ ? QStringLiteral(" miles") : QStringLiteral(" km"));
    line("Bearing", text(dot, kBearing), QString());
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

void MapScene::setSelectedRows(const std::vector<int> &rows)
{
    selected_.clear();
    for (int row : rows) {
        auto it = std::lower_bound(rowDots_.begin(), rowDots_.end(),
                                   std::pair<int, std::uint32_t>(row, 0));
        for (; it != rowDots_.end() && it->first == row; ++it)
            selected_.push_back(it->second);
    }
    std::sort(selected_.begin(), selected_.end());
    selected_.erase(std::unique(selected_.begin(), selected_.end()), selected_.end());
}

std::vector<int> MapScene::selectedRows() const
{
    std::vector<int> rows;
    rows.reserve(selected_.size());
    for (std::uint32_t dot : selected_)
        rows.push_back(row_[dot]);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace velk
