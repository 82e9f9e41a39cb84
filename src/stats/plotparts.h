#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

// The pieces a plot's geometry is made of, shared by the charts of the monitor.
namespace uac {

// A tick reaches this far out of a plot's frame, towards its label.
constexpr double tickLength = 4.0;

// The arrow that marks a value beyond a plot's scale: from its tip to its base, and half its
// base.
constexpr double arrowLength = 7.0;
constexpr double arrowHalfBase = 4.0;

// How large a text is drawn, as the font that draws it measures it.
struct TextMeasure
{
    double lineHeight = 0.0;
    std::function<double(const QString &)> width;
};

// A text and the rectangle it is drawn in.
struct PlacedText
{
    QString text;
    QRectF rect;
};

// The test limit over a stretch of a plot: a dashed line where it lies on the scale, else an
// arrow at the edge it lies beyond, with its value beside it.
struct LimitMark
{
    double limit = 0.0;
    bool onScale = true;
    QLineF line; // on the scale
    QPointF arrowTip; // beyond it: where the arrow points to,
    Qt::Edge edge = Qt::TopEdge; // at the plot's edge the limit lies beyond,
    PlacedText label; // and its value; empty when there was no room beside the arrow
};

} // namespace uac
