#pragma once

#include "stats/axisscale.h"
#include "stats/pointcolumns.h"
#include "stats/stripgeometry.h"

#include <QRectF>
#include <QtGlobal>
#include <cmath>
#include <optional>
#include <vector>

namespace uac {

// Fewer pixels across than this a point, and a chart is dense: the passes of each column of
// pixels become one stroke, and its other marks one each.
constexpr double pixelsPerPoint = 3.0;

// What one column of a chart's pixels shows of the points that fall in it: the extremes of its
// passes and of its fails (off-scale values among them: the scale puts them at its edge),
// whether one could not be read, and whether one lies above or below the scale. Low > high
// when it holds none.
struct MappedColumn
{
    int column = 0; // whole pixels right of the plot's left edge
    double x = 0.0; // the pixel across of its first point, where its marks go when not dense
    double passLow = INFINITY;
    double passHigh = -INFINITY;
    double failLow = INFINITY;
    double failHigh = -INFINITY;
    bool unreadable = false;
    bool above = false;
    bool below = false;

    bool hasPasses() const { return passLow <= passHigh; }
    bool hasFails() const { return failLow <= failHigh; }
};

// A chart's points mapped to its columns of pixels.
struct MappedPoints
{
    std::vector<MappedColumn> columns; // those that hold a point, left to right
    bool dense = false;
};

// Maps the points of a chart to its columns of pixels, for every chart of a run alike (the
// live one, a past run's, the report's): each column keeps the lowest and highest value of
// its passes and of its fails and marks a value beyond the scale, so however many points
// there are, none is lost from sight and drawing costs a fixed amount per column. A point
// outside the X range is not on the chart; an unreadable one (no current, or NaN) has no
// place on the scale and only marks its column.
class PointMapper
{
public:
    // Columns of whole pixels across `plot`, the points placed by `x` and judged by `y`.
    PointMapper(const AxisScale &x, const AxisScale &y, const QRectF &plot);
    explicit PointMapper(const StripGeometry &g)
        : PointMapper(g.x, g.y, g.plot)
    { }

    void add(double x, std::optional<double> current, bool pass);
    // A stretch of points already reduced to its extremes, all at `x`.
    void add(double x, const PointColumn &points);

    MappedPoints result() const;

private:
    MappedColumn *columnAt(double x);
    void addValue(MappedColumn &column, double value, bool pass) const;

    AxisScale m_x;
    AxisScale m_y;
    int m_left;
    double m_width;
    std::vector<MappedColumn> m_columns;
    std::vector<unsigned char> m_used; // whether a column holds a point
    qint64 m_points = 0;
};

} // namespace uac
