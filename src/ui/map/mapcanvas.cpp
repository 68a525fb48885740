#include "ui/map/mapcanvas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace velk {

namespace {

// One notch of a mouse wheel (120 in angle units) zooms by this much.
constexpr double kNotchZoom = 1.25;

} // namespace

MapCanvas::MapCanvas(MapScene &scene, QWidget *parent) : QWidget(parent), scene_(scene)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(200, 150);
}

QSize MapCanvas::sizeHint() const
{
    return {900, 650};
}

void MapCanvas::refresh()
{
    frameValid_ = false;
    setHover(-1);
    update();
}

void MapCanvas::setSelectedRows(const std::vector<int> &rows)
{
    scene_.setSelectedRows(rows);
    if (rows.size() == 1) {
        const int dot = scene_.dotOfRow(rows.front());
        if (dot >= 0) {
            const QPointF at = scene_.view().toScreen(scene_.dotPlane(dot));
            if (!QRectF(rect()).adjusted(8, 8, -8, -8).contains(at))
                scene_.setView(scene_.dotPlane(dot), scene_.view().metresPerPixel);
        }
    }
    refresh();
}

void MapCanvas::zoomBy(double factor)
{
    scene_.zoomAbout(QPointF(width() / 2.0, height() / 2.0), factor);
    refresh();
}

void MapCanvas::panByShare(double right, double down)
{
    // The view moves right: its content moves left.
    scene_.panBy(QPointF(-right * width(), -down * height()));
    refresh();
}

void MapCanvas::resetView()
{
    scene_.fitAll();
    refresh();
}

void MapCanvas::paintEvent(QPaintEvent *)
{
    if (!frameValid_ || frame_.size() != size()) {
        scene_.setSize(size());
        scene_.render(frame_);
        frameValid_ = true;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, frame_);
    if (hoverDot_ >= 0) {
        // The dot under the pointer, ringed.
        const QPointF p = scene_.view().toScreen(scene_.dotPlane(hoverDot_));
        const QPointF c(std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5);
        const double r = scene_.dotRadius() + 2.5;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(c, r, r);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(c, r, r);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void MapCanvas::resizeEvent(QResizeEvent *)
{
    scene_.setSize(size());
    refresh();
}

void MapCanvas::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    scene_.zoomAbout(event->position(), std::pow(kNotchZoom, delta / 120.0));
    refresh();
    setHover(scene_.dotAt(event->position()));
    event->accept();
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressPos_ = event->position().toPoint();
    lastDragPos_ = pressPos_;
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        if (!dragging_
            && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            setCursor(Qt::ClosedHandCursor);
            QToolTip::hideText();
        }
        if (dragging_) {
            scene_.panBy(pos - lastDragPos_);
            lastDragPos_ = pos;
            refresh();
        }
        return;
    }
    setHover(scene_.dotAt(event->position()));
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        setHover(scene_.dotAt(event->position()));
        return;
    }
    const int dot = scene_.dotAt(event->position());
    if (dot >= 0)
        emit dotClicked(scene_.rowOf(dot));
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double-click: no drag starts from it.
    pressed_ = false;
    dragging_ = false;
    const int dot = scene_.dotAt(event->position());
    if (dot >= 0)
        emit dotActivated(scene_.rowOf(dot));
}

void MapCanvas::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(kNotchZoom * kNotchZoom);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        zoomBy(1 / (kNotchZoom * kNotchZoom));
        break;
    case Qt::Key_Left:
        panByShare(-0.125, 0);
        break;
    case Qt::Key_Right:
        panByShare(0.125, 0);
        break;
    case Qt::Key_Up:
        panByShare(0, -0.125);
        break;
    case Qt::Key_Down:
        panByShare(0, 0.125);
        break;
    case Qt::Key_Home:
        resetView();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MapCanvas::leaveEvent(QEvent *event)
{
    setHover(-1);
    QWidget::leaveEvent(event);
}

bool MapCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int dot = dragging_ ? -1 : scene_.dotAt(help->pos());
        if (dot >= 0)
            QToolTip::showText(help->globalPos(), scene_.describeRich(dot), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void MapCanvas::setHover(int dot)
{
    if (dot == hoverDot_)
        return;
    hoverDot_ = dot;
    if (dot < 0)
        QToolTip::hideText();
    setCursor(dot >= 0 ? Qt::PointingHandCursor : Qt::OpenHandCursor);
    emit hovered(scene_.describe(dot));
    update();
}

} // namespace velk
