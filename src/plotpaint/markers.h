#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>

class QPainter;

// The shapes that tell pass from fail without colour: a dot and a cross.
namespace uac::markers {

void passDot(QPainter &painter, QPointF centre, double radius);
void failCross(QPainter &painter, QPointF centre, double half);

// The same shapes drawn once into a transparent pixmap with the shape at its centre, for a
// chart that puts down hundreds of them: a copy each costs far less than a smoothed outline.
QPixmap passDotStamp(double radius, qreal devicePixelRatio);
QPixmap failCrossStamp(double half, qreal devicePixelRatio);

// A small filled triangle for a value beyond a chart's scale, its tip at `tip`, pointing to
// the edge the value lies beyond, in `colour`.
void offScaleArrow(QPainter &painter, QPointF tip, Qt::Edge edge, const QColor &colour);

// Puts `stamp` down with its centre at `centre`.
void putStamp(QPainter &painter, const QPixmap &stamp, QPointF centre);

} // namespace uac::markers
