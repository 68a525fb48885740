// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/mapcanvas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace velk {

namespace {

// One notch of a mouse wheel (120 in angle units) zooms by this much.
constexpr double kNotchZoom = 1.25;

} // namespace

MapCanvas::MapCanvas(MapScene &scene, QWidget *parent) : QWidget(parent), m_scene(scene)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent covers the whole widget with a frame rendered at its size, so Qt need not clear
    // the background first.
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
    m_frameValid = false;
    // The hover is dropped because dots may have moved or changed number.
    setHover(-1);
    update();
}

void MapCanvas::refreshSoon()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Calls within the 40 ms collapse into one repaint through m_refreshQueued. Unlike refresh,
    // this keeps the hover.
    QTimer::singleShot(40, this, [this] {
        m_refreshQueued = false;
        m_frameValid = false;
        update();
    });
}

void MapCanvas::setSelectedRows(const std::vector<int> &rows)
{
    m_scene.setSelectedRows(rows);
    if (rows.size() == 1) {
        const int dot = m_scene.dotOfRow(rows.front());
        if (dot >= 0) {
            const QPointF at = m_scene.view().toScreen(m_scene.dotPlane(dot));
            // A dot within 8 pixels of an edge counts as outside, and the view is recentred on it
            // at the same scale.
            if (!QRectF(rect()).adjusted(8, 8, -8, -8).contains(at))
                m_scene.setView(m_scene.dotPlane(dot), m_scene.view().metresPerPixel);
        }
    }
    refresh();
}

void MapCanvas::zoomBy(double factor)
{
    m_scene.zoomAbout(QPointF(width() / 2.0, height() / 2.0), factor);
    refresh();
}

void MapCanvas::zoomSteps(int steps)
{
    // One key step zooms by two notches, 1.25 × 1.25 = 1.5625.
    m_scene.zoomSteps(QPointF(width() / 2.0, height() / 2.0), steps, kNotchZoom * kNotchZoom);
    refresh();
}

void MapCanvas::panByShare(double right, double down)
{
    // The view moves right: its content moves left.
    m_scene.panBy(QPointF(-right * width(), -down * height()));
    refresh();
}

void MapCanvas::resetView()
{
    m_scene.fitAll();
    refresh();
}

void MapCanvas::paintEvent(QPaintEvent *)
{
    // The scene is rendered only when invalidated or resized. The hover ring and focus frame are
    // drawn over the cached image, so setHover needs only update().
    if (!m_frameValid || m_frame.size() != size()) {
        m_scene.setSize(size());
        m_scene.render(m_frame);
        m_frameValid = true;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
    if (m_hoverDot >= 0) {
        // The dot under the pointer, ringed.
        const QPointF p = m_scene.view().toScreen(m_scene.dotPlane(m_hoverDot));
        // Centring on a pixel centre keeps the thin ring crisp.
        const QPointF c(std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5);
        const double r = m_scene.dotRadius() + 2.5;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        // The wide white ring under the thin black one keeps it visible on both dark and light
        // ground.
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(c, r, r);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(c, r, r);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by one pixel so the right and bottom edges fall inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void MapCanvas::resizeEvent(QResizeEvent *)
{
    m_scene.setSize(size());
    refresh();
}

void MapCanvas::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    if (m_scene.tiles()) {
        // From tile level to tile level, a level a notch (a touchpad's
        // small turns add up to one).
        m_wheelSteps += delta;
        // Integer division truncates toward zero, and the remainder is kept. For example, 40 + 40
        // + 50 = 130 gives one step and carries 10, while -130 gives -1 and carries -10.
        const int steps = m_wheelSteps / 120;
        m_wheelSteps -= steps * 120;
        if (steps == 0) {
            event->accept();
            return;
        }
        m_scene.zoomSteps(event->position(), steps, kNotchZoom);
    } else {
        // Without tiles the zoom is smooth: a delta of 240 gives 1.25² = 1.5625, and -120 gives
        // 0.8.
        m_scene.zoomAbout(event->position(), std::pow(kNotchZoom, delta / 120.0));
    }
    refresh();
    // After the zoom a different dot may lie under the pointer.
    setHover(m_scene.dotAt(event->position()));
    event->accept();
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position().toPoint();
    // A press only records where it was; moving or releasing decides between drag and click.
    m_lastDragPos = m_pressPos;
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        if (!m_dragging
            && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            setCursor(Qt::ClosedHandCursor);
            QToolTip::hideText();
        }
        if (m_dragging) {
            // Panning by the move since the last event keeps the content under the pointer.
            m_scene.panBy(pos - m_lastDragPos);
            m_lastDragPos = pos;
            refresh();
        }
        // While the button is held, hover is not updated.
        return;
    }
    setHover(m_scene.dotAt(event->position()));
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no recorded press, such as after a double-click, goes to QWidget.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        setHover(m_scene.dotAt(event->position()));
        // A drag's release selects nothing.
        return;
    }
    const int dot = m_scene.dotAt(event->position());
    if (dot >= 0)
        emit dotClicked(m_scene.rowOf(dot));
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double-click: no drag starts from it.
    m_pressed = false;
    m_dragging = false;
    const int dot = m_scene.dotAt(event->position());
    if (dot >= 0)
        emit dotActivated(m_scene.rowOf(dot));
}

void MapCanvas::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomSteps(1);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        zoomSteps(-1);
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
        // Other keys go to QWidget and skip the accept below.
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
        // No tool tip while dragging.
        const int dot = m_dragging ? -1 : m_scene.dotAt(help->pos());
        if (dot >= 0)
            QToolTip::showText(help->globalPos(), m_scene.describeRich(dot), this);
        else
            QToolTip::hideText();
        // The tool tip event counts as handled whether shown or hidden.
        return true;
    }
    return QWidget::event(event);
}

void MapCanvas::setHover(int dot)
{
    // The same dot again: no signal and no repaint.
    if (dot == m_hoverDot)
        return;
    m_hoverDot = dot;
    if (dot < 0)
        QToolTip::hideText();
    setCursor(dot >= 0 ? Qt::PointingHandCursor : Qt::OpenHandCursor);
    // Emitted for -1 too, when the pointer leaves every dot.
    emit hovered(m_scene.describe(dot));
    update();
}

} // namespace velk
