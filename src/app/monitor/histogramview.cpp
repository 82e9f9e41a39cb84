#include "app/monitor/histogramview.h"

#include "app/monitor/monitorcolours.h"
#include "app/monitor/monitortexts.h"
#include "stats/axisscale.h"
#include "stats/niceticks.h"
#include "stats/runmodel.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace uac {

namespace {

constexpr int wantedTicks = 5;
constexpr int tickLength = 4;

} // namespace

HistogramView::HistogramView(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("histogram"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const RunHistogram &histogram = m_model.histogram();
    const std::optional<double> limit = m_model.statistics().limit();
    const std::optional<int> firstUsed = histogram.firstUsed();
    if (!firstUsed) {
        painter.drawText(rect(), Qt::AlignCenter, monitortexts::noPoints);
        return;
    }

    // Neighbouring bins are shown together so that at most mostBars bars remain.
    const int first = *firstUsed;
    const int last = *histogram.lastUsed();
    const int group = (last - first) / mostBars + 1;
    std::vector<qint64> bars;
    for (int bin = first; bin <= last; bin += group) {
        qint64 count = 0;
        for (int j = bin; j < std::min(bin + group, RunHistogram::binCount); ++j)
            count += histogram.count(j);
        bars.push_back(count);
    }
    const double barWidth = histogram.binWidth() * group;
    const double valuesLow = histogram.lowerBound(first);
    const double valuesHigh = valuesLow + barWidth * double(bars.size());
    double low = valuesLow;
    double high = valuesHigh;
    if (limit && std::isfinite(*limit)) {
        low = std::min(low, *limit);
        high = std::max(high, *limit);
    }
    const AxisTicks xTicks = niceTicks(low, high, wantedTicks);
    const qint64 most = *std::max_element(bars.begin(), bars.end());
    const AxisTicks yTicks = niceTicks(0.0, double(most), wantedTicks, 1.0);

    const int labelWidth = metrics.horizontalAdvance(yTicks.label(yTicks.high));
    const QRect plot = rect().adjusted(labelWidth + 2 * tickLength + 4, metrics.height() + 4,
        -metrics.horizontalAdvance(xTicks.label(xTicks.high)) / 2 - 4, -(2 * metrics.height() + 6));
    if (plot.width() < 20 || plot.height() < 20)
        return;
    // Every value reaches the plot through these: clamped to it, however large.
    const AxisScale xScale(xTicks.low, xTicks.high, plot.left(), plot.left() + plot.width());
    const AxisScale yScale(yTicks.low, yTicks.high, plot.bottom(), plot.bottom() - plot.height());
    const auto xOf = [&](double value) { return xScale.pixel(value); };
    const auto yOf = [&](double count) { return yScale.pixel(count); };

    painter.setPen(monitorcolours::grid);
    for (const double value : yTicks.values)
        painter.drawLine(QPointF(plot.left(), yOf(value)), QPointF(plot.right(), yOf(value)));

    for (size_t i = 0; i < bars.size(); ++i) {
        if (bars[i] == 0)
            continue;
        const double from = valuesLow + barWidth * double(i);
        // Whole pixels, so that the bars take the quick fills.
        const int left = int(std::lround(xOf(from)));
        const QRect bar(QPoint(left, int(std::lround(yOf(double(bars[i]))))),
            QPoint(std::max(int(std::lround(xOf(from + barWidth))) - 2, left + 1),
                int(std::lround(yOf(0))) - 1));
        // A bar wholly above the limit holds failing values only.
        const bool failing = limit && std::isfinite(*limit) && from > *limit;
        // A rectangle's outline reaches one pixel beyond it to the right and below. A pass bar
        // is one colour, outline and all: a plain fill, the quickest there is.
        if (failing) {
            painter.fillRect(bar, QBrush(monitorcolours::failMark, Qt::BDiagPattern));
            painter.setPen(monitorcolours::failMark);
            painter.drawRect(bar);
        } else {
            painter.fillRect(bar.adjusted(0, 0, 1, 1), monitorcolours::passMark);
        }
    }

    painter.setPen(palette().color(QPalette::WindowText));
    for (const double value : yTicks.values) {
        const double y = yOf(value);
        painter.drawLine(QPointF(plot.left() - tickLength, y), QPointF(plot.left(), y));
        painter.drawText(
            QRectF(0, y - metrics.height() / 2.0, plot.left() - tickLength - 3, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, yTicks.label(value));
    }
    for (const double value : xTicks.values) {
        const double x = xOf(value);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tickLength));
        const QString label = xTicks.label(value);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2.0,
                             plot.bottom() + tickLength + metrics.ascent() + 2),
            label);
    }
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    painter.drawText(QRect(plot.left(), plot.bottom() + tickLength + metrics.height() + 2,
                         plot.width(), metrics.height()),
        Qt::AlignHCenter, monitortexts::axisCurrent);
    painter.drawText(QRect(0, 0, plot.left() + 40, metrics.height() + 2),
        Qt::AlignLeft | Qt::AlignTop, monitortexts::axisCount);

    if (limit && std::isfinite(*limit)) {
        const double x = xOf(*limit);
        painter.setPen(QPen(monitorcolours::limitLine, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = monitortexts::legendLimit;
        const int width = metrics.horizontalAdvance(text);
        const double textX = x + 3 + width > plot.right() ? x - 3 - width : x + 3;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPointF(textX, plot.top() + metrics.ascent() + 2), text);
    }
}

} // namespace uac
