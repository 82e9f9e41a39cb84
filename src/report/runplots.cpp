#include "report/runplots.h"

#include "pastrun/pastrun.h"
#include "plotpaint/histogrampainting.h"
#include "plotpaint/plotpainting.h"
#include "plotpaint/pointmapper.h"
#include "plotpaint/pointpainting.h"
#include "plotpaint/strippainting.h"
#include "report/reporttexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace uac {

namespace {

TextMeasure measureOf(const QPainter &painter)
{
    return plotpainting::textMeasure(QFontMetricsF(painter.font(), painter.device()));
}

StripData stripData(const PastRun &run)
{
    StripData data;
    data.xLow = double(run.points.firstSample());
    data.xHigh = std::max(data.xLow + 1.0, double(run.points.lastSample()));
    data.points = run.points.points();
    if (run.statistics.minimum() && run.statistics.maximum()) {
        data.low = *run.statistics.minimum();
        data.high = *run.statistics.maximum();
    }
    data.limits = run.limits;
    return data;
}

// The run's points in the chart's columns of pixels. The run keeps them as the extremes of
// stretches of samples, one stretch a column, each placed at the middle of its samples.
MappedPoints mappedPoints(const PastRun &run, const StripGeometry &g)
{
    PointMapper mapper(g);
    for (const PointColumn &column : run.points.columns(std::max(1, int(g.plot.width()))))
        mapper.add((double(column.firstSample) + double(column.lastSample)) / 2.0, column);
    return mapper.result();
}

} // namespace

void paintRunChart(QPainter &painter, const QRectF &area, const PastRun &run, const QColor &ink)
{
    painter.save();
    painter.translate(area.topLeft());
    const StripGeometry g = stripGeometry(stripData(run), area.size(), measureOf(painter));
    if (g.fits) {
        strippainting::drawAxes(painter, g, ink);
        strippainting::drawLegend(painter, g, ink);
        if (run.points.isEmpty()) {
            painter.setPen(ink);
            painter.drawText(g.plot, Qt::AlignCenter, reporttexts::noMeasurements);
        } else {
            const MappedPoints points = mappedPoints(run, g);
            painter.save();
            painter.setClipRect(pointpainting::pointClip(g));
            painter.setRenderHint(QPainter::Antialiasing, true);
            for (const LimitMark &mark : g.limits)
                plotpainting::drawLimit(painter, mark);
            pointpainting::drawPoints(painter, g, points, {});
            painter.restore();
            pointpainting::drawUnreadable(painter, g, points, {});
        }
    }
    painter.restore();
}

void paintRunHistogram(QPainter &painter, const QRectF &area, const PastRun &run, const QColor &ink)
{
    painter.save();
    painter.translate(area.topLeft());
    if (run.histogram.total() == 0) {
        painter.setPen(ink);
        painter.drawText(
            QRectF(QPointF(0, 0), area.size()), Qt::AlignCenter, reporttexts::noMeasurements);
    } else {
        const HistogramGeometry g
            = histogramGeometry(run.histogram.bars(histogrampainting::mostBars),
                run.statistics.limit(), area.size(), measureOf(painter));
        if (g.fits)
            histogrampainting::draw(painter, g, ink);
    }
    painter.restore();
}

} // namespace uac
