#include "stats/runstatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace uac {

bool sameLimit(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void RunStatistics::add(std::optional<double> measured, bool pass, double limit)
{
    ++m_samples;
    if (pass)
        ++m_passes;
    if (m_hasLimit && !sameLimit(limit, m_limit))
        m_limitChanged = true;
    m_limit = limit;
    m_hasLimit = true;
    if (!measured || !std::isfinite(*measured)) {
        m_previous.reset();
        return;
    }
    const double current = *measured;
    if (m_previous)
        m_halfRanges.add(std::abs(current / 2.0 - *m_previous / 2.0));
    m_previous = current;
    ++m_valued;
    if (m_valued == 1) {
        m_min = current;
        m_max = current;
    } else {
        m_min = std::min(m_min, current);
        m_max = std::max(m_max, current);
    }
    widenScale(current);
    // Welford's step on the values divided by the scale: the values stay below 2, so neither
    // the step nor the squares can overflow, and a power of two divides without loss.
    const double value = std::ldexp(current, -m_scaleExponent);
    const double mean = std::ldexp(m_mean, -m_scaleExponent);
    const double delta = value - mean;
    const double newMean = mean + delta / double(m_valued);
    m_sumSquares += delta * (value - newMean);
    // Rounding may carry the mean an ulp beyond the values; next to the largest double, that
    // ulp is infinity.
    m_mean = std::clamp(std::ldexp(newMean, m_scaleExponent), m_min, m_max);
}

void RunStatistics::widenScale(double current)
{
    int exponent = 0;
    std::frexp(current, &exponent); // |current| < 2^exponent
    // The largest power of two a double holds: the largest doubles are then below 2.
    exponent = std::min(exponent, std::numeric_limits<double>::max_exponent - 1);
    if (exponent <= m_scaleExponent)
        return;
    m_sumSquares = std::ldexp(m_sumSquares, 2 * (m_scaleExponent - exponent));
    m_scaleExponent = exponent;
}

std::optional<double> RunStatistics::yieldPercent() const
{
    if (m_samples == 0)
        return std::nullopt;
    return 100.0 * double(m_passes) / double(m_samples);
}

std::optional<double> RunStatistics::mean() const
{
    return m_valued > 0 ? std::optional(m_mean) : std::nullopt;
}

std::optional<double> RunStatistics::deviation() const
{
    if (m_valued < 2)
        return std::nullopt;
    const double deviation = std::ldexp(
        std::sqrt(std::max(0.0, m_sumSquares) / double(m_valued - 1)), m_scaleExponent);
    // Only values at both ends of the doubles spread wider than a double holds.
    return std::isfinite(deviation) ? std::optional(deviation) : std::nullopt;
}

std::optional<double> RunStatistics::minimum() const
{
    return m_valued > 0 ? std::optional(m_min) : std::nullopt;
}

std::optional<double> RunStatistics::maximum() const
{
    return m_valued > 0 ? std::optional(m_max) : std::nullopt;
}

std::optional<double> RunStatistics::limit() const
{
    return m_hasLimit ? std::optional(m_limit) : std::nullopt;
}

} // namespace uac
