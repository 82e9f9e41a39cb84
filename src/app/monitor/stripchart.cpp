#include "app/monitor/stripchart.h"

#include "app/monitor/markers.h"
#include "app/monitor/monitorcolours.h"
#include "app/monitor/monitortexts.h"
#include "stats/axisscale.h"
#include "stats/niceticks.h"
#include "stats/runmodel.h"
#include "util/numbers.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>

namespace uac {

namespace {

constexpr int wantedTicks = 6;
constexpr int tickLength = 4;
constexpr double dotRadius = 2.5;
constexpr double crossHalf = 4.0;
constexpr int denseHalfWidth = 1; // a column stroke is three pixels wide

} // namespace

StripChart::StripChart(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("stripchart"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void StripChart::setShownCount(qsizetype count)
{
    m_shownCount = std::max<qsizetype>(1, count);
    update();
}

void StripChart::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        m_frozen = m_model.history().newestPoints(m_model.history().size());
    else
        m_frozen = {};
    update();
}

qsizetype StripChart::availableSize() const
{
    return m_paused ? qsizetype(m_frozen.size()) : m_model.history().size();
}

const RunPoint &StripChart::availableAt(qsizetype index) const
{
    return m_paused ? m_frozen[size_t(index)] : m_model.history().at(index);
}

std::vector<RunPoint> StripChart::shownPoints() const
{
    const qsizetype size = availableSize();
    const qsizetype first = std::max<qsizetype>(0, size - m_shownCount);
    std::vector<RunPoint> points;
    points.reserve(size_t(size - first));
    for (qsizetype i = first; i < size; ++i)
        points.push_back(availableAt(i));
    return points;
}

std::vector<RunPoint> StripChart::availablePoints() const
{
    return m_paused ? m_frozen : m_model.history().newestPoints(m_model.history().size());
}

void StripChart::makeStamps()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_passStamp.isNull() && m_passStamp.devicePixelRatio() == ratio)
        return;
    m_passStamp = markers::passDotStamp(dotRadius, ratio);
    m_failStamp = markers::failCrossStamp(crossHalf, ratio);
}

void StripChart::drawOffScaleArrows(QPainter &painter, const QRect &plot, const AxisScale &xScale,
    const AxisScale &yScale, bool dense) const
{
    // Beside the mark at the edge, clear of it; one arrow a pixel column and way when dense.
    constexpr double gap = crossHalf + 2.0;
    const int size = int(availableSize());
    int lastColumn = INT_MIN;
    bool lastUp = false;
    for (int i = std::max(0, size - int(m_shownCount)); i < size; ++i) {
        const RunPoint &point = availableAt(i);
        if (!point.readable || !std::isfinite(point.current))
            continue;
        const bool up = yScale.isAbove(point.current);
        if (!up && !yScale.isBelow(point.current))
            continue;
        const double x = xScale.pixel(double(point.sample));
        if (dense && int(x) == lastColumn && up == lastUp)
            continue;
        lastColumn = int(x);
        lastUp = up;
        markers::offScaleArrow(
            painter, QPointF(x, up ? plot.top() + gap : plot.bottom() - gap), up);
    }
}

void StripChart::paintEvent(QPaintEvent *)
{
    makeStamps();
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int size = int(availableSize());
    const int first = std::max(0, size - int(m_shownCount));

    // The range of the values and the limit shown.
    double low = INFINITY;
    double high = -INFINITY;
    for (int i = first; i < size; ++i) {
        const RunPoint &point = availableAt(i);
        if (point.readable && std::isfinite(point.current)) {
            low = std::min(low, point.current);
            high = std::max(high, point.current);
        }
        if (std::isfinite(point.limit)) {
            low = std::min(low, point.limit);
            high = std::max(high, point.limit);
        }
    }
    const AxisTicks yTicks = niceTicks(low, high, wantedTicks);

    const qint64 firstSample = size > first ? availableAt(first).sample : 1;
    const double xLow = double(firstSample);
    const double xHigh = double(firstSample + std::max<qint64>(1, m_shownCount - 1));
    const AxisTicks xTicks = niceTicks(xLow, xHigh, wantedTicks, 1.0);

    int labelWidth = 0;
    for (const double value : yTicks.values)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(yTicks.label(value)));
    const QRect plot = rect().adjusted(labelWidth + 2 * tickLength + 6, metrics.height() + 6,
        -metrics.horizontalAdvance(QStringLiteral("00000")) / 2 - 4, -(2 * metrics.height() + 6));
    if (plot.width() < 20 || plot.height() < 20)
        return;

    // Every value reaches the plot through these: clamped to it, however large.
    const AxisScale xScale(xLow, xHigh, plot.left(), plot.left() + plot.width());
    const AxisScale yScale(yTicks.low, yTicks.high, plot.bottom(), plot.bottom() - plot.height());
    const auto xOf = [&](double sample) { return xScale.pixel(sample); };
    const auto yOf = [&](double value) { return yScale.pixel(value); };

    // Grid, ticks and their labels.
    painter.setPen(monitorcolours::grid);
    for (const double value : yTicks.values)
        painter.drawLine(QPointF(plot.left(), yOf(value)), QPointF(plot.right(), yOf(value)));
    painter.setPen(palette().color(QPalette::WindowText));
    for (const double value : yTicks.values) {
        const QString label = yTicks.label(value);
        const double y = yOf(value);
        painter.drawLine(QPointF(plot.left() - tickLength, y), QPointF(plot.left(), y));
        painter.drawText(
            QRectF(0, y - metrics.height() / 2.0, plot.left() - tickLength - 3, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, label);
    }
    for (const double value : xTicks.values) {
        // The axis spans exactly the samples shown: ticks rounded beyond them are left out.
        if (value < xLow - 1e-9 || value > xHigh + 1e-9)
            continue;
        const double x = xOf(value);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tickLength));
        const QString label = xTicks.label(value);
        const int width = metrics.horizontalAdvance(label);
        painter.drawText(
            QPointF(x - width / 2.0, plot.bottom() + tickLength + metrics.ascent() + 2), label);
    }
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    painter.drawText(QRect(plot.left(), plot.bottom() + tickLength + metrics.height() + 2,
                         plot.width(), metrics.height()),
        Qt::AlignHCenter, monitortexts::axisSample);
    painter.drawText(QRect(0, 0, plot.left(), metrics.height() + 4), Qt::AlignLeft | Qt::AlignTop,
        monitortexts::axisCurrent);

    if (size == first) {
        painter.drawText(plot, Qt::AlignCenter, monitortexts::noPoints);
        return;
    }

    painter.save();
    painter.setClipRect(plot.adjusted(
        -int(crossHalf) - 1, -int(crossHalf) - 1, int(crossHalf) + 1, int(crossHalf) + 1));
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The limit, as a step line where it changed.
    painter.setPen(QPen(monitorcolours::limitLine, 1.5, Qt::DashLine));
    {
        int start = first;
        for (int i = first + 1; i <= size; ++i) {
            if (i < size && availableAt(i).limit == availableAt(start).limit)
                continue;
            const double limit = availableAt(start).limit;
            if (std::isfinite(limit)) {
                const double x0
                    = start == first ? plot.left() : xOf(double(availableAt(start).sample) - 0.5);
                const double x1
                    = i == size ? plot.right() : xOf(double(availableAt(i).sample) - 0.5);
                painter.drawLine(QPointF(x0, yOf(limit)), QPointF(x1, yOf(limit)));
            }
            start = i;
        }
    }

    const bool dense = size - first > plot.width() / 3;
    // The trend: a thin line through the readable values.
    if (!dense) {
        QPainterPath trend;
        bool open = false;
        for (int i = first; i < size; ++i) {
            const RunPoint &point = availableAt(i);
            if (!point.readable || !std::isfinite(point.current)) {
                open = false;
                continue;
            }
            const QPointF at(xOf(double(point.sample)), yOf(point.current));
            if (open)
                trend.lineTo(at);
            else
                trend.moveTo(at);
            open = true;
        }
        painter.setPen(QPen(monitorcolours::trend, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(trend);
    }

    // Passes first, so a fail is never hidden under a pass. When points outnumber the pixels,
    // the passes of each pixel column become one stroke from their lowest to their highest
    // value, and each column gets one cross at most.
    if (dense) {
        std::vector<double> top(size_t(plot.width() + 1), INFINITY);
        std::vector<double> bottom(size_t(plot.width() + 1), -INFINITY);
        for (int i = first; i < size; ++i) {
            const RunPoint &point = availableAt(i);
            if (!point.pass || !point.readable || !std::isfinite(point.current))
                continue;
            const int column
                = std::clamp(int(xOf(double(point.sample))) - plot.left(), 0, plot.width());
            const double y = yOf(point.current);
            top[size_t(column)] = std::min(top[size_t(column)], y);
            bottom[size_t(column)] = std::max(bottom[size_t(column)], y);
        }
        // Whole pixels, in one call: the quickest fill there is, and a stroke this thin gains
        // nothing from smoothing.
        QList<QRect> columns;
        columns.reserve(qsizetype(top.size()));
        for (size_t column = 0; column < top.size(); ++column) {
            if (top[column] <= bottom[column])
                columns << QRect(QPoint(plot.left() + int(column) - denseHalfWidth,
                                     int(std::lround(top[column])) - denseHalfWidth),
                    QPoint(plot.left() + int(column) + denseHalfWidth,
                        int(std::lround(bottom[column])) + denseHalfWidth));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(monitorcolours::passMark);
        painter.drawRects(columns);
        painter.setRenderHint(QPainter::Antialiasing, true);
    } else {
        for (int i = first; i < size; ++i) {
            const RunPoint &point = availableAt(i);
            if (point.pass && point.readable && std::isfinite(point.current))
                markers::putStamp(
                    painter, m_passStamp, QPointF(xOf(double(point.sample)), yOf(point.current)));
        }
    }
    int lastFailColumn = INT_MIN;
    for (int i = first; i < size; ++i) {
        const RunPoint &point = availableAt(i);
        if (point.pass)
            continue;
        const double x = xOf(double(point.sample));
        const bool valued = point.readable && std::isfinite(point.current);
        // An unreadable current has no value: its cross sits on the top edge.
        const double y = valued ? yOf(point.current) : double(plot.top());
        if (dense && int(x) == lastFailColumn)
            continue;
        lastFailColumn = int(x);
        markers::putStamp(painter, m_failStamp, QPointF(x, y));
    }
    drawOffScaleArrows(painter, plot, xScale, yScale, dense);
    painter.restore();

    // The legend, top right: shape, word and the limit's value.
    const int legendY = metrics.height() / 2 + 3;
    const QString limitText = std::isfinite(availableAt(size - 1).limit)
        ? monitortexts::legendLimit + u' ' + formatFixed3(availableAt(size - 1).limit)
        : monitortexts::legendLimit;
    int x = plot.right() - metrics.horizontalAdvance(limitText);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x, legendY + metrics.ascent() / 2.0 - 1), limitText);
    x -= 26;
    painter.setPen(QPen(monitorcolours::limitLine, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(x, legendY), QPointF(x + 20, legendY));
    x -= metrics.horizontalAdvance(monitortexts::legendFail) + 16;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x, legendY + metrics.ascent() / 2.0 - 1), monitortexts::legendFail);
    painter.setRenderHint(QPainter::Antialiasing, true);
    markers::failCross(painter, QPointF(x - 9, legendY), crossHalf);
    x -= metrics.horizontalAdvance(monitortexts::legendPass) + 26;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x, legendY + metrics.ascent() / 2.0 - 1), monitortexts::legendPass);
    markers::passDot(painter, QPointF(x - 8, legendY), dotRadius);
}

} // namespace uac
