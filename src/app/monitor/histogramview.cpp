/*
 * Paints the run model's histogram, working out the geometry afresh at each paint from the current
 * bars, limit, widget size and font, so nothing cached can go stale.
 */
#include "app/monitor/histogramview.h"

#include "app/monitor/monitortexts.h"
#include "app/monitor/plotbackground.h"
#include "plotpaint/histogrampainting.h"
#include "plotpaint/plotpainting.h"
#include "stats/runmodel.h"

#include <QPainter>

namespace uac {

HistogramView::HistogramView(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("histogram"));
    setPlotBackground(*this);
}

HistogramGeometry HistogramView::plotGeometry() const
{
    return histogramGeometry(m_model.histogram().bars(mostBars), m_model.statistics().limit(),
        size(), plotpainting::textMeasure(QFontMetricsF(font())));
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without points there is only a message, and no geometry is computed.
    if (m_model.histogram().total() == 0) {
        painter.drawText(rect(), Qt::AlignCenter, monitortexts::noPoints);
        return;
    }
    const HistogramGeometry g = plotGeometry();
    // When the geometry does not fit the widget, only the background shows.
    if (!g.fits)
        return;
    histogrampainting::draw(painter, g, palette().color(QPalette::WindowText));
}

} // namespace uac
