#include "plotpaint/pointmapper.h"

#include <algorithm>

namespace uac {

PointMapper::PointMapper(const AxisScale &x, const AxisScale &y, const QRectF &plot)
    : m_x(x)
    , m_y(y)
    , m_left(int(plot.left()))
    , m_width(plot.width())
    , m_columns(size_t(std::max(0, int(plot.width())) + 1))
    , m_used(m_columns.size(), 0)
{ }

MappedColumn *PointMapper::columnAt(double x)
{
    if (std::isnan(x) || m_x.isBelow(x) || m_x.isAbove(x))
        return nullptr;
    const double pixel = m_x.pixel(x);
    const int index = std::clamp(int(pixel) - m_left, 0, int(m_columns.size()) - 1);
    MappedColumn &column = m_columns[size_t(index)];
    if (!m_used[size_t(index)]) {
        m_used[size_t(index)] = 1;
        column.column = index;
        column.x = pixel;
    }
    return &column;
}

void PointMapper::addValue(MappedColumn &column, double value, bool pass) const
{
    if (pass) {
        column.passLow = std::min(column.passLow, value);
        column.passHigh = std::max(column.passHigh, value);
    } else {
        column.failLow = std::min(column.failLow, value);
        column.failHigh = std::max(column.failHigh, value);
    }
    column.above = column.above || m_y.isAbove(value);
    column.below = column.below || m_y.isBelow(value);
}

void PointMapper::add(double x, std::optional<double> current, bool pass)
{
    MappedColumn *column = columnAt(x);
    if (!column)
        return;
    ++m_points;
    if (!current || std::isnan(*current))
        column->unreadable = true;
    else
        addValue(*column, *current, pass);
}

void PointMapper::add(double x, const PointColumn &points)
{
    if (points.isEmpty())
        return;
    MappedColumn *column = columnAt(x);
    if (!column)
        return;
    m_points += points.passes + points.fails + points.unreadable;
    column->unreadable = column->unreadable || points.unreadable > 0;
    if (points.hasPasses()) {
        addValue(*column, points.passLow, true);
        addValue(*column, points.passHigh, true);
    }
    if (points.hasFails()) {
        addValue(*column, points.failLow, false);
        addValue(*column, points.failHigh, false);
    }
}

MappedPoints PointMapper::result() const
{
    MappedPoints mapped;
    mapped.dense = double(m_points) * pixelsPerPoint > m_width;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_used[i])
            mapped.columns.push_back(m_columns[i]);
    }
    return mapped;
}

} // namespace uac
