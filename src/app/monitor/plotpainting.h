#pragma once

#include "stats/plotparts.h"

#include <QFontMetricsF>

class QPainter;
class QWidget;

// Drawing the pieces of a plot's geometry, shared by the charts of the monitor.
namespace uac::plotpainting {

// The measure of texts drawn with `metrics`'s font, for the geometry functions.
TextMeasure textMeasure(const QFontMetricsF &metrics);

void drawText(QPainter &painter, const PlacedText &text,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The limit's dashed line, or its arrow at the edge and its value.
void drawLimit(QPainter &painter, const LimitMark &mark);

// The pen of the limit's line, here and in a legend.
QPen limitPen();

// A plot is drawn on white, whatever the desktop's window colour.
void setPlotBackground(QWidget &plot);

} // namespace uac::plotpainting
