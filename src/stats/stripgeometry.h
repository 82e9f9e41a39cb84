#pragma once

#include "stats/axisscale.h"
#include "stats/niceticks.h"
#include "stats/plotparts.h"

#include <QSizeF>
#include <QtGlobal>
#include <vector>

namespace uac {

// The test limit over a stretch of the samples shown.
struct LimitStep
{
    qint64 firstSample = 0;
    qint64 lastSample = 0;
    double limit = 0.0;
};

// What the strip chart shows, gathered in one pass over its points.
struct StripData
{
    qint64 firstSample = 1; // where the X axis begins
    qint64 span = 1; // the samples the X axis spans
    qint64 points = 0; // the points shown
    // The lowest and highest readable current shown; low > high when there is none.
    double low = 1.0;
    double high = 0.0;
    std::vector<LimitStep> limits; // oldest first
    bool paused = false;

    bool hasValues() const { return low <= high; }
};

// Where everything of the strip chart goes in a widget of a given size: a header row with the
// axis title, a PAUSED badge and the legend; a band of its own for unreadable measurements;
// the plot with its axes and ticks; the limit's marks. The Y axis spans the currents shown
// with a margin, so a limit far from them is an arrow at the edge, not a squeeze of the
// points.
struct StripGeometry
{
    bool fits = false; // the widget leaves room for a plot at all
    QRectF header;
    PlacedText axisTitle; // "µA"
    PlacedText paused; // "PAUSED" while the view is paused, else empty
    QRectF band; // unreadable measurements are marked here, not at a value
    PlacedText bandLabel;
    QRectF plot;
    AxisTicks xTicks;
    AxisTicks yTicks;
    AxisScale x { 0.0, 1.0, 0.0, 1.0 }; // sample -> pixel
    AxisScale y { 0.0, 1.0, 0.0, 1.0 }; // current -> pixel
    std::vector<PlacedText> xLabels;
    std::vector<PlacedText> yLabels;
    PlacedText xTitle; // "sample"
    std::vector<LimitMark> limits; // one a limit step
    // The legend: the pass dot, the fail cross, the limit's line, and their words.
    QPointF passMarker;
    PlacedText passWord;
    QPointF failMarker;
    PlacedText failWord;
    QLineF limitSwatch;
    PlacedText limitWord;

    // The centre of the mark of an unreadable measurement at `sample`.
    QPointF unreadableAt(qint64 sample) const;
};

StripGeometry stripGeometry(const StripData &data, QSizeF size, const TextMeasure &text);

} // namespace uac
