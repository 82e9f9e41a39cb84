#include "app/monitor/markers.h"

#include "app/monitor/monitorcolours.h"

#include <QPainter>

namespace uac::markers {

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

} // namespace uac::markers
