#include "stats/xaxisview.h"

#include <algorithm>
#include <cmath>

namespace uac {

namespace {

bool isRange(const XRange &range)
{
    return std::isfinite(range.low) && std::isfinite(range.high) && range.low <= range.high;
}

} // namespace

void XAxisView::setUnit(Unit unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    follow();
}

bool XAxisView::zoomTo(double from, double to, const XRange &data)
{
    if (!std::isfinite(from) || !std::isfinite(to) || !isRange(data))
        return false;
    XRange range { std::max(std::min(from, to), data.low),
        std::min(std::max(from, to), data.high) };
    if (range.low > range.high)
        return false;
    const double least = leastWidth();
    if (range.width() < least) {
        const double middle = (range.low + range.high) / 2.0;
        range = { middle - least / 2.0, middle + least / 2.0 };
        // Within the data where it is wide enough; else about the data's middle.
        if (data.width() >= least) {
            const double shift
                = std::max(0.0, data.low - range.low) - std::max(0.0, range.high - data.high);
            range = { range.low + shift, range.high + shift };
        } else {
            const double dataMiddle = (data.low + data.high) / 2.0;
            range = { dataMiddle - least / 2.0, dataMiddle + least / 2.0 };
        }
    }
    m_zoom = range;
    return true;
}

bool XAxisView::panBy(double delta, const XRange &data)
{
    if (!m_zoom || !std::isfinite(delta) || !isRange(data))
        return false;
    const double width = m_zoom->width();
    // A range wider than the data stays where it is.
    if (width >= data.width())
        return false;
    const double low = std::clamp(m_zoom->low + delta, data.low, data.high - width);
    if (low == m_zoom->low)
        return false;
    m_zoom = XRange { low, low + width };
    return true;
}

bool XAxisView::panSteps(int steps, const XRange &data)
{
    return m_zoom && panBy(steps * panStep * m_zoom->width(), data);
}

} // namespace uac
