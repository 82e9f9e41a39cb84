#include "stats/axisscale.h"

#include <algorithm>
#include <cmath>

namespace uac {

AxisScale::AxisScale(double low, double high, double lowPixel, double highPixel)
    : m_low(low)
    , m_high(high)
    , m_lowPixel(lowPixel)
    , m_highPixel(highPixel)
{ }

double AxisScale::pixel(double value) const
{
    if (std::isnan(value) || !std::isfinite(m_low) || !std::isfinite(m_high) || !(m_high > m_low))
        return m_lowPixel;
    // In halves, so that the span and a value's distance from low stay finite even between the
    // largest doubles of either sign; halving loses no digit.
    const double half = std::clamp(value, m_low, m_high) / 2.0;
    const double fraction = (half - m_low / 2.0) / (m_high / 2.0 - m_low / 2.0);
    return m_lowPixel + fraction * (m_highPixel - m_lowPixel);
}

double AxisScale::value(double pixel) const
{
    if (!(m_highPixel != m_lowPixel) || std::isnan(pixel))
        return m_low;
    const double fraction = (pixel - m_lowPixel) / (m_highPixel - m_lowPixel);
    // In halves, as above.
    return 2.0 * (m_low / 2.0 + fraction * (m_high / 2.0 - m_low / 2.0));
}

} // namespace uac
