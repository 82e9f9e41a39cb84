#include "report/runplots.h"

#include "pastrun/pastrun.h"
#include "plotpaint/histogrampainting.h"
#include "plotpaint/markers.h"
#include "plotpaint/monitorcolours.h"
#include "plotpaint/plotpainting.h"
#include "plotpaint/strippainting.h"
#include "report/reporttexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace uac {

namespace {

// Fewer pixels than this a point, and a column's points are drawn as one stroke.
constexpr double pixelsPerPoint = 3.0;
constexpr double strokeHalfWidth = 1.0;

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

// Where a column's points go across: at its sample when it holds one, else its middle.
double columnX(const StripGeometry &g, const PointColumn &column)
{
    return g.x.pixel((double(column.firstSample) + double(column.lastSample)) / 2.0);
}

void drawPasses(QPainter &painter, const StripGeometry &g, const PointColumn &column, bool dense)
{
    const double x = columnX(g, column);
    if (dense) {
        // The column's passes as one stroke from their lowest to their highest.
        const double top = g.y.pixel(column.passHigh);
        const double bottom = g.y.pixel(column.passLow);
        painter.fillRect(QRectF(QPointF(x - strokeHalfWidth, top - strokeHalfWidth),
                             QPointF(x + strokeHalfWidth, bottom + strokeHalfWidth)),
            monitorcolours::passMark);
        return;
    }
    markers::passDot(painter, { x, g.y.pixel(column.passLow) }, strippainting::dotRadius);
    if (column.passHigh != column.passLow)
        markers::passDot(painter, { x, g.y.pixel(column.passHigh) }, strippainting::dotRadius);
}

void drawFails(QPainter &painter, const StripGeometry &g, const PointColumn &column)
{
    // Both extremes: a column's highest fail and its lowest stay in sight.
    const double x = columnX(g, column);
    markers::failCross(painter, { x, g.y.pixel(column.failHigh) }, strippainting::crossHalf);
    if (column.failLow != column.failHigh)
        markers::failCross(painter, { x, g.y.pixel(column.failLow) }, strippainting::crossHalf);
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
            const std::vector<PointColumn> columns
                = run.points.columns(std::max(1, int(g.plot.width())));
            const bool dense = double(run.points.points()) * pixelsPerPoint > g.plot.width();
            painter.save();
            painter.setClipRect(
                g.plot.adjusted(-strippainting::crossHalf - 1, -strippainting::crossHalf - 1,
                    strippainting::crossHalf + 1, strippainting::crossHalf + 1));
            painter.setRenderHint(QPainter::Antialiasing, true);
            for (const LimitMark &mark : g.limits)
                plotpainting::drawLimit(painter, mark);
            // Passes first, so a fail is never hidden under a pass.
            for (const PointColumn &column : columns) {
                if (column.hasPasses())
                    drawPasses(painter, g, column, dense);
            }
            for (const PointColumn &column : columns) {
                if (column.hasFails())
                    drawFails(painter, g, column);
            }
            painter.restore();
            painter.setRenderHint(QPainter::Antialiasing, true);
            for (const PointColumn &column : columns) {
                if (column.unreadable > 0)
                    markers::failCross(painter, { columnX(g, column), g.band.center().y() },
                        strippainting::crossHalf);
            }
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
