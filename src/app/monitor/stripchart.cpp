#include "app/monitor/stripchart.h"

#include "app/monitor/markers.h"
#include "app/monitor/monitorcolours.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/plotpainting.h"
#include "stats/runmodel.h"
#include "stats/runstatistics.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>

namespace uac {

namespace {

constexpr double dotRadius = 2.5;
constexpr double crossHalf = 4.0;
// An arrow for a current beyond the scale sits this far inside the plot, clear of its mark.
constexpr double arrowInset = crossHalf + 2.0;
constexpr int denseHalfWidth = 1; // a column stroke is three pixels wide
// Fewer pixels than this a point, and the points of a pixel column are drawn as one stroke.
constexpr int pixelsPerPoint = 3;
constexpr double badgePadding = 3.0; // around the PAUSED badge's word

} // namespace

StripChart::StripChart(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("stripchart"));
    plotpainting::setPlotBackground(*this);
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

qsizetype StripChart::firstShown() const
{
    return std::max<qsizetype>(0, availableSize() - m_shownCount);
}

std::vector<RunPoint> StripChart::shownPoints() const
{
    std::vector<RunPoint> points;
    points.reserve(size_t(availableSize() - firstShown()));
    for (qsizetype i = firstShown(); i < availableSize(); ++i)
        points.push_back(availableAt(i));
    return points;
}

std::vector<RunPoint> StripChart::availablePoints() const
{
    return m_paused ? m_frozen : m_model.history().newestPoints(m_model.history().size());
}

StripData StripChart::gather() const
{
    StripData gathered;
    const qsizetype first = firstShown();
    const qsizetype size = availableSize();
    gathered.span = m_shownCount;
    gathered.points = size - first;
    gathered.paused = m_paused;
    if (size > first)
        gathered.firstSample = availableAt(first).sample;
    for (qsizetype i = first; i < size; ++i) {
        const RunPoint &point = availableAt(i);
        if (point.current && !std::isnan(*point.current)) {
            const double value = *point.current;
            gathered.low = gathered.hasValues() ? std::min(gathered.low, value) : value;
            gathered.high = gathered.hasValues() ? std::max(gathered.high, value) : value;
        }
        if (gathered.limits.empty() || !sameLimit(gathered.limits.back().limit, point.limit))
            gathered.limits.push_back({ point.sample, point.sample, point.limit });
        else
            gathered.limits.back().lastSample = point.sample;
    }
    return gathered;
}

StripGeometry StripChart::plotGeometry() const
{
    return stripGeometry(gather(), size(), plotpainting::textMeasure(QFontMetricsF(font())));
}

void StripChart::makeStamps()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_passStamp.isNull() && m_passStamp.devicePixelRatio() == ratio)
        return;
    m_passStamp = markers::passDotStamp(dotRadius, ratio);
    m_failStamp = markers::failCrossStamp(crossHalf, ratio);
}

void StripChart::paintEvent(QPaintEvent *)
{
    const StripGeometry g = plotGeometry();
    if (!g.fits)
        return;
    makeStamps();
    QPainter painter(this);
    drawAxes(painter, g);
    drawLegend(painter, g);
    drawPaused(painter, g);
    if (availableSize() == firstShown()) {
        painter.drawText(g.plot, Qt::AlignCenter, monitortexts::noPoints);
        return;
    }
    const bool dense = qreal(availableSize() - firstShown()) * pixelsPerPoint > g.plot.width();
    painter.save();
    // Marks at the plot's edge show whole; nothing else reaches beyond it.
    painter.setClipRect(
        g.plot.adjusted(-crossHalf - 1, -crossHalf - 1, crossHalf + 1, crossHalf + 1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const LimitMark &mark : g.limits)
        plotpainting::drawLimit(painter, mark);
    if (!dense)
        drawTrend(painter, g);
    // Passes first, so a fail is never hidden under a pass.
    drawPasses(painter, g, dense);
    drawFails(painter, g, dense);
    drawOffScale(painter, g, dense);
    painter.restore();
    drawUnreadable(painter, g, dense);
}

void StripChart::drawAxes(QPainter &painter, const StripGeometry &g) const
{
    painter.setPen(monitorcolours::grid);
    for (const double value : g.yTicks.values)
        painter.drawLine(
            QPointF(g.plot.left(), g.y.pixel(value)), QPointF(g.plot.right(), g.y.pixel(value)));
    painter.setPen(palette().color(QPalette::WindowText));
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
    painter.drawRect(g.plot);
    plotpainting::drawText(painter, g.xTitle, Qt::AlignCenter);
    plotpainting::drawText(painter, g.axisTitle);
    painter.setPen(monitorcolours::grid);
    painter.drawRect(g.band);
    painter.setPen(palette().color(QPalette::WindowText));
    plotpainting::drawText(painter, g.bandLabel, Qt::AlignRight | Qt::AlignVCenter);
}

void StripChart::drawLegend(QPainter &painter, const StripGeometry &g) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    markers::passDot(painter, g.passMarker, dotRadius);
    markers::failCross(painter, g.failMarker, crossHalf);
    painter.setPen(plotpainting::limitPen());
    painter.drawLine(g.limitSwatch);
    painter.setPen(palette().color(QPalette::WindowText));
    for (const PlacedText *word : { &g.passWord, &g.failWord, &g.limitWord })
        plotpainting::drawText(painter, *word);
    painter.restore();
}

void StripChart::drawPaused(QPainter &painter, const StripGeometry &g) const
{
    if (g.paused.text.isEmpty())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(monitorcolours::pausedBadge);
    painter.drawRect(g.paused.rect.adjusted(-badgePadding, 0, badgePadding, 0));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(monitorcolours::pausedText);
    plotpainting::drawText(painter, g.paused, Qt::AlignCenter);
    painter.restore();
}

void StripChart::drawTrend(QPainter &painter, const StripGeometry &g) const
{
    // A thin line through the readable values, broken where one could not be read.
    QPainterPath trend;
    bool open = false;
    for (qsizetype i = firstShown(); i < availableSize(); ++i) {
        const RunPoint &point = availableAt(i);
        if (!point.current) {
            open = false;
            continue;
        }
        const QPointF at(g.x.pixel(double(point.sample)), g.y.pixel(*point.current));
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

void StripChart::drawPasses(QPainter &painter, const StripGeometry &g, bool dense) const
{
    if (!dense) {
        for (qsizetype i = firstShown(); i < availableSize(); ++i) {
            const RunPoint &point = availableAt(i);
            if (point.pass && point.current)
                markers::putStamp(painter, m_passStamp,
                    QPointF(g.x.pixel(double(point.sample)), g.y.pixel(*point.current)));
        }
        return;
    }
    // When points outnumber the pixels, the passes of each pixel column become one stroke
    // from their lowest to their highest value.
    const int left = int(g.plot.left());
    const int columns = int(g.plot.width()) + 1;
    std::vector<double> top(size_t(columns), INFINITY);
    std::vector<double> bottom(size_t(columns), -INFINITY);
    for (qsizetype i = firstShown(); i < availableSize(); ++i) {
        const RunPoint &point = availableAt(i);
        if (!point.pass || !point.current)
            continue;
        const int column = std::clamp(int(g.x.pixel(double(point.sample))) - left, 0, columns - 1);
        const double y = g.y.pixel(*point.current);
        top[size_t(column)] = std::min(top[size_t(column)], y);
        bottom[size_t(column)] = std::max(bottom[size_t(column)], y);
    }
    // Whole pixels, in one call: the quickest fill there is, and a stroke this thin gains
    // nothing from smoothing.
    QList<QRect> strokes;
    strokes.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        if (top[size_t(column)] <= bottom[size_t(column)])
            strokes << QRect(QPoint(left + column - denseHalfWidth,
                                 int(std::lround(top[size_t(column)])) - denseHalfWidth),
                QPoint(left + column + denseHalfWidth,
                    int(std::lround(bottom[size_t(column)])) + denseHalfWidth));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(monitorcolours::passMark);
    painter.drawRects(strokes);
    painter.restore();
}

void StripChart::drawFails(QPainter &painter, const StripGeometry &g, bool dense) const
{
    // One cross a pixel column when dense.
    int lastColumn = INT_MIN;
    for (qsizetype i = firstShown(); i < availableSize(); ++i) {
        const RunPoint &point = availableAt(i);
        if (point.pass || !point.current)
            continue;
        const double x = g.x.pixel(double(point.sample));
        if (dense && int(x) == lastColumn)
            continue;
        lastColumn = int(x);
        markers::putStamp(painter, m_failStamp, QPointF(x, g.y.pixel(*point.current)));
    }
}

void StripChart::drawUnreadable(QPainter &painter, const StripGeometry &g, bool dense) const
{
    // An unreadable measurement has no value: its cross is in the band, at its sample.
    int lastColumn = INT_MIN;
    for (qsizetype i = firstShown(); i < availableSize(); ++i) {
        const RunPoint &point = availableAt(i);
        if (point.current)
            continue;
        const QPointF at = g.unreadableAt(point.sample);
        if (dense && int(at.x()) == lastColumn)
            continue;
        lastColumn = int(at.x());
        markers::putStamp(painter, m_failStamp, at);
    }
}

void StripChart::drawOffScale(QPainter &painter, const StripGeometry &g, bool dense) const
{
    // Beside the mark at the edge, clear of it; one arrow a pixel column and way when dense.
    int lastColumn = INT_MIN;
    bool lastUp = false;
    for (qsizetype i = firstShown(); i < availableSize(); ++i) {
        const RunPoint &point = availableAt(i);
        if (!point.current)
            continue;
        const bool up = g.y.isAbove(*point.current);
        if (!up && !g.y.isBelow(*point.current))
            continue;
        const double x = g.x.pixel(double(point.sample));
        if (dense && int(x) == lastColumn && up == lastUp)
            continue;
        lastColumn = int(x);
        lastUp = up;
        markers::offScaleArrow(painter,
            QPointF(x, up ? g.plot.top() + arrowInset : g.plot.bottom() - arrowInset),
            up ? Qt::TopEdge : Qt::BottomEdge, monitorcolours::offScale);
    }
}

} // namespace uac
