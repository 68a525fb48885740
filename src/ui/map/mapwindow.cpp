#include "ui/map/mapwindow.h"

#include "ui/widgets/messagebox.h"

#include <QAction>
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
#include <QStatusBar>
#include <QSvgGenerator>

namespace velk {

namespace {

const QString kPngFilter = QStringLiteral("PNG image (*.png)");
const QString kSvgFilter = QStringLiteral("SVG drawing (*.svg)");

} // namespace

MapWindow::MapWindow(MapContent content, QWidget *parent, const QString &coastFolder)
    : QMainWindow(parent), scene_(coastFolder)
{
    canvas_ = new MapCanvas(scene_, this);
    setCentralWidget(canvas_);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *save = file->addAction(QStringLiteral("Save Map &Image..."), this,
                                    &MapWindow::saveImageAsked);
    save->setShortcut(QKeySequence::Save);
    QAction *print = file->addAction(QStringLiteral("&Print..."), this, &MapWindow::printAsked);
    print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    QAction *close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction *in = view->addAction(QStringLiteral("Zoom &In"), canvas_,
                                  [this] { canvas_->zoomBy(1.5625); });
    in->setShortcut(QKeySequence::ZoomIn);
    QAction *out = view->addAction(QStringLiteral("Zoom &Out"), canvas_,
                                   [this] { canvas_->zoomBy(1 / 1.5625); });
    out->setShortcut(QKeySequence::ZoomOut);
    view->addAction(QStringLiteral("&Whole List"), canvas_, [this] { canvas_->resetView(); });

    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    coastNote_ = new QLabel(this);
    coastNote_->setEnabled(false); // greyed: a note, not news
    statusBar()->addPermanentWidget(coastNote_);

    connect(canvas_, &MapCanvas::dotClicked, this, &MapWindow::dotClicked);
    connect(canvas_, &MapCanvas::dotActivated, this, &MapWindow::dotActivated);
    connect(canvas_, &MapCanvas::hovered, this, &MapWindow::showStatus);

    setContent(std::move(content));
    resize(960, 720);
}

MapWindow::~MapWindow() = default;

void MapWindow::setContent(MapContent content)
{
    scene_.setContent(std::move(content));
    const QLocale locale;
    if (!scene_.projectionError().isEmpty()) {
        idleStatus_ = scene_.projectionError();
    } else {
        idleStatus_ = scene_.dotCount() == 1
                          ? QStringLiteral("1 summit on the map")
                          : QStringLiteral("%1 summits on the map")
                                .arg(locale.toString(qulonglong(scene_.dotCount())));
        idleStatus_ += QLatin1Char('.');
        if (scene_.withoutPositionCount() > 0)
            idleStatus_ += QStringLiteral(" Not shown: %1 without a position.")
                               .arg(locale.toString(qulonglong(scene_.withoutPositionCount())));
        if (scene_.beyondReachCount() > 0)
            idleStatus_ += QStringLiteral(" Not shown: %1 too far from home for this map%2.")
                               .arg(locale.toString(qulonglong(scene_.beyondReachCount())),
                                    scene_.projection().onGrid()
                                        ? QStringLiteral(" (the National Grid reaches about "
                                                         "3,300 km from Great Britain)")
                                        : QString());
    }
    coastNote_->setText(scene_.coastlineAvailable() ? QString()
                                                    : QStringLiteral("Coastline data not installed"));
    coastNote_->setVisible(!scene_.coastlineAvailable());
    showStatus(QString());
    updateTitle();
    canvas_->refresh();
}

void MapWindow::setSelectedRows(const std::vector<int> &rows)
{
    canvas_->setSelectedRows(rows);
}

QString MapWindow::statusText() const
{
    return status_->text();
}

QString MapWindow::coastlineNote() const
{
    return coastNote_->text();
}

void MapWindow::showStatus(const QString &hovered)
{
    status_->setText(hovered.isEmpty() ? idleStatus_ : hovered);
}

void MapWindow::updateTitle()
{
    setWindowTitle(scene_.title().isEmpty() ? QStringLiteral("Map")
                                            : QStringLiteral("Map - ") + scene_.title());
}

bool MapWindow::saveImage(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The map could not be saved to '%1': %2").arg(path, why);
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const MapView view = scene_.view();
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(view.size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), view.size));
        svg.setTitle(windowTitle());
        svg.setDescription(QStringLiteral("Summits drawn by VELK Planner"));
        QPainter painter;
        if (!painter.begin(&svg))
            return fail(QStringLiteral("the drawing could not start."));
        scene_.paint(painter, view, 1);
        painter.end();
    } else {
        QImage image;
        scene_.render(image);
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
    const double deviceScale = printer.resolution() / 96.0;
    const MapView window = scene_.view();
    MapView view = window;
    view.size = page.size() / deviceScale;
    view.metresPerPixel = window.metresPerPixel
                          * std::max(window.size.width() / view.size.width(),
                                     window.size.height() / view.size.height());
    painter.scale(deviceScale, deviceScale);
    scene_.paint(painter, view, deviceScale);
    painter.end();
    return true;
}

void MapWindow::saveImageAsked()
{
    QString filter = kPngFilter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Map Image"),
                                                QStringLiteral("map.png"),
                                                kPngFilter + QStringLiteral(";;") + kSvgFilter,
                                                &filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == kSvgFilter ? QStringLiteral(".svg") : QStringLiteral(".png");
    QString error;
    if (!saveImage(path, &error))
        ShowMessage(error, MessageButtons::Ok, kAppTitle, this);
}

void MapWindow::printAsked()
{
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF size = scene_.view().size;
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
    auto *window = new MapWindow(std::move(content), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace velk
