#include "plotpaint/markers.h"

#include "plotpaint/monitorcolours.h"
#include "stats/plotparts.h"

#include <QPainter>
#include <cmath>

namespace uac::markers {

namespace {

// The cross's pen reaches one pixel beyond its arms; one more keeps the smoothing inside.
constexpr double stampMargin = 2.0;

template <typename Draw> QPixmap makeStamp(double extent, qreal devicePixelRatio, Draw draw)
{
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

void offScaleArrow(QPainter &painter, QPointF tip, Qt::Edge edge, const QColor &colour)
{
    // The base lies away from the edge the arrow points to.
    const QPointF back = edge == Qt::TopEdge ? QPointF(0, arrowLength)
        : edge == Qt::BottomEdge             ? QPointF(0, -arrowLength)
        : edge == Qt::LeftEdge               ? QPointF(arrowLength, 0)
                                             : QPointF(-arrowLength, 0);
    const QPointF across(
        back.y() / arrowLength * arrowHalfBase, back.x() / arrowLength * arrowHalfBase);
    const QPointF corners[] = { tip, tip + back - across, tip + back + across };
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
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
    const QSizeF size = stamp.deviceIndependentSize();
    painter.drawPixmap(centre - QPointF(size.width() / 2.0, size.height() / 2.0), stamp);
}

} // namespace uac::markers
