#pragma once

#include <QPointF>

class QPainter;

// The shapes that tell pass from fail without colour: a dot and a cross.
namespace uac::markers {

void passDot(QPainter &painter, QPointF centre, double radius);
void failCross(QPainter &painter, QPointF centre, double half);

} // namespace uac::markers
