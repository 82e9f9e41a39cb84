#include "stats/runhistory.h"

#include <algorithm>
#include <utility>

namespace uac {

RunHistory::RunHistory(qsizetype capacity)
    : m_ring(size_t(std::max<qsizetype>(1, capacity)))
{ }

void RunHistory::push(RunPoint point)
{
    const qsizetype capacity = this->capacity();
    if (m_size < capacity) {
        m_ring[size_t((m_first + m_size) % capacity)] = std::move(point);
        ++m_size;
    } else {
        m_ring[size_t(m_first)] = std::move(point);
        m_first = (m_first + 1) % capacity;
    }
}

void RunHistory::clear()
{
    // The readings go now; the ring's own memory stays for the next run.
    for (RunPoint &point : m_ring)
        point = RunPoint();
    m_first = 0;
    m_size = 0;
}

const RunPoint &RunHistory::at(qsizetype index) const
{
    return m_ring[size_t((m_first + index) % capacity())];
}

std::vector<RunPoint> RunHistory::newestPoints(qsizetype count) const
{
    const qsizetype n = std::clamp<qsizetype>(count, 0, m_size);
    std::vector<RunPoint> points;
    points.reserve(size_t(n));
    for (qsizetype i = m_size - n; i < m_size; ++i)
        points.push_back(at(i));
    return points;
}

} // namespace uac
