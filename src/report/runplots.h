#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace uac {

struct PastRun;

// Every measurement of a past run against its sample number, as the monitor's strip chart
// draws its points, in `area` with the painter's font: the points decimated to the extremes
// of each pixel column, so a run of a million draws as quickly as a short one. Lines and texts
// in `ink`.
void paintRunChart(QPainter &painter, const QRectF &area, const PastRun &run, const QColor &ink);

// The distribution of a past run, as the monitor's histogram draws the live one.
void paintRunHistogram(
    QPainter &painter, const QRectF &area, const PastRun &run, const QColor &ink);

} // namespace uac
