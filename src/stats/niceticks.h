#pragma once

#include <QString>
#include <vector>

namespace uac {

// Axis ticks at "nice" numbers: steps of 1, 2 or 5 times a power of ten.
struct AxisTicks
{
    double low = 0.0; // the axis begins here: a multiple of step at or below the data
    double high = 1.0; // and ends here: a multiple of step at or above the data
    double step = 1.0;
    int decimals = 0; // enough to tell neighbouring ticks apart
    std::vector<double> values; // from low to high

    QString label(double value) const;
};

// About `wanted` ticks covering [minimum, maximum], at least `smallestStep` apart (1 for
// counts and sample numbers, which have no fractions). An empty or single-value range is
// widened around its value so the axis still has room. The axis is finite for any input: a
// bound that is not finite is left out, and data beyond +/-1e300 lies beyond the axis's ends.
AxisTicks niceTicks(double minimum, double maximum, int wanted, double smallestStep = 0.0);

} // namespace uac
