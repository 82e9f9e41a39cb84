#include "stats/capability.h"

#include "stats/controlconstants.h"
#include "stats/controltexts.h"

#include <cmath>

namespace uac {

std::optional<double> bissellLowerBound(double index, qint64 n, double z)
{
    if (n < 2 || !std::isfinite(index))
        return std::nullopt;
    // hypot keeps P̂² from overflowing for an index near the largest double.
    const double spread
        = std::hypot(1.0 / std::sqrt(9.0 * double(n)), index / std::sqrt(2.0 * double(n - 1)));
    const double bound = index - z * spread;
    return std::isfinite(bound) ? std::optional(bound) : std::nullopt;
}

namespace {

// Why neither index can have a value, if so.
std::optional<QString> commonReason(const RunStatistics &statistics)
{
    if (statistics.readable() < 2)
        return controltexts::tooFewCurrents;
    if (!statistics.limit() || !std::isfinite(*statistics.limit()))
        return controltexts::noLimit;
    return std::nullopt;
}

CapabilityIndex none(qint64 n, const QString &reason)
{
    return { std::nullopt, std::nullopt, n, reason };
}

CapabilityIndex withBound(double index, qint64 n)
{
    if (!std::isfinite(index))
        return none(n, controltexts::beyondRange);
    return { index, bissellLowerBound(index, n), n, {} };
}

} // namespace

std::optional<double> withinSigma(const RunStatistics &statistics)
{
    const std::optional<double> halfRange = statistics.halfMovingRanges().mean();
    if (!halfRange)
        return std::nullopt;
    const double sigma = 2.0 * *halfRange / control::d2MovingRange;
    return std::isfinite(sigma) ? std::optional(sigma) : std::nullopt;
}

CapabilityIndex cpuOf(const RunStatistics &statistics)
{
    const qint64 n = statistics.readable();
    if (const std::optional<QString> reason = commonReason(statistics))
        return none(n, *reason);
    const ScaledSum &halfRanges = statistics.halfMovingRanges();
    if (halfRanges.count() == 0)
        return none(n, controltexts::noMovingRange);
    const double scaledHalfRange = halfRanges.scaledMean();
    if (!(scaledHalfRange > 0.0))
        return none(n, controltexts::noSpread);
    // (limit − x̄) / (3 MR̄ / d2), with both differences halved and MR̄ / 2 kept scaled, so that
    // neither a limit and mean far apart nor moving ranges near the largest double overflow.
    const double halfDistance = *statistics.limit() / 2.0 - *statistics.mean() / 2.0;
    const double index = std::ldexp(halfDistance / scaledHalfRange, -halfRanges.scaleExponent())
        * control::d2MovingRange / control::limitSigmas;
    return withBound(index, n);
}

CapabilityIndex ppuOf(const RunStatistics &statistics)
{
    const qint64 n = statistics.readable();
    if (const std::optional<QString> reason = commonReason(statistics))
        return none(n, *reason);
    const std::optional<double> sigma = statistics.deviation();
    if (sigma && *sigma == 0.0)
        return none(n, controltexts::noSpread);
    if (!sigma)
        return none(n, controltexts::beyondRange);
    // Halved, so that a limit and a mean far apart at opposite ends cannot overflow.
    return withBound((*statistics.limit() / 2.0 - *statistics.mean() / 2.0) / *sigma
            / (control::limitSigmas / 2.0),
        n);
}

CapabilityIndex keptIndex(const std::optional<double> &value, const std::optional<qint64> &n,
    const std::optional<double> &limit)
{
    if (value && std::isfinite(*value))
        return { value, n ? bissellLowerBound(*value, *n) : std::nullopt, n.value_or(0), {} };
    if (!n)
        return none(0, controltexts::notKept);
    if (*n < 2)
        return none(*n, controltexts::tooFewCurrents);
    if (!limit || !std::isfinite(*limit))
        return none(*n, controltexts::noLimit);
    return none(*n, controltexts::noneFromTheCurrents);
}

} // namespace uac
