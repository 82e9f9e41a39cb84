#pragma once

#include <QtGlobal>

namespace uac {

// Tells a burst (measurements stored far faster than the line rate) from the line rate, by how
// many the journal stored over the last span of time. Times in ms on a monotonic clock.
class BurstGauge
{
public:
    // A burst: more than `burstPerSecond` measurements stored over a span of `spanMs`.
    BurstGauge(qint64 burstPerSecond, qint64 spanMs);

    // `count` measurements were stored at `nowMs`. A span's worth at the burst rate is a burst
    // at once, before the span is over.
    void stored(qint64 count, qint64 nowMs);
    // Whether measurements come as a burst: judged over the span that ended last; a span
    // without any ends one.
    bool inBurst(qint64 nowMs);

private:
    bool beyond(qint64 count, qint64 ms) const;

    const qint64 m_burstPerSecond;
    const qint64 m_spanMs;
    qint64 m_spanStartMs = -1;
    qint64 m_count = 0; // stored in the span going on
    bool m_burst = false;
};

} // namespace uac
