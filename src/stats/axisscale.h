#pragma once

namespace uac {

// Where a value goes on an axis of pixels: `low` at one end, `high` at the other, straight in
// between. A value beyond the axis goes to the end it lies beyond, so no value, however large
// or infinite, becomes a coordinate off the axis; NaN, which has no place, goes to the start.
class AxisScale
{
public:
    // `lowPixel` is where `low` goes and `highPixel` where `high` goes; either may be the
    // smaller (a Y axis grows upwards).
    AxisScale(double low, double high, double lowPixel, double highPixel);

    double pixel(double value) const;
    // The value at a pixel: the inverse of pixel() along the axis.
    double value(double pixel) const;
    // Values that pixel() puts at an end because they lie beyond it.
    bool isBelow(double value) const { return value < m_low; }
    bool isAbove(double value) const { return value > m_high; }

private:
    double m_low;
    double m_high;
    double m_lowPixel;
    double m_highPixel;
};

} // namespace uac
