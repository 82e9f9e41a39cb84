#include "stats/runstatistics.h"

#include <cmath>

namespace uac {

bool sameLimit(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void RunStatistics::add(bool readable, double current, bool pass, double limit)
{
    ++m_samples;
    if (pass)
        ++m_passes;
    if (m_hasLimit && !sameLimit(limit, m_limit))
        m_limitChanged = true;
    m_limit = limit;
    m_hasLimit = true;
    if (!readable || !std::isfinite(current))
        return;
    ++m_valued;
    const double delta = current - m_mean;
    m_mean += delta / double(m_valued);
    m_sumSquares += delta * (current - m_mean);
    if (m_valued == 1) {
        m_min = current;
        m_max = current;
    } else {
        m_min = std::min(m_min, current);
        m_max = std::max(m_max, current);
    }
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
    return std::sqrt(std::max(0.0, m_sumSquares) / double(m_valued - 1));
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

std::optional<double> RunStatistics::cpu() const
{
    const std::optional<double> sigma = deviation();
    if (!sigma || !(*sigma > 0.0) || !m_hasLimit || !std::isfinite(m_limit))
        return std::nullopt;
    const double index = (m_limit - m_mean) / (3.0 * *sigma);
    return std::isfinite(index) ? std::optional(index) : std::nullopt;
}

} // namespace uac
