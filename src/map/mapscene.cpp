/*
 * Draws a map of a list's summits as coloured dots over grid squares, shoreline and a reach
 * circle, with home, a chosen summit, a scale bar and a legend on top. setContent projects every
 * position onto the plane in one batch and orders the placed dots by ascending value, so that a
 * dot's number is its drawing position. It also packs each dot's five texts as UTF-8 into one
 * buffer and builds the spatial index and the row lookup. collect thins the dots to one a pixel,
 * highest value first, and picks a dot size. render blits precomputed sprites into an RGB32 image,
 * while paint draws the same dots as circles on any painter. The view state view_ is set by
 * setSize, setView, fitAll, zoomAbout and panBy, and render and dotAt both read it, so hit tests
 * match the last picture.
 */
#include "map/mapscene.h"

#include "geo/geo.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace velk {

namespace {

// What dotPlane returns for a dot number out of range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// The picture's colours.
const QRgb kPaper = qRgb(0xf3, 0xf5, 0xf7);
const QColor kShore(0x6e, 0x8c, 0xa8);
const QColor kSquareLine(0xd4, 0xd9, 0xdf);
const QColor kSquareLetters(0xb4, 0xbd, 0xc7);
const QColor kLimit(0x1f, 0x4e, 0x79);
const QColor kInk(0x20, 0x20, 0x20);

// The five texts of a dot, in this order.
enum Field { kReference, kName, kPoints, kDistance, kBearing, kFieldCount };

// ---------------------------------------------------------------------------
// Sprites: a dot of each size in each colour step, as runs of pixels.
// ---------------------------------------------------------------------------

struct Span
{
    // Row offset of the run from the centre pixel.
    int dy;
    int dx;     // first pixel, from the centre
    int length; // pixels
    int offset; // into the sprite's pixels
};

// Each colour step holds its own full copy of the pixels, in span order, so Blit picks a step by
// starting at step * pixelCount and copies each span from its offset.
struct Shape
{
    int radius = 0; // whole pixels from the centre pixel to the furthest
    std::vector<Span> spans;
    int pixelCount = 0;
    // pixels[step * pixelCount + span.offset + i]
    std::vector<std::uint32_t> pixels;
};

// Scales each channel by f (0.55 for rims, giving a darker shade); qRgb makes the result opaque.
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
        // A row's run starts where the previous rows' pixels end, so spans pack one after another
        // in pixels.
        Span span{dy, 0, 0, shape.pixelCount};
        // The bands are nested circles, so a row's marked pixels are contiguous: dx is set at the
        // first one and the rest only lengthen the run.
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
            // kinds keeps one entry per pixel in the same order as the spans, so index i below
            // matches pixel i of every step.
            kinds.push_back(kind);
        }
        if (span.length > 0) {
            shape.spans.push_back(span);
            shape.pixelCount += span.length;
        }
    }
    // Example, medium (fill 1.5, ring 2.3): radius 2, rows of 3, 5, 5, 5 and 3 pixels, 21 in all;
    // the pixel at distance 2 and the ones at about 2.24 fall in the ring, and the corners at
    // about 2.83 are left out.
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
    // Built once on first use; the selected shape's radius (5) is also the margin collect allows
    // around the picture.
    static const std::array<Shape, 4> shapes = {
        MakeShape(1.5, 0, 0, 0), MakeShape(1.5, 2.3, 0, 0), MakeShape(2.3, 3.3, 0, 0),
        MakeShape(2.3, 3.3, 4.3, 5.3)};
    return shapes;
}

void Blit(QImage &image, int cx, int cy, const Shape &shape, int step)
{
    // Start of this colour step's copy of the sprite.
    const std::uint32_t *pixels = shape.pixels.data() + std::size_t(step * shape.pixelCount);
    const int w = image.width();
    const int h = image.height();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int r = shape.radius;
    // Fast path when the whole sprite lies inside the image: one memcpy per span. Copying 4 bytes
    // a pixel needs a 32-bit format, which render guarantees.
    if (cx >= r && cy >= r && cx + r < w && cy + r < h) {
        for (const Span &s : shape.spans) {
            auto *row = reinterpret_cast<std::uint32_t *>(bits + (cy + s.dy) * stride);
            std::memcpy(row + cx + s.dx, pixels + s.offset, std::size_t(s.length) * 4);
        }
        return;
    }
    // Clipped path: spans on rows outside the image are skipped, and the others are cut to columns
    // 0..w.
    for (const Span &s : shape.spans) {
        const int y = cy + s.dy;
        if (y < 0 || y >= h)
            continue;
        const int from = std::max(0, cx + s.dx);
        const int to = std::min(w, cx + s.dx + s.length);
        if (from >= to)
            continue;
        auto *row = reinterpret_cast<std::uint32_t *>(bits + y * stride);
        // The source skips the pixels cut off on the left. Example: cx 1 with a span at dx -3
        // gives from 0, so the copy starts two pixels into the span.
        std::memcpy(row + from, pixels + s.offset + (from - cx - s.dx),
                    std::size_t(to - from) * 4);
    }
}

// A round length for a scale bar: 1, 2 or 5 times a power of ten, at most
// `most`.
double RoundLength(double most)
{
    // Example: most 3.7 gives power 1; 5 is too long and 2 fits, so 2. most 0.42 gives power 0.1
    // and then 0.2.
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * power <= most)
            return m * power;
    // Reached only if rounding leaves even 1 * power just above most.
    return power;
}

QString NumberText(double value)
{
    // Up to three significant digits, no exponent for the values a list
    // has ("0.00123", "12.5", "1500"), with the locale's decimal separator
    // as the lists have it.
    if (value >= 1000)
        return QString::number(value, 'f', 0);
    // Decimals from the magnitude: 12.5 (floor of log10 is 1) gets 1 and 0.00123 (floor -3) gets
    // 5. The clamp keeps 0 to 8.
    const int decimals = std::clamp(2 - int(std::floor(std::log10(value))), 0, 8);
    QString text = QString::number(value, 'f', decimals);
    // Zeros are chopped only after a point, so "150" keeps its zero while "2.50" becomes "2.5".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // QString::number always writes '.', so the locale's separator is put in afterwards.
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Text with a pale halo, readable over lines and dots.
void HaloText(QPainter &painter, const QPointF &at, const QString &text, const QColor &colour)
{
    // The path is drawn twice: first as a wide translucent white stroke, then filled with the
    // colour, so the letters cover the inner half of the stroke and leave a halo around them.
    QPainterPath path;
    path.addText(at, painter.font(), text);
    // save and restore leave the caller's pen and brush as they were.
    painter.save();
    painter.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.restore();
}

// Appends a text as UTF-8; ASCII (most of a summit list) without making a
// copy of it first.
void AppendUtf8(QByteArray &out, const QString &text)
{
    // Finds the first non-ASCII UTF-16 unit; an empty text passes straight to the ASCII branch and
    // appends nothing.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && u[i] < 0x80)
        ++i;
    // All ASCII: each UTF-16 unit narrows to the same byte, written straight into the grown
    // buffer.
    if (i == n) {
        const qsizetype start = out.size();
        out.resize(start + n);
        char *dst = out.data() + start;
        for (qsizetype k = 0; k < n; ++k)
            dst[k] = char(u[k]);
        return;
    }
    // Any other text goes through a full UTF-8 conversion.
    out.append(text.toUtf8());
}

} // namespace

// ---------------------------------------------------------------------------
// The content
// ---------------------------------------------------------------------------

MapScene::MapScene(const QString &coastFolder) : coastFolder_(coastFolder)
{
    // Nothing to show until setContent: a plane of its own, no shorelines.
    HomeLocation nowhere;
    // A latitude/longitude home gives a projection before any content, so projection_ is never
    // null and projectionError can be called at once. coastline_ stays null until setContent, so
    // no shore is drawn.
    nowhere.form = HomeForm::LatLon;
    projection_ = std::make_unique<MapProjection>(nowhere);
}

MapScene::~MapScene() = default;

QRgb MapScene::paperColour()
{
    return kPaper;
}

void MapScene::setContent(MapContent content)
{
    // The old coastline goes before the projection it was built over is replaced; the new one is
    // built over the new projection.
    coastline_.reset();
    projection_ = std::make_unique<MapProjection>(content.home);
    coastline_ = std::make_unique<Coastline>(*projection_, coastFolder_);
    title_ = content.title;
    miles_ = content.miles;

    // Every position onto the plane in one batch.
    const std::size_t n = content.points.size();
    std::vector<PlanePoint> plane(n);
    {
        std::vector<LatLon> positions(n);
        for (std::size_t i = 0; i < n; ++i)
            positions[i] = content.points[i].position;
        // One forward call for all positions; a position the projection cannot place comes back
        // with a non-finite x or y.
        projection_->forward(positions.data(), plane.data(), n);
    }

    // The placed ones in drawing order: ascending value, so that the best
    // are drawn last, on top. NaN and values <= 0 count as the lowest.
    // Sorted as (value, list position) pairs: the same order a stable sort
    // by value gives, without going back to the list for every comparison.
    std::vector<std::pair<double, std::uint32_t>> order;
    order.reserve(n);
    withoutPosition_ = 0;
    beyondReach_ = 0;
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MapPoint &p = content.points[i];
        // Only placed dots are kept. The unplaced ones are counted as beyond reach when their
        // latitude and longitude are valid, and as without position otherwise.
        if (std::isfinite(plane[i].x) && std::isfinite(plane[i].y)) {
            // The sort key puts NaN and values <= 0 at 0. Equal keys fall back to the list
            // position, so the order is stable.
            order.emplace_back(std::isnan(p.value) || p.value <= 0 ? 0.0 : p.value,
                               std::uint32_t(i));
            // Sum of the UTF-16 lengths, only an estimate for reserving texts_.
            textBytes += std::size_t(p.reference.size() + p.name.size() + p.points.size()
                                     + p.distance.size() + p.bearing.size());
            continue;
        }
        if (std::isfinite(p.position.latitude) && std::isfinite(p.position.longitude)
            && std::fabs(p.position.latitude) <= 90 && std::fabs(p.position.longitude) <= 180)
            ++beyondReach_;
        else
            ++withoutPosition_;
    }
    std::sort(order.begin(), order.end());

    // The scale is fitted to the raw values in drawing order, NaN included, not to the sort keys.
    std::vector<double> values;
    values.reserve(order.size());
    for (const auto &o : order)
        values.push_back(content.points[o.second].value);
    scale_ = ValueScale::Fit(values);
    // Swapped with an empty vector to free its memory, not just clear it.
    values = std::vector<double>();

    // plane_, step_, row_ and rowDots_ are all indexed by dot number, the position in drawing
    // order.
    plane_.resize(order.size());
    step_.resize(order.size());
    row_.resize(order.size());
    rowDots_.resize(order.size());
    texts_.clear();
    texts_.reserve(qsizetype(textBytes + textBytes / 8 + 16)); // a little room for non-ASCII
    // textStart_ begins with 0 and gets one end offset per field, so field f of dot d spans
    // textStart_[d*5+f] to textStart_[d*5+f+1]. Example: reference "AB" and name "X" give 0, 2, 3.
    textStart_.assign(1, 0);
    textStart_.reserve(order.size() * kFieldCount + 1);
    for (std::size_t dot = 0; dot < order.size(); ++dot) {
        MapPoint &p = content.points[order[dot].second];
        plane_[dot] = plane[order[dot].second];
        step_[dot] = std::uint8_t(scale_.step(p.value));
        row_[dot] = p.row;
        // (row, dot) pairs; sorted below so that a row's dots can be found by binary search.
        rowDots_[dot] = {p.row, std::uint32_t(dot)};
        for (const QString *t : {&p.reference, &p.name, &p.points, &p.distance, &p.bearing}) {
            AppendUtf8(texts_, *t);
            textStart_.push_back(std::uint32_t(texts_.size()));
        }
    }
    std::sort(rowDots_.begin(), rowDots_.end());
    // The spatial index over plane_ that dotAt queries.
    index_.build(plane_);
    // Dot numbers have changed, so the old selection no longer means anything.
    selected_.clear();

    home_ = projection_->home();
    // Home counts as placed only if it projects to finite values and the projection reported no
    // error.
    homePlaced_ = std::isfinite(home_.x) && std::isfinite(home_.y)
                  && projection_->error().isEmpty();
    hasChosen_ = false;
    chosenReference_ = content.chosenReference;
    if (content.hasChosen) {
        projection_->forward(&content.chosenPosition, &chosen_, 1);
        hasChosen_ = std::isfinite(chosen_.x) && std::isfinite(chosen_.y);
    }
    // Limit in metres; 0 means no reach circle is drawn and fitAll does not widen for it.
    limitMetres_ = std::isfinite(content.limitKm) && content.limitKm > 0 ? content.limitKm * 1000
                                                                         : 0;
    // If the view has no size yet, fitting waits for the next setSize.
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
    // Only the first usable size after setContent fits the view; later resizes keep the centre and
    // scale.
    if (fitPending_ && !size.isEmpty())
        fitAll();
}

void MapScene::setView(const PlanePoint &centre, double metresPerPixel)
{
    view_.centre = centre;
    // Every change of scale is held to kClosest..kFurthest.
    view_.metresPerPixel = std::clamp(metresPerPixel, kClosest, kFurthest);
}

void MapScene::fitAll()
{
    // Stays pending while the size is empty, so a later setSize fits again.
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
        // With 100 or more dots, 1% at each end of each axis is ignored as outliers. Example: 250
        // dots give cut 2, so indices 2 and 247 of each axis.
        const std::size_t cut = plane_.size() >= 100 ? plane_.size() / 100 : 0;
        const std::size_t last = plane_.size() - 1 - cut;
        for (std::vector<double> *v : {&xs, &ys}) {
            // nth_element only partitions; the second call still finds the right element in the
            // partly ordered vector.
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
            // Corners of the square around the limit circle, so the whole circle fits.
            include(home_.x - limitMetres_, home_.y - limitMetres_);
            include(home_.x + limitMetres_, home_.y + limitMetres_);
        }
    }
    if (hasChosen_)
        include(chosen_.x, chosen_.y);
    // Still at the starting infinities: no dot, no placed home and no chosen summit were included.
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
    // Rejects zero, negative, NaN and infinite factors; above 1 zooms in.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    // The plane point under the pixel before zooming; the new centre puts that point back under
    // the same pixel. Screen y grows downward and plane y upward, hence the opposite signs.
    const PlanePoint fixed = view_.toPlane(pixel);
    view_.metresPerPixel = std::clamp(view_.metresPerPixel / factor, kClosest, kFurthest);
    view_.centre = {fixed.x - (pixel.x() - view_.size.width() / 2) * view_.metresPerPixel,
                    fixed.y + (pixel.y() - view_.size.height() / 2) * view_.metresPerPixel};
}

void MapScene::panBy(const QPointF &pixels)
{
    // Moving by a drag's pixels makes the content follow the pointer.
    view_.centre.x -= pixels.x() * view_.metresPerPixel;
    view_.centre.y += pixels.y() * view_.metresPerPixel;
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
    // W and H add the margin on every side, so the grid of taken pixels covers dots just off the
    // picture.
    const int w = int(std::ceil(view.size.width()));
    const int h = int(std::ceil(view.size.height()));
    const int W = w + 2 * margin;
    const int H = h + 2 * margin;
    if (w <= 0 || h <= 0)
        return;
    // One byte per pixel of the extended area, cleared on each call.
    taken_.assign(std::size_t(W) * std::size_t(H), 0);
    const double scale = 1 / view.metresPerPixel;
    // The same screen mapping as the view: the plane's y is flipped about the centre.
    const double x0 = w / 2.0 - view.centre.x * scale;
    const double y0 = h / 2.0 + view.centre.y * scale;
    auto consider = [&](std::uint32_t dot) {
        const double sx = plane_[dot].x * scale + x0;
        const double sy = y0 - plane_[dot].y * scale;
        // The negated test also rejects NaN coordinates.
        if (!(sx >= -margin && sx < w + margin && sy >= -margin && sy < h + margin))
            return;
        // Both are at least -margin here: the cast floors once shifted.
        const int ix = int(sx + margin) - margin;
        const int iy = int(sy + margin) - margin;
        std::uint8_t &t = taken_[std::size_t(iy + margin) * std::size_t(W) + std::size_t(ix + margin)];
        // Dots come highest value first, so the one kept on a pixel is always the highest-valued.
        if (t)
            return;
        t = 1;
        out.push_back({ix, iy, dot});
    };
    // selected_ is sorted by dot, so walking it backwards also goes from the highest value down.
    if (only) {
        for (auto it = only->rbegin(); it != only->rend(); ++it)
            consider(*it);
    } else {
        for (std::size_t dot = plane_.size(); dot-- > 0;)
            consider(std::uint32_t(dot));
    }
    if (!size)
        return;
    // How crowded: the share of dots that find the sprite-sized cell they
    // fall in already taken. Past about one dot a cell, a smaller size.
    auto crowded = [&](int cell, std::vector<std::uint8_t> &cells, std::size_t percent) {
        // A coarser grid of cell-sized squares over the extended area, counting the survivors that
        // land in a square another survivor already marked.
        const int across = W / cell + 1;
        cells.assign(std::size_t(across) * std::size_t(H / cell + 1), 0);
        std::size_t collisions = 0;
        for (const Survivor &s : out) {
            std::uint8_t &c = cells[std::size_t((s.y + margin) / cell) * std::size_t(across)
                                    + std::size_t((s.x + margin) / cell)];
            collisions += c;
            c = 1;
        }
        // Example: 1000 survivors with 350 collisions in 7-pixel cells gives 35000 > 30000, so
        // large is too crowded and 5-pixel cells are tried against 60%.
        return collisions * 100 > out.size() * percent;
    };
    // Medium dots overlap more before they give way: with their rims they
    // still read as dots where small ones would be bare specks.
    if (!crowded(7, taken7_, 30))
        *size = kLarge;
    else if (!crowded(5, taken5_, 60))
        *size = kMedium;
    else
        *size = kSmall;
}

void MapScene::render(QImage &image)
{
    // Fractional view sizes round up to whole pixels.
    const QSize size(int(std::ceil(view_.size.width())), int(std::ceil(view_.size.height())));
    // Reused when already the right size and RGB32; Blit depends on that format.
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    // An empty size gives a null image, and nothing is drawn.
    if (image.isNull())
        return;
    image.fill(kPaper);
    {
        // The painter ends before Blit writes the image's pixels directly.
        QPainter painter(&image);
        drawUnderlay(painter, view_, 1);
    }
    // lastSize_ is kept for dotRadius and dotAt, so pointing matches the dots as drawn.
    collect(view_, nullptr, survivors_, &lastSize_);
    const std::array<Shape, 4> &shapes = Shapes();
    const Shape &shape = shapes[lastSize_];
    // Survivors are highest first, so walking back draws the best last, on top.
    for (auto it = survivors_.rbegin(); it != survivors_.rend(); ++it)
        Blit(image, it->x, it->y, shape, step_[it->dot]);
    if (!selected_.empty()) {
        // The selected dots are drawn again over the rest in the ringed selected shape, reusing
        // survivors_.
        collect(view_, &selected_, survivors_, nullptr);
        for (auto it = survivors_.rbegin(); it != survivors_.rend(); ++it)
            Blit(image, it->x, it->y, shapes[kSelected], step_[it->dot]);
    }
    QPainter painter(&image);
    drawOverlay(painter, view_);
}

// For any painter, for example a printer; deviceScale goes on to the coastline drawing.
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
    // Indexed by the dot size chosen by collect, like shapes in render.
    const double radius[] = {1.5, 2.5, 3.5};
    painter.setRenderHint(QPainter::Antialiasing, true);
    auto circle = [&painter](const Survivor &s, double r) {
        // The centre of the dot's pixel, as on the screen.
        painter.drawEllipse(QPointF(s.x + 0.5, s.y + 0.5), r, r);
    };
    for (auto it = dots.rbegin(); it != dots.rend(); ++it) {
        const QColor fill = QColor::fromRgb(ValueScale::colour(step_[it->dot]));
        if (size == kSmall)
            painter.setPen(Qt::NoPen);
        else
            painter.setPen(QPen(QColor::fromRgb(Darker(fill.rgb(), 0.55)), 1));
        painter.setBrush(fill);
        // The medium and large circles shrink by half a pixel, so the 1-pixel outline ends at the
        // radius.
        circle(*it, radius[size] - (size == kSmall ? 0 : 0.5));
    }
    if (!selected_.empty()) {
        collect(view, &selected_, dots, nullptr);
        for (auto it = dots.rbegin(); it != dots.rend(); ++it) {
            const QColor fill = QColor::fromRgb(ValueScale::colour(step_[it->dot]));
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            // Selected: a white disc with a black edge, radius 5, under the dot in its colour and
            // rim, radius 3.
            circle(*it, 5);
            painter.setPen(QPen(QColor::fromRgb(Darker(fill.rgb(), 0.55)), 1));
            painter.setBrush(fill);
            circle(*it, 3);
        }
    }
    drawOverlay(painter, view);
    painter.restore();
}

void MapScene::drawUnderlay(QPainter &painter, const MapView &view, double deviceScale)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The lettered squares only when the projection is on the grid.
    if (projection_->onGrid())
        drawGridSquares(painter, view);
    if (coastline_) {
        // One pixel of the view wide, on paper as on the screen.
        painter.setPen(QPen(kShore, 1));
        painter.setBrush(Qt::NoBrush);
        coastline_->draw(painter, view, deviceScale);
    }
    drawLimit(painter, view);
}

void MapScene::drawGridSquares(QPainter &painter, const MapView &view)
{
    // The lettered squares cover eastings 0 to 700 km and northings 0 to
    // 1300 km.
    constexpr double kSquare = 100000;
    const QRectF rect = view.planeRect();
    // Square indices clipped to the lettered range 0..7 east and 0..13 north. The lines run to e1
    // and n1, and the letters fill the squares before them.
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
    // Below 36 pixels a square gets its lines but no letters.
    if (side < 36)
        return; // too small to letter
    QFont font = painter.font();
    font.setBold(true);
    // Letters at 16% of the square's side, from 10 to 30 pixels; a 100-pixel square gets 16-pixel
    // letters.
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
    if (!(limitMetres_ > 0) || !homePlaced_)
        return;
    // Nothing to draw when the view lies wholly inside or outside it.
    const QRectF rect = view.planeRect();
    // The point of the view nearest home; if even that lies beyond the limit, the circle misses
    // the view.
    const double nearX = std::clamp(home_.x, rect.left(), rect.right());
    const double nearY = std::clamp(home_.y, rect.top(), rect.bottom());
    if (std::hypot(nearX - home_.x, nearY - home_.y) > limitMetres_)
        return;
    // The corner farthest from home; if even that lies within the limit, the view is wholly
    // inside.
    const double farX = std::max(std::fabs(rect.left() - home_.x), std::fabs(rect.right() - home_.x));
    const double farY = std::max(std::fabs(rect.top() - home_.y), std::fabs(rect.bottom() - home_.y));
    if (std::hypot(farX, farY) < limitMetres_)
        return;
    const double r = limitMetres_ / view.metresPerPixel;
    const QPointF centre = view.toScreen(home_);
    QPen pen(kLimit, 1.5, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Up to 20000 pixels in radius a plain ellipse is drawn; beyond that only the part across the
    // picture.
    if (r < 20000) {
        painter.drawEllipse(centre, r, r);
        return;
    }
    // Very close in, the circle is far larger than the picture: only the
    // arc across the picture, as short chords (the home then lies well
    // outside the picture).
    const QPointF middle(view.size.width() / 2, view.size.height() / 2);
    // Direction from the circle's centre to the middle of the picture; the arc is measured from
    // it.
    const double towards = std::atan2(middle.y() - centre.y(), middle.x() - centre.x());
    double from = 0;
    double to = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(view.size.width(), 0),
                                 QPointF(0, view.size.height()),
                                 QPointF(view.size.width(), view.size.height())}) {
        // Each corner's angle relative to that direction, brought into -pi..pi. from and to start
        // at 0, so the span always includes the direction, and the widest span covers the picture.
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

void MapScene::drawOverlay(QPainter &painter, const MapView &view)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);

    if (hasChosen_) {
        // The summit a neighbours list is measured from: a triangle.
        const QPointF c = view.toScreen(chosen_);
        // Apex 9 pixels up and the base 6 down; the wide white outline drawn first gives it a
        // halo.
        const QPolygonF triangle({c + QPointF(0, -9), c + QPointF(8, 6), c + QPointF(-8, 6)});
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(triangle);
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(0x1b, 0x9e, 0x77));
        painter.drawPolygon(triangle);
        if (!chosenReference_.isEmpty())
            HaloText(painter, c + QPointF(11, 5), chosenReference_, kInk);
    }
    if (homePlaced_) {
        // The home: a ringed target.
        const QPointF c = view.toScreen(home_);
        painter.setPen(QPen(Qt::white, 5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, 7, 7);
        painter.setPen(QPen(kInk, 2.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(c, 7, 7);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInk);
        painter.drawEllipse(c, 2.5, 2.5);
        HaloText(painter, c + QPointF(11, 5), QStringLiteral("Home"), kInk);
    }
    // Shown only when the list had summits but none could be placed.
    if (plane_.empty() && withoutPosition_ + beyondReach_ > 0) {
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(kInk);
        painter.drawText(QRectF(QPointF(0, 0), view.size), Qt::AlignCenter,
                         QStringLiteral("No summit of this list has a position to show."));
    }
    drawScaleBar(painter, view);
    drawLegend(painter, view);
}

void MapScene::drawScaleBar(QPainter &painter, const MapView &view)
{
    // Bar units in metres: a mile or a kilometre.
    const double unitMetres = miles_ ? kKmPerMile * 1000 : 1000;
    const QString unit = miles_ ? QStringLiteral("miles") : QStringLiteral("km");
    // At most 150 pixels long.
    const double most = 150 * view.metresPerPixel / unitMetres;
    const double length = RoundLength(most);
    const double pixels = length * unitMetres / view.metresPerPixel;
    QString label = NumberText(length) + QLatin1Char(' ') + unit;
    // "1 miles" would read wrongly; km keeps "1 km".
    if (miles_ && length == 1)
        label = QStringLiteral("1 mile");
    const QPointF start(14, view.size.height() - 16);
    const QPointF end = start + QPointF(pixels, 0);

    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    // On a pale card, like the legend, so that dots do not hide it.
    const QFontMetricsF metrics(font);
    // The card fits the bar or the label, whichever is wider, with 6 pixels of room each side.
    const QRectF card(start.x() - 6, start.y() - 10 - metrics.height(),
                      std::max(pixels, metrics.horizontalAdvance(label)) + 12,
                      metrics.height() + 16);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(card, 4, 4);
    painter.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(start, end);
    painter.drawLine(start + QPointF(0, -5), start + QPointF(0, 0));
    painter.drawLine(end + QPointF(0, -5), end + QPointF(0, 0));
    HaloText(painter, start + QPointF(0, -8), label, kInk);
}

void MapScene::drawLegend(QPainter &painter, const MapView &view)
{
    if (plane_.empty())
        return;
    const QString title = miles_ ? QStringLiteral("Points per mile") : QStringLiteral("Points per km");
    QFont titleFont = painter.font();
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    QFont labelFont = titleFont;
    labelFont.setPixelSize(11);
    labelFont.setBold(false);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF labelMetrics(labelFont);

    // The labels: the scale's ends and the round values between them that
    // are not too close to an end.
    const double barHeight = std::clamp(view.size.height() * 0.3, 60.0, 160.0);
    struct Label
    {
        double y;
        QString text;
    };
    std::vector<Label> labels;
    const double low = scale_.low();
    const double high = scale_.high();
    // With no values, a single label in the middle.
    if (scale_.empty()) {
        labels.push_back({barHeight / 2, QStringLiteral("0")});
    } else if (low == high) {
        labels.push_back({barHeight / 2, NumberText(low)});
    } else {
        // The low end at the bottom of the bar, the high end at the top, marked with the
        // less-or-equal and greater-or-equal signs.
        labels.push_back({barHeight, QStringLiteral("\u2264 ") + NumberText(low)});
        labels.push_back({0, QStringLiteral("\u2265 ") + NumberText(high)});
        // Round values between, where they keep clear of the others.
        const double gap = labelMetrics.height() + 3;
        for (double t : scale_.ticks()) {
            const double y = barHeight * (1 - scale_.fraction(t));
            // Ticks are taken in order, each only if it stays a line's height plus 3 pixels from
            // every label already accepted, the ends included.
            const bool clear = std::all_of(labels.begin(), labels.end(), [&](const Label &l) {
                return std::fabs(l.y - y) >= gap;
            });
            if (clear)
                labels.push_back({y, NumberText(t)});
        }
    }
    double labelWidth = 0;
    for (const Label &l : labels)
        labelWidth = std::max(labelWidth, labelMetrics.horizontalAdvance(l.text));
    const double barWidth = 14;
    const double padding = 8;
    const double width = std::max(titleMetrics.horizontalAdvance(title),
                                  barWidth + 6 + labelWidth) + 2 * padding;
    const double height = padding + titleMetrics.height() + 6 + barHeight
                          + labelMetrics.height() / 2 + padding;
    // Top right, 10 pixels in from the edges.
    const QRectF box(view.size.width() - width - 10, 10, width, height);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(box, 4, 4);

    painter.setFont(titleFont);
    painter.setPen(kInk);
    painter.drawText(QPointF(box.left() + padding, box.top() + padding + titleMetrics.ascent()),
                     title);
    const QRectF bar(box.left() + padding, box.top() + padding + titleMetrics.height() + 6,
                     barWidth, barHeight);
    painter.setPen(Qt::NoPen);
    if (scale_.empty() || low == high) {
        painter.setBrush(QColor::fromRgb(ValueScale::colour(ValueScale::kSteps / 2)));
        painter.drawRect(bar);
    } else {
        for (int step = 0; step < ValueScale::kSteps; ++step) {
            // Step 0 at the bottom. Each band is drawn half a pixel taller so no seam shows
            // between bands.
            const double y1 = bar.bottom() - bar.height() * step / ValueScale::kSteps;
            const double y0 = bar.bottom() - bar.height() * (step + 1) / ValueScale::kSteps;
            painter.setBrush(QColor::fromRgb(ValueScale::colour(step)));
            painter.drawRect(QRectF(bar.left(), y0, bar.width(), y1 - y0 + 0.5));
        }
    }
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    painter.setFont(labelFont);
    for (const Label &l : labels) {
        const double y = bar.top() + l.y;
        painter.setPen(kInk);
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 3, y));
        // The baseline drops half the ascent, so the text sits about centred on its tick.
        painter.drawText(QPointF(bar.right() + 6, y + labelMetrics.ascent() / 2 - 1), l.text);
    }
}

// ---------------------------------------------------------------------------
// Dots
// ---------------------------------------------------------------------------

double MapScene::dotRadius() const
{
    // Half a pixel is added because the shape's radius is counted from the centre pixel's middle.
    return Shapes()[lastSize_].radius + 0.5;
}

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
    // The index search reaches 1.5 pixels further, since distances below use the floored pixel
    // each dot is drawn on.
    index_.forEachWithin(centre, (reach + 1.5) * view_.metresPerPixel, [&](std::size_t dot) {
        // Compared as drawn: the pixel each dot is centred on.
        const long long dx = (long long)std::floor(plane_[dot].x * scale + x0) - px;
        const long long dy = (long long)std::floor(y0 - plane_[dot].y * scale) - py;
        const long long d = dx * dx + dy * dy;
        if (double(d) > reach * reach)
            return;
        // On equal distance the higher dot wins: it has the higher value and is drawn on top.
        if (best < 0 || d < bestDistance || (d == bestDistance && int(dot) > best)) {
            best = int(dot);
            bestDistance = d;
        }
    });
    return best;
}

int MapScene::rowOf(int dot) const
{
    // -1 for any dot number out of range.
    return dot >= 0 && std::size_t(dot) < row_.size() ? row_[std::size_t(dot)] : -1;
}

int MapScene::dotOfRow(int row) const
{
    // Searching for (row, 0) finds the row's first pair, so the lowest dot of that row is
    // returned; -1 when the row has no placed dot.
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
    // 0 for a dot out of range.
    return dot >= 0 && std::size_t(dot) < step_.size() ? ValueScale::colour(step_[std::size_t(dot)])
                                                        : 0;
}

QString MapScene::text(int dot, int field) const
{
    // Field f of dot d sits at index d*5+f of textStart_; the next entry is its end.
    const std::size_t i = std::size_t(dot) * kFieldCount + std::size_t(field);
    return QString::fromUtf8(texts_.constData() + textStart_[i],
                             qsizetype(textStart_[i + 1] - textStart_[i]));
}

QString MapScene::describe(int dot) const
{
    if (dot < 0 || std::size_t(dot) >= plane_.size())
        return {};
    QStringList parts;
    // Trimmed so that a missing reference or name leaves no stray space.
    const QString head = (text(dot, kReference) + QLatin1Char(' ') + text(dot, kName)).trimmed();
    if (!head.isEmpty())
        parts << head;
    // Parts with empty texts are left out, so a dot with no texts gives an empty string.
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
    // Reference and name are HTML-escaped; the reference is bold.
    lines << QStringLiteral("<b>%1</b> %2").arg(reference, name);
    auto line = [&lines](const char *label, const QString &value, const QString &unit) {
        if (!value.isEmpty())
            lines << QStringLiteral("%1: %2%3").arg(QLatin1String(label), value.toHtmlEscaped(), unit);
    };
    line("Points", text(dot, kPoints), QString());
    line("Distance", text(dot, kDistance), miles_ ? QStringLiteral(" miles") : QStringLiteral(" km"));
    line("Bearing", text(dot, kBearing), QString());
    // white-space:pre keeps each line from wrapping.
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

void MapScene::setSelectedRows(const std::vector<int> &rows)
{
    selected_.clear();
    for (int row : rows) {
        // Every dot of each row is selected; rows with no placed dot add nothing.
        auto it = std::lower_bound(rowDots_.begin(), rowDots_.end(),
                                   std::pair<int, std::uint32_t>(row, 0));
        for (; it != rowDots_.end() && it->first == row; ++it)
            selected_.push_back(it->second);
    }
    // Sorted and unique, as collect needs in order to walk the selection from the highest dot
    // down.
    std::sort(selected_.begin(), selected_.end());
    selected_.erase(std::unique(selected_.begin(), selected_.end()), selected_.end());
}

std::vector<int> MapScene::selectedRows() const
{
    std::vector<int> rows;
    rows.reserve(selected_.size());
    // Rows come back sorted and unique; rows given to setSelectedRows without a placed dot are not
    // among them.
    for (std::uint32_t dot : selected_)
        rows.push_back(row_[dot]);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace velk
