#include "stats/niceticks.h"

#include <algorithm>
#include <cmath>

namespace uac {

namespace {

// Data beyond this is put at the axis's end: far beyond any current, and far enough below the
// largest double that the axis's span, its rounding to nice steps and a value's distance from
// its start stay finite.
constexpr double largestAxisValue = 1e300;
// Ticks this large are labelled with an exponent: written out, they would be wider than a chart.
constexpr double largestFixedLabel = 1e9;

double niceStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    const double nice = fraction <= 1.0 ? 1.0
        : fraction <= 2.0               ? 2.0
        : fraction <= 5.0               ? 5.0
                                        : 10.0;
    return nice * power;
}

} // namespace

QString AxisTicks::label(double value) const
{
    // No "-0.0" where the axis crosses zero.
    if (std::abs(value) < step * 1e-9)
        value = 0.0;
    const double largest = std::max(std::abs(low), std::abs(high));
    if (largest < largestFixedLabel)
        return QString::number(value, 'f', decimals);
    // As many significant digits as tell neighbouring ticks apart.
    const int digits = int(std::floor(std::log10(largest)) - std::floor(std::log10(step))) + 1;
    return QString::number(value, 'g', std::clamp(digits, 1, 17));
}

AxisTicks niceTicks(double minimum, double maximum, int wanted, double smallestStep)
{
    AxisTicks ticks;
    // A bound that is not finite marks no data (the empty start of a search for extremes): the
    // other one stands alone, and with neither the axis runs from 0 to 1.
    if (!std::isfinite(minimum) && !std::isfinite(maximum)) {
        minimum = 0.0;
        maximum = 1.0;
    } else if (!std::isfinite(minimum)) {
        minimum = maximum;
    } else if (!std::isfinite(maximum)) {
        maximum = minimum;
    }
    minimum = std::clamp(minimum, -largestAxisValue, largestAxisValue);
    maximum = std::clamp(maximum, -largestAxisValue, largestAxisValue);
    if (!std::isfinite(smallestStep) || smallestStep < 0.0)
        smallestStep = 0.0;
    smallestStep = std::min(smallestStep, largestAxisValue);
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (maximum - minimum < std::max(std::abs(maximum), 1.0) * 1e-9) {
        // A flat series: a band of a thousandth of a microamp, the currents' resolution.
        const double half = std::max(std::abs(minimum) * 1e-3, 0.001);
        minimum -= half;
        maximum += half;
    }
    const int intervals = std::max(1, wanted - 1);
    ticks.step = std::max(niceStep((maximum - minimum) / intervals), smallestStep);
    ticks.low = std::floor(minimum / ticks.step) * ticks.step;
    ticks.high = std::ceil(maximum / ticks.step) * ticks.step;
    ticks.decimals = std::clamp(int(-std::floor(std::log10(ticks.step))), 0, 9);
    const int count = int(std::llround((ticks.high - ticks.low) / ticks.step));
    for (int i = 0; i <= count; ++i)
        ticks.values.push_back(ticks.low + i * ticks.step);
    return ticks;
}

} // namespace uac
