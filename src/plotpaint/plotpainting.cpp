#include "plotpaint/plotpainting.h"

#include "plotpaint/markers.h"
#include "plotpaint/monitorcolours.h"

#include <QPainter>

namespace uac::plotpainting {

namespace {

constexpr double limitWidth = 1.5;

} // namespace

TextMeasure textMeasure(const QFontMetricsF &metrics)
{
    return { metrics.height(),
        [metrics](const QString &text) { return metrics.horizontalAdvance(text); } };
}

void drawText(QPainter &painter, const PlacedText &text, Qt::Alignment alignment)
{
    if (!text.text.isEmpty())
        painter.drawText(text.rect, int(alignment), text.text);
}

void drawTickLabels(QPainter &painter, const QRectF &plot, const std::vector<PlacedText> &yLabels,
    const std::vector<PlacedText> &xLabels)
{
    for (const PlacedText &label : yLabels) {
        const double y = label.rect.center().y();
        painter.drawLine(QPointF(plot.left() - tickLength, y), QPointF(plot.left(), y));
        drawText(painter, label, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const PlacedText &label : xLabels) {
        const double x = label.rect.center().x();
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tickLength));
        drawText(painter, label, Qt::AlignCenter);
    }
}

QPen limitPen()
{
    return QPen(monitorcolours::limitLine, limitWidth, Qt::DashLine);
}

void drawLimit(QPainter &painter, const LimitMark &mark)
{
    painter.save();
    if (mark.onScale) {
        painter.setPen(limitPen());
        painter.drawLine(mark.line);
    } else {
        markers::offScaleArrow(painter, mark.arrowTip, mark.edge, monitorcolours::limitLine);
        painter.setPen(monitorcolours::limitLine);
    }
    drawText(painter, mark.label);
    painter.restore();
}

} // namespace uac::plotpainting
