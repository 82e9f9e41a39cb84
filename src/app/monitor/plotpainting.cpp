#include "app/monitor/plotpainting.h"

#include "app/monitor/markers.h"
#include "app/monitor/monitorcolours.h"

#include <QPainter>
#include <QWidget>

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

void setPlotBackground(QWidget &plot)
{
    plot.setAutoFillBackground(true);
    QPalette palette = plot.palette();
    palette.setColor(QPalette::Window, Qt::white);
    plot.setPalette(palette);
}

} // namespace uac::plotpainting
