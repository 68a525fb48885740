// SPDX-License-Identifier: GPL-3.0-or-later
// The map itself, apart from any window: the summits of a list projected
// once onto the map's plane, the view (where the picture looks and how
// close), and the drawing of one picture.
//
// A picture is drawn in layers: the paper, the map tiles when there are
// (the shorelines where a tile is missing), the National Grid's 100 km
// squares (grid home), the shorelines, the distance limit's circle, a
// round's line, the dots, the selected dots, the chosen summit and the home, then the scale
// bar and the colour legend.
//
// The dots are what makes a picture fast or slow: a list can hold 200,000.
// On the screen (render) they are written straight into the picture's
// pixels as small pre-drawn sprites, one per pixel that holds any: of the
// dots falling on one pixel only the one with the most points per
// distance is drawn, and dots are drawn in order of that value so that the
// best lie on top. Their size follows how crowded the view is (3, 5 or 7
// pixels). For a saved drawing or the printer (paint) the same dots are
// drawn as circles with a painter.
#pragma once

#include "ui/map/coastline.h"
#include "ui/map/mapcontent.h"
#include "ui/map/mapview.h"
#include "ui/map/pointindex.h"
#include "ui/map/projection.h"
#include "ui/map/tilelayer.h"
#include "ui/map/valuescale.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPolygonF;

namespace velk {

class TileFetcher;

class MapScene
{
public:
    // coastFolder: where the shoreline files are (Coastline::DefaultFolder()).
    explicit MapScene(const QString &coastFolder = Coastline::DefaultFolder());
    ~MapScene();
    MapScene(const MapScene &) = delete;
    MapScene &operator=(const MapScene &) = delete;

    // Takes a list: projects every position in one batch, orders the dots
    // by value, indexes them and fits the view to them (at once when the
    // picture has a size, otherwise when it gets one).
    void setContent(MapContent content);

    const QString &title() const { return m_title; }
    bool miles() const { return m_miles; }
    // Dots on the map; summits of the list without a position (none, or
    // not a valid latitude and longitude); summits whose position the
    // projection cannot place (beyond its reach: far from home on the
    // grid).
    std::size_t dotCount() const { return m_placed; }
    std::size_t withoutPositionCount() const { return m_withoutPosition; }
    std::size_t beyondReachCount() const { return m_beyondReach; }
    // Why the map cannot place anything ("" when it can).
    QString projectionError() const;
    bool coastlineAvailable() const;
    const MapProjection &projection() const { return *m_projection; }
    const ValueScale &scale() const { return m_scale; }
    PlanePoint homePlane() const { return m_home; }

    // Map tiles under the dots (nullptr: none). The plane is then Web
    // Mercator whatever the home, otherwise the home's own (see
    // MapProjection); a change of plane keeps the middle of the view and
    // its scale. The fetcher must outlive its use here.
    void setTiles(TileFetcher *tiles);
    TileFetcher *tiles() const { return m_tiles; }
    // Whether the last picture lacked a tile, and drew the shorelines.
    bool tilesMissing() const { return m_tilesMissing; }

    // --- The view ---------------------------------------------------------
    // The picture's size in pixels; the centre and zoom stay.
    void setSize(const QSize &size);
    const MapView &view() const { return m_view; }
    void setView(const PlanePoint &centre, double metresPerPixel);
    // The whole list in view (the view a map opens with): home, the chosen
    // summit, the limit's circle and the dots (the 1st to 99th percentile
    // each way, so that a few far-flung summits do not shrink the rest).
    void fitAll();
    // Zooms by `factor` (> 1 closer) keeping the plane point under `pixel`
    // where it is.
    void zoomAbout(const QPointF &pixel, double factor);
    // Zooms by `steps` (> 0 closer) about `pixel`: under tiles from tile
    // level to tile level, otherwise by `factor` a step.
    void zoomSteps(const QPointF &pixel, int steps, double factor);
    // Moves the picture's content by `pixels` (as a drag does).
    void panBy(const QPointF &pixels);
    // Limits of the zoom, metres per pixel (under tiles, closest() is
    // the last tile level's).
    static constexpr double kClosest = 0.5;
    static constexpr double kFurthest = 100000;
    double closest() const;

    // --- Pictures ---------------------------------------------------------
    // Draws the view into `image`, made the view's size (RGB32) if it is
    // not. The screen's way: fast.
    void render(QImage &image);
    // Draws `view` with a painter whose device has `deviceScale` device
    // pixels to one view pixel (the painter already scaled so). The way to
    // a drawing (SVG) or a printer: every mark is a shape.
    void paint(QPainter &painter, const MapView &view, double deviceScale);

    // --- Dots -------------------------------------------------------------
    // The dot under a pixel of the last rendered view: the nearest within
    // its drawn size (of equals, the one drawn on top); -1 for none.
    int dotAt(const QPointF &pixel) const;
    int rowOf(int dot) const;
    // The dot of a row; -1 when the row has none on the map.
    int dotOfRow(int row) const;
    PlanePoint dotPlane(int dot) const;
    QRgb dotColour(int dot) const;
    // The dot's texts on one line ("G/LD-001 Scafell Pike, 10 points,
    // 12.345 km, 45.0") and as rich text for a tool tip, one per line.
    QString describe(int dot) const;
    QString describeRich(int dot) const;

    // Marks the dots of these rows as selected (drawn larger and ringed).
    void setSelectedRows(const std::vector<int> &rows);
    std::vector<int> selectedRows() const;

    // The radius of the dots in the last rendered view, pixels.
    double dotRadius() const;

    // The picture's colours, for the window's own marks and for tests.
    static QRgb paperColour();

private:
    struct Survivor
    {
        int x;
        int y;
        std::uint32_t dot;
    };
    enum Size { kSmall, kMedium, kLarge, kSelected, kSizeCount };

    void project();
    std::size_t placeDots();
    void projectMercatorMarks();
    bool drawTiles(QPainter &painter, const MapView &view, bool request, bool draw);
    void drawAttribution(QPainter &painter, const MapView &view);
    void drawMercatorSquares(QPainter &painter, const MapView &view);
    void drawRing(QPainter &painter, const MapView &view);
    void collect(const MapView &view, const std::vector<std::uint32_t> *only,
                 std::vector<Survivor> &out, Size *size);
    void drawUnderlay(QPainter &painter, const MapView &view, double deviceScale,
                      bool request = false);
    void drawOverlay(QPainter &painter, const MapView &view);
    void drawGridSquares(QPainter &painter, const MapView &view);
    void drawLimit(QPainter &painter, const MapView &view);
    void drawRoute(QPainter &painter, const MapView &view);
    void drawScaleBar(QPainter &painter, const MapView &view);
    void drawLegend(QPainter &painter, const MapView &view);
    QString text(int dot, int field) const;

    QString m_coastFolder;
    HomeLocation m_homeLocation;
    TileFetcher *m_tiles = nullptr;
    bool m_tilesMissing = false;
    std::unique_ptr<MapProjection> m_projection;
    std::unique_ptr<Coastline> m_coastline;
    QString m_title;
    bool m_miles = false;
    std::size_t m_withoutPosition = 0;
    std::size_t m_beyondReach = 0;

    // The dots in drawing order (ascending value): every summit with a
    // valid position; those the plane cannot place have a point that is
    // not finite.
    std::vector<LatLon> m_position;
    // Of dots the list measured on the grid, their grid point (a point
    // that is not finite for the others); empty when none has one.
    std::vector<PlanePoint> m_gridPoint;
    std::vector<double> m_value;
    std::vector<PlanePoint> m_plane;
    std::size_t m_placed = 0;
    std::vector<std::uint8_t> m_step;
    std::vector<int> m_row;
    QByteArray m_texts;                    // UTF-8, five texts a dot
    std::vector<std::uint32_t> m_textStart; // 5 * dotCount() + 1 offsets
    std::vector<std::pair<int, std::uint32_t>> m_rowDots; // sorted by row
    PointIndex m_index;
    ValueScale m_scale;
    std::vector<std::uint32_t> m_selected; // ascending dots

    PlanePoint m_home;
    bool m_homePlaced = false;
    bool m_hasChosen = false;
    PlanePoint m_chosen;
    bool m_chosenKnown = false;
    LatLon m_chosenPosition;
    QString m_chosenReference;
    double m_limitMetres = 0;
    std::vector<LatLon> m_routePositions;
    std::vector<PlanePoint> m_route;  // the points of MapContent::route that could be placed
    // In Web Mercator: the limit's circle and the grid's 100 km squares as
    // lines of plane points, and the squares' middles with their letters.
    std::vector<PlanePoint> m_ring;
    std::vector<std::vector<PlanePoint>> m_squareLines;
    std::vector<std::pair<PlanePoint, QString>> m_squareLetters;

    MapView m_view;
    bool m_fitPending = true;
    Size m_lastSize = kLarge;

    // Scratch of one picture.
    std::vector<std::uint8_t> m_taken;
    std::vector<std::uint8_t> m_taken5;
    std::vector<std::uint8_t> m_taken7;
    std::vector<Survivor> m_survivors;
};

} // namespace velk
