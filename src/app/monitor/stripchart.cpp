#include "app/monitor/stripchart.h"

#include "app/monitor/monitortexts.h"
#include "app/monitor/plotbackground.h"
#include "plotpaint/markers.h"
#include "plotpaint/monitorcolours.h"
#include "plotpaint/plotpainting.h"
#include "plotpaint/pointmapper.h"
#include "plotpaint/pointpainting.h"
#include "plotpaint/strippainting.h"
#include "stats/runmodel.h"
#include "stats/runstatistics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace uac {

namespace {

constexpr double badgePadding = 3.0; // around the PAUSED and ZOOMED badges' words

} // namespace

StripChart::StripChart(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("stripchart"));
    setPlotBackground(*this);
    // A click gives it the keys that move a zoomed range.
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(monitortexts::zoomTooltip);
}

void StripChart::setXUnit(XAxisView::Unit unit)
{
    const bool wasZoomed = isZoomed();
    m_zoom.view().setUnit(unit);
    setZoom(wasZoomed);
}

void StripChart::resetZoom()
{
    const bool wasZoomed = isZoomed();
    m_zoom.reset();
    setZoom(wasZoomed);
}

void StripChart::setZoom(bool wasZoomed)
{
    if (wasZoomed != isZoomed())
        emit zoomChanged(isZoomed());
    update();
}

XRange StripChart::dataRange() const
{
    // Nothing to zoom into without a point.
    XRange range { 1.0, 0.0 };
    for (qsizetype i = 0; i < availableSize(); ++i) {
        const double x = xOf(availableAt(i));
        range
            = i == 0 ? XRange { x, x } : XRange { std::min(range.low, x), std::max(range.high, x) };
    }
    return range;
}

void StripChart::setShownCount(qsizetype count)
{
    m_shownCount = std::max<qsizetype>(1, count);
    update();
}

void StripChart::setControlShown(bool shown)
{
    m_controlShown = shown;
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

StripChart::Shown StripChart::shown() const
{
    Shown shown;
    const qsizetype size = availableSize();
    shown.first = firstShown();
    shown.end = size;
    // Following the run: the newest points. A sample axis spans the count chosen, from the
    // first of them; a time axis the time they took, two seconds at least.
    XRange live;
    if (m_zoom.view().unit() == XAxisView::Unit::Sample) {
        const double first = shown.first < size ? double(availableAt(shown.first).sample) : 1.0;
        live = { first, first + double(std::max<qsizetype>(1, m_shownCount - 1)) };
    } else if (shown.first < size) {
        live = { double(availableAt(shown.first).wallMs), double(availableAt(size - 1).wallMs) };
        live.high = std::max(live.high, live.low + XAxisView::leastMs);
    } else {
        const double now = double(MeasurementStream::wallNow());
        live = { now - XAxisView::leastMs, now };
    }
    const XRange range = m_zoom.view().shown(live);
    shown.xLow = range.low;
    shown.xHigh = range.high;
    if (!m_zoom.view().isZoomed())
        return shown;
    // Zoomed: the points in the range, whichever they are. X grows along the history; a clock
    // set back may break that for a moment, and points outside the range are never drawn.
    shown.first = 0;
    while (shown.first < size && xOf(availableAt(shown.first)) < range.low)
        ++shown.first;
    while (shown.end > shown.first && xOf(availableAt(shown.end - 1)) > range.high)
        --shown.end;
    return shown;
}

std::vector<RunPoint> StripChart::shownPoints() const
{
    const Shown range = shown();
    std::vector<RunPoint> points;
    points.reserve(size_t(range.end - range.first));
    for (qsizetype i = range.first; i < range.end; ++i) {
        if (range.holds(xOf(availableAt(i))))
            points.push_back(availableAt(i));
    }
    return points;
}

std::vector<RunPoint> StripChart::availablePoints() const
{
    return m_paused ? m_frozen : m_model.history().newestPoints(m_model.history().size());
}

StripData StripChart::gather(const Shown &shown) const
{
    StripData strip;
    strip.unit = m_zoom.view().unit();
    strip.xLow = shown.xLow;
    strip.xHigh = shown.xHigh;
    strip.paused = m_paused;
    strip.zoomed = m_zoom.view().isZoomed();
    double firstX = 0.0;
    double lastX = 0.0;
    for (qsizetype i = shown.first; i < shown.end; ++i) {
        const RunPoint &point = availableAt(i);
        const double x = xOf(point);
        if (!shown.holds(x))
            continue;
        if (strip.points++ == 0)
            firstX = x;
        lastX = x;
        if (point.current && !std::isnan(*point.current)) {
            const double value = *point.current;
            strip.low = strip.hasValues() ? std::min(strip.low, value) : value;
            strip.high = strip.hasValues() ? std::max(strip.high, value) : value;
        }
        if (strip.limits.empty() || !sameLimit(strip.limits.back().limit, point.limit))
            strip.limits.push_back({ x, x, point.limit });
        else
            strip.limits.back().lastX = x;
    }
    if (strip.unit == XAxisView::Unit::TimeOfDay)
        strip.halfGap = strip.points > 1 ? (lastX - firstX) / double(2 * (strip.points - 1)) : 0.0;
    spanControl(strip);
    return strip;
}

StripGeometry StripChart::plotGeometry() const
{
    return stripGeometry(gather(shown()), size(), plotpainting::textMeasure(QFontMetricsF(font())));
}

void StripChart::makeStamps()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_stamps.pass.isNull() && m_stamps.pass.devicePixelRatio() == ratio)
        return;
    m_stamps.pass = markers::passDotStamp(strippainting::dotRadius, ratio);
    m_stamps.fail = markers::failCrossStamp(strippainting::crossHalf, ratio);
}

void StripChart::paintEvent(QPaintEvent *)
{
    const Shown shown = this->shown();
    const StripGeometry g
        = stripGeometry(gather(shown), size(), plotpainting::textMeasure(QFontMetricsF(font())));
    if (!g.fits)
        return;
    makeStamps();
    QPainter painter(this);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.0, Qt::DotLine));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    drawAxes(painter, g);
    drawLegend(painter, g);
    drawPaused(painter, g);
    drawZoomed(painter, g);
    drawDrag(painter, g);
    if (shown.first == shown.end) {
        painter.drawText(g.plot, Qt::AlignCenter, monitortexts::noPoints);
        return;
    }
    const MappedPoints points = mapPoints(g, shown);
    painter.save();
    painter.setClipRect(pointpainting::pointClip(g));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const LimitMark &mark : g.limits)
        plotpainting::drawLimit(painter, mark);
    drawControl(painter, g, shown);
    if (!points.dense)
        drawTrend(painter, g, shown);
    pointpainting::drawPoints(painter, g, points, m_stamps);
    painter.restore();
    pointpainting::drawUnreadable(painter, g, points, m_stamps);
}

MappedPoints StripChart::mapPoints(const StripGeometry &g, const Shown &shown) const
{
    // The mapper leaves out what lies beyond the X range shown.
    PointMapper mapper(g);
    for (qsizetype i = shown.first; i < shown.end; ++i) {
        const RunPoint &point = availableAt(i);
        mapper.add(xOf(point), point.current, point.pass);
    }
    return mapper.result();
}

void StripChart::drawAxes(QPainter &painter, const StripGeometry &g) const
{
    strippainting::drawAxes(painter, g, palette().color(QPalette::WindowText));
}

void StripChart::drawLegend(QPainter &painter, const StripGeometry &g) const
{
    strippainting::drawLegend(painter, g, palette().color(QPalette::WindowText));
}

namespace {

// A word on a badge in the chart's header, that tells the view is not the run as it goes.
void drawBadge(QPainter &painter, const PlacedText &badge, const QFont &font)
{
    if (badge.text.isEmpty())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(monitorcolours::pausedBadge);
    painter.drawRect(badge.rect.adjusted(-badgePadding, 0, badgePadding, 0));
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(monitorcolours::pausedText);
    plotpainting::drawText(painter, badge, Qt::AlignCenter);
    painter.restore();
}

} // namespace

void StripChart::drawPaused(QPainter &painter, const StripGeometry &g) const
{
    drawBadge(painter, g.paused, font());
}

void StripChart::drawZoomed(QPainter &painter, const StripGeometry &g) const
{
    drawBadge(painter, g.zoomed, font());
}

void StripChart::drawDrag(QPainter &painter, const StripGeometry &g) const
{
    m_zoom.drawDrag(painter, g, palette().color(QPalette::Highlight));
}

void StripChart::drawTrend(QPainter &painter, const StripGeometry &g, const Shown &shown) const
{
    // A thin line through the readable values, broken where one could not be read.
    QPainterPath trend;
    bool open = false;
    for (qsizetype i = shown.first; i < shown.end; ++i) {
        const RunPoint &point = availableAt(i);
        if (!point.current) {
            open = false;
            continue;
        }
        const double x = xOf(point);
        if (!shown.holds(x))
            continue;
        const QPointF at(g.x.pixel(x), g.y.pixel(*point.current));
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

void StripChart::mousePressEvent(QMouseEvent *event)
{
    if (!m_zoom.press(*event, plotGeometry()))
        QWidget::mousePressEvent(event);
}

void StripChart::mouseMoveEvent(QMouseEvent *event)
{
    if (m_zoom.move(*event, plotGeometry(), dataRange()))
        update();
}

void StripChart::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasZoomed = isZoomed();
    if (m_zoom.release(*event, plotGeometry(), dataRange()))
        setZoom(wasZoomed);
}

void StripChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        resetZoom();
}

void StripChart::keyPressEvent(QKeyEvent *event)
{
    if (m_zoom.key(*event, dataRange()))
        update();
    else
        QWidget::keyPressEvent(event);
}

} // namespace uac
