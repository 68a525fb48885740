// SPDX-License-Identifier: GPL-3.0-or-later
// The marks a map scene draws over the dots: the chosen summit, the home,
// the scale bar and the colour legend.
#include "ui/map/mapscene.h"

#include "core/geo/geo.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velk {

namespace {

const QColor kInk(0x20, 0x20, 0x20);

// A round length for a scale bar: 1, 2 or 5 times a power of ten, at most
// `most`.
double RoundLength(double most)
{
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * power <= most)
            return m * power;
    return power;
}

QString NumberText(double value)
{
    // Up to three significant digits, no exponent for the values a list
    // has ("0.00123", "12.5", "1500"), with the locale's decimal separator
    // as the lists have it.
    if (value >= 1000)
        return QString::number(value, 'f', 0);
    const int decimals = std::clamp(2 - int(std::floor(std::log10(value))), 0, 8);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Text with a pale halo, readable over lines and dots.
void HaloText(QPainter &painter, const QPointF &at, const QString &text, const QColor &colour)
{
    QPainterPath path;
    path.addText(at, painter.font(), text);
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

// A label of the colour legend: its text and where it stands on the bar,
// pixels down from the bar's top.
struct LegendLabel
{
    double y;
    QString text;
};

// The legend's labels on a bar `barHeight` pixels high: the scale's ends
// and the round values between them that keep at least `gap` pixels clear
// of the labels before them.
std::vector<LegendLabel> LegendLabels(const ValueScale &scale, double barHeight, double gap)
{
    std::vector<LegendLabel> labels;
    const double low = scale.low();
    const double high = scale.high();
    if (scale.empty()) {
        labels.push_back({barHeight / 2, QStringLiteral("0")});
    } else if (low == high) {
        labels.push_back({barHeight / 2, NumberText(low)});
    } else {
        labels.push_back({barHeight, QStringLiteral("\u2264 ") + NumberText(low)});
        labels.push_back({0, QStringLiteral("\u2265 ") + NumberText(high)});
        // Round values between, where they keep clear of the others.
        for (double t : scale.ticks()) {
            const double y = barHeight * (1 - scale.fraction(t));
            const bool clear = std::all_of(labels.begin(), labels.end(), [&](const LegendLabel &l) {
                return std::fabs(l.y - y) >= gap;
            });
            if (clear)
                labels.push_back({y, NumberText(t)});
        }
    }
    return labels;
}

// The legend's colour bar: the scale's steps from the lowest at the bottom,
// or the middle colour alone when the scale has a single value or none.
void DrawLegendBar(QPainter &painter, const QRectF &bar, const ValueScale &scale)
{
    painter.setPen(Qt::NoPen);
    if (scale.empty() || scale.low() == scale.high()) {
        painter.setBrush(QColor::fromRgb(ValueScale::colour(ValueScale::kSteps / 2)));
        painter.drawRect(bar);
    } else {
        for (int step = 0; step < ValueScale::kSteps; ++step) {
            const double y1 = bar.bottom() - bar.height() * step / ValueScale::kSteps;
            const double y0 = bar.bottom() - bar.height() * (step + 1) / ValueScale::kSteps;
            painter.setBrush(QColor::fromRgb(ValueScale::colour(step)));
            painter.drawRect(QRectF(bar.left(), y0, bar.width(), y1 - y0 + 0.5));
        }
    }
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
}

} // namespace

void MapScene::drawOverlay(QPainter &painter, const MapView &view)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);

    if (m_hasChosen) {
        // The summit a neighbours list is measured from: a triangle.
        const QPointF c = view.toScreen(m_chosen);
        const QPolygonF triangle({c + QPointF(0, -9), c + QPointF(8, 6), c + QPointF(-8, 6)});
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(triangle);
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(0x1b, 0x9e, 0x77));
        painter.drawPolygon(triangle);
        if (!m_chosenReference.isEmpty())
            HaloText(painter, c + QPointF(11, 5), m_chosenReference, kInk);
    }
    if (m_homePlaced) {
        // The home: a ringed target.
        const QPointF c = view.toScreen(m_home);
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
    if (m_placed == 0 && m_withoutPosition + m_beyondReach > 0) {
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(kInk);
        painter.drawText(QRectF(QPointF(0, 0), view.size), Qt::AlignCenter,
                         QStringLiteral("No summit of this list has a position to show."));
    }
    drawScaleBar(painter, view);
    drawLegend(painter, view);
    drawAttribution(painter, view);
}

void MapScene::drawScaleBar(QPainter &painter, const MapView &view)
{
    const double unitMetres = m_miles ? kKmPerMile * 1000 : 1000;
    const QString unit = m_miles ? QStringLiteral("miles") : QStringLiteral("km");
    // At most 150 pixels long; true at the middle of the view.
    const double ground = view.metresPerPixel * m_projection->groundScale(view.centre);
    const double most = 150 * ground / unitMetres;
    const double length = RoundLength(most);
    const double pixels = length * unitMetres / ground;
    QString label = NumberText(length) + QLatin1Char(' ') + unit;
    if (m_miles && length == 1)
        label = QStringLiteral("1 mile");
    const QPointF start(14, view.size.height() - 16);
    const QPointF end = start + QPointF(pixels, 0);

    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    // On a pale card, like the legend, so that dots do not hide it.
    const QFontMetricsF metrics(font);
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
    if (m_placed == 0)
        return;
    const QString title = m_miles ? QStringLiteral("Points per mile") : QStringLiteral("Points per km");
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
    const std::vector<LegendLabel> labels =
        LegendLabels(m_scale, barHeight, labelMetrics.height() + 3);
    double labelWidth = 0;
    for (const LegendLabel &l : labels)
        labelWidth = std::max(labelWidth, labelMetrics.horizontalAdvance(l.text));
    const double barWidth = 14;
    const double padding = 8;
    const double width = std::max(titleMetrics.horizontalAdvance(title),
                                  barWidth + 6 + labelWidth) + 2 * padding;
    const double height = padding + titleMetrics.height() + 6 + barHeight
                          + labelMetrics.height() / 2 + padding;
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
    DrawLegendBar(painter, bar, m_scale);
    painter.setFont(labelFont);
    for (const LegendLabel &l : labels) {
        const double y = bar.top() + l.y;
        painter.setPen(kInk);
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 3, y));
        painter.drawText(QPointF(bar.right() + 6, y + labelMetrics.ascent() / 2 - 1), l.text);
    }
}

} // namespace velk
