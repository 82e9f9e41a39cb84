#include "app/monitor/runplotview.h"

#include "pastrun/pastrun.h"
#include "report/runplots.h"

#include <QPainter>

namespace uac {

RunPlotView::RunPlotView(Plot plot, QWidget *parent)
    : QWidget(parent)
    , m_plot(plot)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void RunPlotView::setRun(const PastRun *run)
{
    m_run = run;
    update();
}

void RunPlotView::paintEvent(QPaintEvent *)
{
    if (!m_run)
        return;
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    if (m_plot == Plot::Chart)
        paintRunChart(painter, rect(), *m_run, ink);
    else
        paintRunHistogram(painter, rect(), *m_run, ink);
}

} // namespace uac
