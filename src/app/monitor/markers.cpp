/*
 * Draws the plot's point markers, either straight onto a painter or once into a pixmap that is
 * then copied. The stamp functions reuse the direct drawing functions, so both ways give the same
 * shape. putStamp() places a stamp by its centre, which is where makeStamp() had the shape drawn.
 */
#include "app/monitor/markers.h"

#include "app/monitor/monitorcolours.h"

#include <QPainter>
#include <cmath>

namespace uac::markers {

namespace {

// The cross's pen reaches one pixel beyond its arms; one more keeps the smoothing inside.
constexpr double stampMargin = 2.0;

template <typename Draw> QPixmap makeStamp(double extent, qreal devicePixelRatio, Draw draw)
{
    // Rounding up before doubling puts the centre on a whole coordinate: an extent of 3 gives a
    // side of 10 with its centre at 5. At a pixel ratio of 1.5 that takes 15 pixels.
    const double side = 2.0 * std::ceil(extent + stampMargin);
    const int pixels = int(std::ceil(side * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter, QPointF(side / 2.0, side / 2.0));
    return pixmap;
}

} // namespace

void passDot(QPainter &painter, QPointF centre, double radius)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(monitorcolours::passMark);
    painter.drawEllipse(centre, radius, radius);
}

void failCross(QPainter &painter, QPointF centre, double half)
{
    painter.setPen(QPen(monitorcolours::failMark, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

void offScaleArrow(QPainter &painter, QPointF tip, bool up)
{
    constexpr double length = 7.0;
    constexpr double halfBase = 4.0;
    // y grows downwards, so an arrow pointing up has its base at the larger y: tip 10, base 17.
    const double base = tip.y() + (up ? length : -length);
    const QPointF corners[]
        = { tip, QPointF(tip.x() - halfBase, base), QPointF(tip.x() + halfBase, base) };
    painter.setPen(Qt::NoPen);
    painter.setBrush(monitorcolours::offScale);
    painter.drawPolygon(corners, 3);
}

QPixmap passDotStamp(double radius, qreal devicePixelRatio)
{
    return makeStamp(radius, devicePixelRatio,
        [radius](QPainter &painter, QPointF centre) { passDot(painter, centre, radius); });
}

QPixmap failCrossStamp(double half, qreal devicePixelRatio)
{
    return makeStamp(half, devicePixelRatio,
        [half](QPainter &painter, QPointF centre) { failCross(painter, centre, half); });
}

void putStamp(QPainter &painter, const QPixmap &stamp, QPointF centre)
{
    // The size in logical units, not pixels; otherwise the stamp would sit off centre on a
    // high-density screen.
    const QSizeF size = stamp.deviceIndependentSize();
    painter.drawPixmap(centre - QPointF(size.width() / 2.0, size.height() / 2.0), stamp);
}

} // namespace uac::markers
