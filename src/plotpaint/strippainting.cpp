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
    plotpainting::drawTickLabels(painter, g.plot, g.yLabels, g.xLabels);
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
