/*
 * Paints a percentage as three layers: a rounded background, the bar clipped to a smaller
 * rounding, and a half-transparent border in the bar's colour on top. The setters store a value
 * and request a repaint, and painting works from those values and the current size.
 */
#include "TqamProgressBar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TqamProgressBar::TqamProgressBar(QWidget* parent)
    : QWidget(parent)
{
    // The corners outside the rounded frame are not painted, so what lies behind must be drawn
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TqamProgressBar::SetPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == FPercent)
        return;
    FPercent = percent;
    update();
}

void TqamProgressBar::SetBarColor(const QColor& color)
{
    FBarColor = color;
    update();
}

void TqamProgressBar::SetBackColor(const QColor& color)
{
    FBackColor = color;
    update();
}

void TqamProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels, which keeps straight
    // edges sharp.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(4.0, outer.height() / 2);
    QPainterPath frame;
    frame.addRoundedRect(outer, radius, radius);
    painter.fillPath(frame, FBackColor);

    // The bar sits one pixel inside the border and is clipped to its rounding.
    const QRectF inner = outer.adjusted(1.5, 1.5, -1.5, -1.5);
    if (FPercent > 0 && inner.width() > 0) {
        QRectF bar = inner;
        // At 150 x 12 the inner area is 146 wide, so 50 percent gives a bar of 73.
        bar.setWidth(inner.width() * FPercent / 100.0);
        QPainterPath innerPath;
        innerPath.addRoundedRect(inner, std::max<qreal>(0, radius - 1.5), std::max<qreal>(0, radius - 1.5));
        painter.save();
        painter.setClipPath(innerPath);
        painter.fillRect(bar, FBarColor);
        painter.restore();
    }
    QColor border = FBarColor;
    border.setAlpha(150);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
}
