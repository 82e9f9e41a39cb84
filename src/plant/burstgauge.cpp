#include "plant/burstgauge.h"

#include <algorithm>

namespace uac {

BurstGauge::BurstGauge(qint64 burstPerSecond, qint64 spanMs)
    : m_burstPerSecond(burstPerSecond)
    , m_spanMs(spanMs)
{ }

bool BurstGauge::beyond(qint64 count, qint64 ms) const
{
    return count * 1000 > m_burstPerSecond * ms;
}

void BurstGauge::stored(qint64 count, qint64 nowMs)
{
    if (m_spanStartMs < 0)
        m_spanStartMs = nowMs;
    m_count += count;
    if (beyond(m_count, m_spanMs))
        m_burst = true;
}

bool BurstGauge::inBurst(qint64 nowMs)
{
    if (m_spanStartMs < 0) {
        m_spanStartMs = nowMs;
        return m_burst;
    }
    const qint64 elapsed = nowMs - m_spanStartMs;
    if (elapsed < m_spanMs)
        return m_burst;
    // A span stretched by a late look is judged as a whole: its rate, not its count.
    m_burst = beyond(m_count, std::max(elapsed, m_spanMs));
    m_spanStartMs = nowMs;
    m_count = 0;
    return m_burst;
}

} // namespace uac
