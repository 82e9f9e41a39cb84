#include "app/monitor/histogramview.h"

#include "app/monitor/monitorcolours.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/plotpainting.h"
#include "stats/runmodel.h"

#include <QPainter>

namespace uac {

namespace {

void drawColumn(QPainter &painter, const HistogramColumn &column)
{
    // A rectangle's outline reaches one pixel beyond it to the right and below. Passes are
    // one colour, outline and all: a plain fill, the quickest there is.
    if (!column.passes.isEmpty())
        painter.fillRect(column.passes, monitorcolours::passMark);
    if (!column.fails.isEmpty()) {
        const QRectF hatched = column.fails.adjusted(0, 0, -1, -1);
        painter.fillRect(hatched, QBrush(monitorcolours::failMark, Qt::BDiagPattern));
        painter.setPen(monitorcolours::failMark);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(hatched);
    }
}

} // namespace

HistogramView::HistogramView(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("histogram"));
    plotpainting::setPlotBackground(*this);
}

HistogramGeometry HistogramView::plotGeometry() const
{
    return histogramGeometry(m_model.histogram().bars(mostBars), m_model.statistics().limit(),
        size(), plotpainting::textMeasure(QFontMetricsF(font())));
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_model.histogram().total() == 0) {
        painter.drawText(rect(), Qt::AlignCenter, monitortexts::noPoints);
        return;
    }
    const HistogramGeometry g = plotGeometry();
    if (!g.fits)
        return;
    drawBars(painter, g);
    drawAxes(painter, g);
    if (g.limit)
        plotpainting::drawLimit(painter, *g.limit);
}

void HistogramView::drawBars(QPainter &painter, const HistogramGeometry &g) const
{
    painter.setPen(monitorcolours::grid);
    for (const double value : g.yTicks.values)
        painter.drawLine(
            QPointF(g.plot.left(), g.y.pixel(value)), QPointF(g.plot.right(), g.y.pixel(value)));
    for (const HistogramColumn &column : g.bulk)
        drawColumn(painter, column);
    for (const std::optional<HistogramColumn> &side : { g.below, g.above }) {
        if (side)
            drawColumn(painter, *side);
    }
}

void HistogramView::drawAxes(QPainter &painter, const HistogramGeometry &g) const
{
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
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
    plotpainting::drawText(painter, g.belowLabel, Qt::AlignCenter);
    plotpainting::drawText(painter, g.aboveLabel, Qt::AlignCenter);
    painter.drawRect(g.plot);
    plotpainting::drawText(painter, g.xTitle, Qt::AlignCenter);
    plotpainting::drawText(painter, g.countTitle);
}

} // namespace uac
