#include "stats/niceticks.h"

#include <algorithm>
#include <cmath>

namespace uac {

namespace {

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
    return QString::number(value, 'f', decimals);
}

AxisTicks niceTicks(double minimum, double maximum, int wanted, double smallestStep)
{
    AxisTicks ticks;
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) {
        minimum = 0.0;
        maximum = 1.0;
    }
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
