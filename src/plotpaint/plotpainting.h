#pragma once

#include "stats/plotparts.h"

#include <QFontMetricsF>
#include <vector>

class QPainter;

// Drawing the pieces of a plot's geometry, shared by the charts of the monitor.
namespace uac::plotpainting {

// The measure of texts drawn with `metrics`'s font, for the geometry functions.
TextMeasure textMeasure(const QFontMetricsF &metrics);

void drawText(QPainter &painter, const PlacedText &text,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The Y axis's labels right-aligned left of `plot`, the X axis's centred below it, each with
// its tick, in the painter's pen.
void drawTickLabels(QPainter &painter, const QRectF &plot, const std::vector<PlacedText> &yLabels,
    const std::vector<PlacedText> &xLabels);

// The limit's dashed line, or its arrow at the edge and its value.
void drawLimit(QPainter &painter, const LimitMark &mark);

// The pen of the limit's line, here and in a legend.
QPen limitPen();

} // namespace uac::plotpainting
