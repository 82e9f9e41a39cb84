#include "report/controlplot.h"

#include "pastrun/pastcontrol.h"
#include "plotpaint/monitorcolours.h"
#include "stats/axisscale.h"
#include "stats/controltexts.h"
#include "stats/niceticks.h"
#include "util/numbers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace uac {

namespace {

constexpr int wantedTicks = 6;
constexpr double tickLength = 4.0;
constexpr double ringRadius = 5.0;
constexpr double markHalf = 1.5;

// The lowest and highest of the means and the baseline's lines, finite ones only.
std::pair<double, double> valueRange(const PastControl &control)
{
    double low = INFINITY;
    double high = -INFINITY;
    for (const ControlPoint &point : control.points) {
        if (!std::isfinite(point.mean))
            continue;
        low = std::min(low, point.mean);
        high = std::max(high, point.mean);
    }
    if (control.baseline) {
        low = std::min(low, control.baseline->lower);
        high = std::max(high, control.baseline->upper);
    }
    return { low, high };
}

} // namespace

void paintControlChart(
    QPainter &painter, const QRectF &area, const PastControl &control, const QColor &ink)
{
    if (control.points.empty())
        return;
    painter.save();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const auto [low, high] = valueRange(control);
    const AxisTicks yTicks = niceTicks(low, high, wantedTicks);
    const AxisTicks xTicks
        = niceTicks(1.0, double(control.points.back().subgroup), wantedTicks, 1.0);
    double labelWidth = 0.0;
    for (const double value : yTicks.values)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(yTicks.label(value)));
    const double lineLabelWidth = metrics.horizontalAdvance(QStringLiteral("UCL 0000.000"));
    const QRectF plot(area.left() + labelWidth + tickLength * 2, area.top() + metrics.height() / 2,
        area.width() - labelWidth - tickLength * 2 - lineLabelWidth,
        area.height() - metrics.height() * 2.5);
    const AxisScale x(xTicks.low, xTicks.high, plot.left(), plot.right());
    const AxisScale y(yTicks.low, yTicks.high, plot.bottom(), plot.top());

    // Axes and ticks.
    painter.setPen(QPen(ink, 0.8));
    painter.drawRect(plot);
    for (const double value : yTicks.values) {
        const double at = y.pixel(value);
        painter.drawLine(QPointF(plot.left() - tickLength, at), QPointF(plot.left(), at));
        painter.drawText(
            QRectF(area.left(), at - metrics.height() / 2, labelWidth, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, yTicks.label(value));
    }
    for (const double value : xTicks.values) {
        const double at = x.pixel(value);
        painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() + tickLength));
        painter.drawText(QRectF(at - 50, plot.bottom() + tickLength, 100, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, xTicks.label(value));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + tickLength + metrics.height(),
                         plot.width(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, controltexts::subgroupAxis);

    // The baseline's lines, each labelled with its value at the right.
    if (control.baseline) {
        const ControlBaseline &b = *control.baseline;
        const std::array<std::pair<double, const QString *>, 3> lines { {
            { b.upper, &controltexts::upperLimit },
            { b.centre, &controltexts::centreLine },
            { b.lower, &controltexts::lowerLimit },
        } };
        for (const auto &[value, label] : lines) {
            const double at = y.pixel(value);
            painter.setPen(
                QPen(ink, 0.8, label == &controltexts::centreLine ? Qt::SolidLine : Qt::DashLine));
            painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
            painter.drawText(QRectF(plot.right() + tickLength, at - metrics.height() / 2,
                                 lineLabelWidth, metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter, *label + u' ' + formatFixed3(value));
        }
    }

    // The means, one pixel column at a time: its lowest and highest, joined to the next.
    painter.setClipRect(plot.adjusted(-ringRadius, -ringRadius, ringRadius, ringRadius));
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath means;
    std::vector<QPointF> rings;
    int column = std::numeric_limits<int>::min();
    double columnLow = 0.0;
    double columnHigh = 0.0;
    const auto flush = [&] {
        if (column == std::numeric_limits<int>::min())
            return;
        const QPointF from(column, y.pixel(columnLow));
        if (means.elementCount() == 0)
            means.moveTo(from);
        else
            means.lineTo(from);
        if (columnHigh != columnLow)
            means.lineTo(QPointF(column, y.pixel(columnHigh)));
    };
    for (const ControlPoint &point : control.points) {
        if (!std::isfinite(point.mean))
            continue;
        const double px = x.pixel(double(point.subgroup));
        if (int(px) != column) {
            flush();
            column = int(px);
            columnLow = columnHigh = point.mean;
        } else {
            columnLow = std::min(columnLow, point.mean);
            columnHigh = std::max(columnHigh, point.mean);
        }
        if (point.broken && (rings.empty() || rings.back().x() != px))
            rings.push_back(QPointF(px, y.pixel(point.mean)));
    }
    flush();
    painter.setPen(QPen(ink, 0.8));
    painter.drawPath(means);
    if (control.points.size() <= size_t(plot.width() / (4 * markHalf))) {
        painter.setBrush(ink);
        for (int i = 0; i < means.elementCount(); ++i) {
            const QPointF at = means.elementAt(i);
            painter.drawEllipse(at, markHalf, markHalf);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(monitorcolours::controlAlarm, 1.5));
    for (const QPointF &at : rings)
        painter.drawEllipse(at, ringRadius, ringRadius);
    painter.restore();
}

} // namespace uac
