// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace velk {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // The text is treated as plain, as paintEvent measures and draws the raw string.
    setTextFormat(Qt::PlainText);
}

QRect ElidedLabel::textArea() const
{
    // The margin comes off every side. isCut and paintEvent share this one rect, so the tooltip is
    // offered exactly when an ellipsis is drawn.
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

bool ElidedLabel::isCut() const
{
    return fontMetrics().horizontalAdvance(text()) > textArea().width();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = textArea();
    // elidedText returns the text whole when it fits. Only the drawn copy is cut; text() keeps the
    // full string.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

bool ElidedLabel::event(QEvent *event)
{
    // A tooltip of its own, when one is set, is shown as usual.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // A label that is not cut hides any tooltip still showing. Returning true keeps QLabel
        // from handling the event.
        if (isCut())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace velk
