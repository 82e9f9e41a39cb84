#pragma once

#include "stats/scaledsum.h"

#include <QtGlobal>
#include <optional>

namespace uac {

// Two limits are the same when they are equal, or when neither could be read (both NaN).
bool sameLimit(double a, double b);

// Running statistics of one run: counts, yield, and the mean, spread, extremes and moving
// ranges of the readable currents, from which its capability is reckoned (capability.h). Welford's
// method keeps mean and spread exact to about 15 digits however long the run, without keeping the
// values; it runs on the values divided by a power of two at least as large as any of them, so that
// every finite current, up to the largest double, gives finite figures.
class RunStatistics
{
public:
    // One measurement. An unreadable one (no current) or one whose current is not finite is a
    // sample and, as judged, a fail, but takes no part in mean, deviation, extremes or
    // capability, and breaks the moving range across it.
    void add(std::optional<double> current, bool pass, double limit);
    void clear() { *this = RunStatistics(); }

    qint64 samples() const { return m_samples; }
    qint64 passes() const { return m_passes; }
    qint64 fails() const { return m_samples - m_passes; }
    // Passes per sample in %; none before the first sample.
    std::optional<double> yieldPercent() const;
    std::optional<double> mean() const;
    // The sample standard deviation (divided by n - 1): the run is a sample of the process.
    // Needs two valued samples, and none when it exceeds the largest double.
    std::optional<double> deviation() const;
    std::optional<double> minimum() const;
    std::optional<double> maximum() const;
    // The limit of the latest measurement; what capability is judged against.
    std::optional<double> limit() const;
    // True when measurements of this run were judged against different limits.
    bool limitChanged() const { return m_limitChanged; }
    // The currents that take part in mean, spread and capability: n of the capability indices.
    qint64 readable() const { return m_valued; }
    // Half of each moving range |x(i) − x(i−1)| of two readable currents in a row, halved so
    // that none overflows. A change of the limit breaks no pair.
    const ScaledSum &halfMovingRanges() const { return m_halfRanges; }

private:
    // Makes the scale hold `current`, rescaling the squares kept so far.
    void widenScale(double current);

    qint64 m_samples = 0;
    qint64 m_passes = 0;
    qint64 m_valued = 0; // samples with a current that takes part in mean and spread
    double m_mean = 0.0;
    double m_sumSquares = 0.0; // of the deviations from the running mean, divided by scale²
    int m_scaleExponent = 0; // the scale is 2^m_scaleExponent
    double m_min = 0.0;
    double m_max = 0.0;
    double m_limit = 0.0;
    bool m_hasLimit = false;
    bool m_limitChanged = false;
    ScaledSum m_halfRanges;
    std::optional<double> m_previous; // the readable current just before, if unbroken
};

} // namespace uac
