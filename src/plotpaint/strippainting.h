#pragma once

#include "stats/stripgeometry.h"

#include <QColor>

class QPainter;

// Painting the parts of a strip chart that do not depend on where its points come from: the
// live run's chart and a past run's draw the same frame and legend.
namespace uac::strippainting {

// The marks of a pass and a fail.
constexpr double dotRadius = 2.5;
constexpr double crossHalf = 4.0;

// The grid, the ticks and their labels, the axes' titles and the band of unreadable
// measurements; texts and lines in `ink`.
void drawAxes(QPainter &painter, const StripGeometry &g, const QColor &ink);
// The pass dot, the fail cross and the limit's line, with their words in `ink`.
void drawLegend(QPainter &painter, const StripGeometry &g, const QColor &ink);

} // namespace uac::strippainting
