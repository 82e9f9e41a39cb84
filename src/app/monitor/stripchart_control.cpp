// The strip chart's control chart: the subgroup means over the currents, the baseline's centre
// line and control limits beside the test limit, and the means that broke a rule ringed.
#include "app/monitor/stripchart.h"

#include "plotpaint/monitorcolours.h"
#include "stats/controltexts.h"
#include "stats/runmodel.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <optional>

namespace uac {

namespace {

constexpr double meanMarkHalf = 3.0; // pixels
constexpr double alarmRing = 7.0;
constexpr double labelGap = 3.0;

} // namespace

void StripChart::spanControl(StripData &strip) const
{
    const std::optional<ControlBaseline> &baseline = m_model.control().chart().baseline();
    // Only beside currents shown: without them the chart says there is nothing to show.
    if (!m_controlShown || !baseline || !strip.hasValues())
        return;
    strip.low = std::min(strip.low, baseline->lower);
    strip.high = std::max(strip.high, baseline->upper);
}

void StripChart::drawControl(QPainter &painter, const StripGeometry &g, const Shown &shown) const
{
    if (!m_controlShown)
        return;
    painter.save();
    const ControlChart &chart = m_model.control().chart();
    const std::optional<ControlBaseline> &baseline = chart.baseline();
    if (!baseline) {
        // Nothing is judged: the chart says why there are no control limits to draw.
        const QString why = chart.phase() == ControlChart::Phase::Collecting
            ? controltexts::collectingBaseline.arg(chart.baselineProgress())
                  .arg(BaselineBuilder::defaultSubgroups)
            : controltexts::noBaseline;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(g.plot.adjusted(labelGap, labelGap, -labelGap, -labelGap),
            Qt::AlignRight | Qt::AlignBottom, why);
    } else {
        const std::array<std::pair<double, const QString *>, 3> lines { {
            { baseline->upper, &controltexts::upperLimit },
            { baseline->centre, &controltexts::centreLine },
            { baseline->lower, &controltexts::lowerLimit },
        } };
        for (const auto &[value, label] : lines) {
            const double y = g.y.pixel(value);
            const bool centre = label == &controltexts::centreLine;
            painter.setPen(
                QPen(monitorcolours::controlLine, 1.0, centre ? Qt::SolidLine : Qt::DashLine));
            painter.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
            painter.drawText(
                QPointF(g.plot.right() - painter.fontMetrics().horizontalAdvance(*label) - labelGap,
                    y - labelGap),
                *label);
        }
    }
    QPainterPath means;
    std::vector<QPointF> broken;
    for (const ControlPoint &point : m_model.control().points()) {
        const double x = m_zoom.view().xOf(point.sample, point.wallMs);
        if (!shown.holds(x) || !std::isfinite(point.mean))
            continue;
        const QPointF at(g.x.pixel(x), g.y.pixel(point.mean));
        if (means.elementCount() == 0)
            means.moveTo(at);
        else
            means.lineTo(at);
        if (point.broken)
            broken.push_back(at);
    }
    painter.setPen(QPen(monitorcolours::controlMean, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(means);
    painter.setBrush(monitorcolours::controlMean);
    for (int i = 0; i < means.elementCount(); ++i) {
        const QPointF at = means.elementAt(i);
        painter.drawRect(QRectF(
            at.x() - meanMarkHalf, at.y() - meanMarkHalf, 2 * meanMarkHalf, 2 * meanMarkHalf));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(monitorcolours::controlAlarm, 2.0));
    for (const QPointF &at : broken)
        painter.drawEllipse(at, alarmRing, alarmRing);
    painter.restore();
}

} // namespace uac
