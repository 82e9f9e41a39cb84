#pragma once

#include "stats/histogramgeometry.h"

#include <QColor>

class QPainter;

// Painting a run's histogram over its geometry, for the live run and a past one alike.
namespace uac::histogrampainting {

// About this many bars over the bulk of the run.
constexpr int mostBars = 40;

// The grid, the bars (fails hatched on their passes), the axes with texts in `ink`, and the
// limit.
void draw(QPainter &painter, const HistogramGeometry &g, const QColor &ink);

} // namespace uac::histogrampainting
