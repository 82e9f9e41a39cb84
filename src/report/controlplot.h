#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace uac {

struct PastControl;

// A past run's control chart in `area`: its subgroup means against their number, the
// baseline's centre line and control limits labelled with their values, and each mean that
// broke a run rule ringed. A run of many subgroups is drawn column by column, each pixel
// column's lowest and highest mean joined, so it costs what a short one does. Lines and texts
// in `ink`.
void paintControlChart(
    QPainter &painter, const QRectF &area, const PastControl &control, const QColor &ink);

} // namespace uac
