// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/mapwindow.h"

#include "core/lists/settings.h"
#include "core/text/quoting.h"

#include "ui/map/tilefetcher.h"
#include "ui/map/tilelayerdialog.h"

#include "ui/widgets/messagebox.h"
#include "ui/widgets/windowgeometry.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QVBoxLayout>

namespace velk {

namespace {

const QString kPngFilter = QStringLiteral("PNG image (*.png)");
const QString kSvgFilter = QStringLiteral("SVG drawing (*.svg)");

// File > Close, on Ctrl+W whatever the desktop's own key for closing a
// document (which works too).
void AddCloseAction(QMenu *file, QWidget *window)
{
    QAction *close = file->addAction(QStringLiteral("&Close"), window, &QWidget::close);
    QList<QKeySequence> closeKeys{QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(key))
            closeKeys << key;
    close->setShortcuts(closeKeys);
}

} // namespace

MapWindow::MapWindow(MapContent content, QWidget *parent, const QString &coastFolder)
    : QMainWindow(parent), m_scene(coastFolder)
{
    // The map, and under it what the pointer rests on: a line that wraps
    // in a narrow window (in a layout, which gives it the height it needs
    // at its width; the status bar would not).
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    // The scene is handed to the canvas by reference; m_scene was built in the initialiser list,
    // so it is complete by now and outlives the canvas, which is a child widget destroyed with the
    // window.
    m_canvas = new MapCanvas(m_scene, central);
    // Stretch 1 gives the canvas all the spare height, so the status label keeps only the height
    // its wrapped text needs.
    column->addWidget(m_canvas, 1);
    m_status = new QLabel(central);
    m_status->setObjectName(QStringLiteral("mapStatus"));
    m_status->setWordWrap(true);
    // Plain text, so hovered names from the list are shown as typed and never read as rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setContentsMargins(4, 2, 4, 2);
    column->addWidget(m_status);
    setCentralWidget(central);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *save = file->addAction(QStringLiteral("Save Map &Image..."), this,
                                    &MapWindow::saveImageAsked);
    save->setShortcut(QKeySequence::Save);
    QAction *print = file->addAction(QStringLiteral("&Print..."), this, &MapWindow::printAsked);
    print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    AddCloseAction(file, this);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    // The canvas is the context object, so these connections go away with it.
    QAction *in = view->addAction(QStringLiteral("Zoom &In"), m_canvas,
                                  [this] { m_canvas->zoomSteps(1); });
    in->setShortcut(QKeySequence::ZoomIn);
    QAction *out = view->addAction(QStringLiteral("Zoom &Out"), m_canvas,
                                   [this] { m_canvas->zoomSteps(-1); });
    out->setShortcut(QKeySequence::ZoomOut);
    view->addAction(QStringLiteral("&Whole List"), m_canvas, [this] { m_canvas->resetView(); });
    view->addSeparator();
    // The tile menu is built before any layer is set, so its first check falls on None.
    buildTileMenu(view);

    // Hidden until showTilesFailing(true), so an empty note takes no room in the status bar.
    m_tilesNote = new QLabel(this);
    m_tilesNote->setVisible(false);
    statusBar()->addPermanentWidget(m_tilesNote);
    m_coastNote = new QLabel(this);
    m_coastNote->setEnabled(false); // greyed: a note, not news
    statusBar()->addPermanentWidget(m_coastNote);

    connect(m_canvas, &MapCanvas::dotClicked, this, &MapWindow::dotClicked);
    connect(m_canvas, &MapCanvas::dotActivated, this, &MapWindow::dotActivated);
    // An empty hovered string brings back the idle status, the summit counts, when the pointer
    // leaves every dot.
    connect(m_canvas, &MapCanvas::hovered, this, &MapWindow::showStatus);

    // Must follow the creation of the canvas and every label, since setContent writes to all of
    // them.
    setContent(std::move(content));
    // Two-thirds of the screen, at most 960 x 720, until the user sizes it.
    QSize size(960, 720);
    // For example, a 1366 x 768 available area bounds 960 x 720 to 911 x 512; on a 1920 x 1080
    // area the 960 x 720 default stands.
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 2 / 3);
    resize(size);
    // Restored after the resize, so saved geometry overrides the default; with no settings file
    // the default stays.
    if (const auto settings = Settings::File())
        RestoreGeometry(this, *settings, QString::fromLatin1(kGeometryKey));
}

void MapWindow::closeEvent(QCloseEvent *event)
{
    // Saved before the base class handles the close, which with WA_DeleteOnClose leads to the
    // window being deleted.
    if (const auto settings = Settings::File())
        SaveGeometry(this, *settings, QString::fromLatin1(kGeometryKey));
    QMainWindow::closeEvent(event);
}

MapWindow::~MapWindow() = default;

void MapWindow::buildTileMenu(QMenu *view)
{
    QMenu *menu = view->addMenu(QStringLiteral("Map &Tiles"));
    // An action group is exclusive by default, so checking one entry unchecks the others.
    m_tileChoices = new QActionGroup(this);
    // The layer is captured by value because the loop variable is gone when the menu entry is
    // clicked; the URL template stored as data is what showLayerInMenu matches against.
    auto choice = [&](const QString &caption, const TileLayer &layer) {
        QAction *action = menu->addAction(caption, this, [this, layer] { chooseTileLayer(layer); });
        action->setCheckable(true);
        action->setData(layer.urlTemplate);
        m_tileChoices->addAction(action);
    };
    choice(QStringLiteral("&None (shorelines only)"), TileLayer{});
    int key = 1;
    for (const TileLayer &layer : BuiltInTileLayers())
        choice(QStringLiteral("&%1 %2").arg(key++).arg(layer.name), layer);
    menu->addSeparator();
    QAction *own = menu->addAction(QStringLiteral("&Other Tile Address..."), this,
                                   &MapWindow::askOwnTileLayer);
    own->setCheckable(true);
    // The user's own entry must stay the group's last action: showLayerInMenu picks it out as
    // constLast().
    m_tileChoices->addAction(own);
    showLayerInMenu(); // none until given a layer
}

void MapWindow::setTileLayer(const TileLayer &layer, const QString &cacheFolder)
{
    // An empty folder keeps the one given earlier, so calls from the menu, which pass none, keep
    // the folder the caller set up.
    if (!cacheFolder.isEmpty())
        m_tileCacheFolder = cacheFolder;
    std::unique_ptr<TileFetcher> tiles;
    if (layer.on()) {
        tiles = std::make_unique<TileFetcher>(layer, m_tileCacheFolder.isEmpty()
                                                         ? TileFetcher::DefaultCacheFolder()
                                                         : m_tileCacheFolder);
        // Arrivals come in bursts: one picture for a burst.
        connect(tiles.get(), &TileFetcher::tileArrived, m_canvas, &MapCanvas::refreshSoon);
        connect(tiles.get(), &TileFetcher::failingChanged, this, &MapWindow::showTilesFailing);
    }
    // The scene gets the new pointer before the move below destroys the old fetcher, so it never
    // holds a deleted one.
    m_scene.setTiles(tiles.get());
    m_tiles = std::move(tiles);
    showLayerInMenu();
    // Any failing note of the old layer is cleared; the new fetcher reports through
    // failingChanged.
    showTilesFailing(false);
    m_canvas->refresh();
}

// The menu shows the layer: a built-in one, none, or the user's own.
void MapWindow::showLayerInMenu()
{
    const QString url = m_tiles ? m_tiles->layer().urlTemplate : QString();
    // The own entry is checked first as the fallback; a matching URL then moves the check, so a
    // layer matching no built-in entry stays on Other. With no fetcher the URL is empty.
    QAction *own = m_tileChoices->actions().constLast();
    own->setChecked(true);
    for (QAction *action : m_tileChoices->actions())
        if (action != own && action->data().toString() == url)
            action->setChecked(true);
}

void MapWindow::chooseTileLayer(const TileLayer &layer)
{
    // Saved first, so the next ShowMap opens with this layer.
    SaveTileLayer(layer);
    setTileLayer(layer);
}

void MapWindow::askOwnTileLayer()
{
    TileLayer layer = m_tiles ? m_tiles->layer() : TileLayer{};
    if (!AskTileLayer(this, layer)) {
        // Clicking Other already checked it; on cancel the check goes back to the layer actually
        // shown.
        showLayerInMenu(); // as it was
        return;
    }
    chooseTileLayer(layer);
}

void MapWindow::showTilesFailing(bool failing)
{
    m_tilesNote->setText(failing ? QStringLiteral("Map tiles unavailable: showing shorelines")
                                 : QString());
    m_tilesNote->setVisible(failing);
}

QString MapWindow::tilesNote() const
{
    return m_tilesNote->text();
}

void MapWindow::setContent(MapContent content)
{
    m_scene.setContent(std::move(content));
    const QLocale locale;
    // A projection error replaces the counts altogether.
    if (!m_scene.projectionError().isEmpty()) {
        m_idleStatus = m_scene.projectionError();
    } else {
        // For example, 2 shown and 3 without a position give "2 summits on the map. Not shown: 3
        // without a position."; counts use the default locale's grouping.
        m_idleStatus = m_scene.dotCount() == 1
                          ? QStringLiteral("1 summit on the map")
                          : QStringLiteral("%1 summits on the map")
                                .arg(locale.toString(qulonglong(m_scene.dotCount())));
        m_idleStatus += QLatin1Char('.');
        if (m_scene.withoutPositionCount() > 0)
            m_idleStatus += QStringLiteral(" Not shown: %1 without a position.")
                               .arg(locale.toString(qulonglong(m_scene.withoutPositionCount())));
        if (m_scene.beyondReachCount() > 0)
            m_idleStatus += QStringLiteral(" Not shown: %1 too far from home for this map%2.")
                               .arg(locale.toString(qulonglong(m_scene.beyondReachCount())),
                                    m_scene.projection().onGrid()
                                        ? QStringLiteral(" (the National Grid reaches about "
                                                         "3,300 km from Great Britain)")
                                        : QString());
    }
    m_coastNote->setText(m_scene.coastlineAvailable() ? QString()
                                                    : QStringLiteral("Coastline data not installed"));
    m_coastNote->setVisible(!m_scene.coastlineAvailable());
    showStatus(QString());
    updateTitle();
    m_canvas->refresh();
}

void MapWindow::setSelectedRows(const std::vector<int> &rows)
{
    m_canvas->setSelectedRows(rows);
}

QString MapWindow::statusText() const
{
    return m_status->text();
}

QString MapWindow::coastlineNote() const
{
    return m_coastNote->text();
}

void MapWindow::showStatus(const QString &hovered)
{
    m_status->setText(hovered.isEmpty() ? m_idleStatus : hovered);
}

void MapWindow::updateTitle()
{
    setWindowTitle(m_scene.title().isEmpty() ? QStringLiteral("Map")
                                            : QStringLiteral("Map - ") + m_scene.title());
}

bool MapWindow::saveImage(const QString &path, QString *error)
{
    // Returns false so that each failure path is a single return, with the reason in *error when
    // asked for.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The map could not be saved to %1: %2").arg(QuotedPath(path), why);
        return false;
    };
    // QSaveFile writes aside and only replaces the target on commit; an early return drops the
    // partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const MapView view = m_scene.view();
    // Compared without case, so "Map.SVG" is drawn as SVG; any other suffix gives PNG.
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        // Size and view box are both in window pixels, so SVG user units match screen pixels one
        // to one.
        svg.setSize(view.size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), view.size));
        svg.setTitle(windowTitle());
        svg.setDescription(QStringLiteral("Summits drawn by VELK Planner"));
        QPainter painter;
        if (!painter.begin(&svg))
            return fail(QStringLiteral("the drawing could not start."));
        m_scene.paint(painter, view, 1);
        painter.end();
    } else {
        QImage image;
        m_scene.render(image);
        // The format is set explicitly, so a path like "map.jpeg" still gets PNG data.
        QImageWriter writer(&file, "png");
        if (!writer.write(image))
            return fail(writer.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool MapWindow::printTo(QPrinter &printer, QString *error)
{
    printer.setDocName(windowTitle());
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The map could not be printed: the printer could not start.");
        return false;
    }
    // The window's view, as large as the page takes it, drawn at the
    // printer's resolution in the screen's pixel sizes (96 to the inch).
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // For example, at 1200 dpi deviceScale is 12.5, and a 9600 x 13200 pixel paint area becomes a
    // 768 x 1056 view.
    const double deviceScale = printer.resolution() / 96.0;
    const MapView window = m_scene.view();
    MapView view = window;
    view.size = page.size() / deviceScale;
    // The larger ratio fits the window's whole extent on the page: a 960 x 720 window on that 768
    // x 1056 view gives max(1.25, 0.68) = 1.25, so the metres per pixel grow by 1.25 and the full
    // width fits while the taller page shows more to the north and south.
    view.metresPerPixel = window.metresPerPixel
                          * std::max(window.size.width() / view.size.width(),
                                     window.size.height() / view.size.height());
    // The painter is scaled so the scene draws in 96-dpi units on the printer's finer grid.
    painter.scale(deviceScale, deviceScale);
    m_scene.paint(painter, view, deviceScale);
    painter.end();
    return true;
}

void MapWindow::saveImageAsked()
{
    // Holds the preselected filter; the dialog writes the chosen one back here.
    QString filter = kPngFilter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Map Image"),
                                                QStringLiteral("map.png"),
                                                kPngFilter + QStringLiteral(";;") + kSvgFilter,
                                                &filter);
    if (path.isEmpty())
        return;
    // A suffix is added only when none was typed, following the chosen filter.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == kSvgFilter ? QStringLiteral(".svg") : QStringLiteral(".png");
    QString error;
    if (!saveImage(path, &error))
        ShowMessage(error, MessageButtons::Ok, kAppTitle, this);
}

void MapWindow::printAsked()
{
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF size = m_scene.view().size;
    // Matched to the window's shape before the dialog, where the user can still change it.
    printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape
                                                            : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Map"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!printTo(printer, &error))
        ShowMessage(error, MessageButtons::Ok, kAppTitle, this);
}

MapWindow *ShowMap(MapContent content, QWidget *parent)
{
    // The parent owns the window; WA_DeleteOnClose below also deletes it when closed.
    auto *window = new MapWindow(std::move(content), parent);
    // The layer is set before show, so the first picture already asks for tiles.
    window->setTileLayer(TileLayerFromSettings());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace velk
