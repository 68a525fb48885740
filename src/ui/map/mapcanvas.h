// SPDX-License-Identifier: GPL-3.0-or-later
// The map on the screen: shows a MapScene and lets the user move about it.
//   - wheel: zoom about the pointer; drag: pan;
//   - + and -: zoom about the middle; arrows: pan by an eighth of the view;
//     Home: the whole list again;
//   - resting on a dot: its texts in a tool tip (and hover());
//   - a click on a dot: dotClicked; a double-click: dotActivated.
#pragma once

#include "ui/map/mapscene.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <vector>

namespace velk {

class MapCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit MapCanvas(MapScene &scene, QWidget *parent = nullptr);

    MapScene &scene() { return m_scene; }

    // The scene changed (content, view or selection): draw it again.
    void refresh();
    // The same a moment later, once for any number of calls meanwhile
    // (tiles arriving).
    void refreshSoon();

    // Highlights the dots of these rows. When exactly one row is given and
    // its dot lies outside the view, the view moves to it.
    void setSelectedRows(const std::vector<int> &rows);

    // Zooms about the middle of the view (factor > 1: closer); pans by a
    // share of the view's size; shows the whole list.
    void zoomBy(double factor);
    // Zooms by `steps` (> 0 closer) about the middle: a step of the keys
    // and the menu, from tile level to tile level under tiles.
    void zoomSteps(int steps);
    void panByShare(double right, double down);
    void resetView();

    QSize sizeHint() const override;

signals:
    void dotClicked(int row);
    void dotActivated(int row);
    // The dot under the pointer changed: its one-line description, or ""
    // when the pointer left it.
    void hovered(const QString &description);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setHover(int dot);

    MapScene &m_scene;
    QImage m_frame;
    bool m_frameValid = false;
    bool m_refreshQueued = false;
    int m_wheelSteps = 0; // a wheel's eighths of a degree not yet zoomed by
    int m_hoverDot = -1;
    // A press on the map: a click unless the pointer moves away far enough
    // to make it a drag.
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_lastDragPos;
};

} // namespace velk
