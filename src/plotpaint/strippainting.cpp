#include "plotpaint/strippainting.h"

#include "plotpaint/markers.h"
#include "plotpaint/monitorcolours.h"
#include "plotpaint/plotpainting.h"

#include <QPainter>

namespace uac::strippainting {

void drawAxes(QPainter &painter, const StripGeometry &g, const QColor &ink)
{
    painter.setPen(monitorcolours::grid);
    for (const double value : g.yTicks.values)
        painter.drawLine(
            QPointF(g.plot.left(), g.y.pixel(value)), QPointF(g.plot.right(), g.y.pixel(value)));
    painter.setPen(ink);
    for (const PlacedText &label : g.yLabels) {
        const double y = label.rect.center().y();
        painter.drawLine(QPointF(g.plot.left() - tickLength, y), QPointF(g.plot.left(), y));
        plotpainting::drawText(painter, label, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const PlacedText &label : g.xLabels) {
        const double x = label.rect.center().x();
        painter.drawLine(QPointF(x, g.plot.bottom()), QPointF(x, g.plot.bottom() + tickLength));
        plotpainting::drawText(painter, label, Qt::AlignCenter);
    }
    painter.drawRect(g.plot);
    plotpainting::drawText(painter, g.xTitle, Qt::AlignCenter);
    plotpainting::drawText(painter, g.axisTitle);
    painter.setPen(monitorcolours::grid);
    painter.drawRect(g.band);
    painter.setPen(ink);
    plotpainting::drawText(painter, g.bandLabel, Qt::AlignRight | Qt::AlignVCenter);
}

void drawLegend(QPainter &painter, const StripGeometry &g, const QColor &ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    markers::passDot(painter, g.passMarker, dotRadius);
    markers::failCross(painter, g.failMarker, crossHalf);
    painter.setPen(plotpainting::limitPen());
    painter.drawLine(g.limitSwatch);
    painter.setPen(ink);
    for (const PlacedText *word : { &g.passWord, &g.failWord, &g.limitWord })
        plotpainting::drawText(painter, *word);
    painter.restore();
}

} // namespace uac::strippainting
