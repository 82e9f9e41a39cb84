#pragma once

#include "stats/runstatistics.h"

#include <QString>
#include <optional>

namespace uac {

// A capability index as it is shown: its value with the n it rests on and its one-sided 95 %
// lower confidence bound, or, without a value, why not.
struct CapabilityIndex
{
    std::optional<double> value;
    std::optional<double> lowerBound;
    qint64 n = 0; // readable currents
    QString reason; // why there is no value; empty when there is one
};

// z of a one-sided 95 % confidence bound.
constexpr double oneSided95 = 1.645;

// Bissell's approximate lower confidence bound of a capability index estimated from n values,
// P̂ − z √(1/(9n) + P̂²/(2(n − 1))); none for n < 2 or a bound beyond a double.
std::optional<double> bissellLowerBound(double index, qint64 n, double z = oneSided95);

// Capability of a run against its upper limit (the latest one), from its statistics:
// Cpu from the within variation, σ̂ = MR̄ / d2 over the moving ranges of consecutive readable
// currents, and Ppu from the overall standard deviation s (n − 1). Each with n, the readable
// currents, and its lower bound; without a value, why not.
CapabilityIndex cpuOf(const RunStatistics &statistics);
CapabilityIndex ppuOf(const RunStatistics &statistics);
// σ̂ = MR̄ / d2; none without a moving range or beyond a double.
std::optional<double> withinSigma(const RunStatistics &statistics);

// An index as a run's summary keeps it: its value, n (none for a summary filed before n was
// kept) and the limit. The bound is worked out again; without a value, so is the reason, as
// far as the summary tells it.
CapabilityIndex keptIndex(const std::optional<double> &value, const std::optional<qint64> &n,
    const std::optional<double> &limit);

} // namespace uac
