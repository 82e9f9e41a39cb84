#include "stats/runhistogram.h"

#include "util/numbers.h"

#include <algorithm>
#include <cmath>

namespace uac {

namespace {

// Currents beyond this many thousandths are counted at the edge, so the bin arithmetic
// stays far from the end of 64 bits.
constexpr double largestThousandths = 1e15;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

void RunHistogram::add(double current)
{
    if (!std::isfinite(current))
        return;
    const qint64 value = qint64(std::llround(
        std::clamp(current * thousandthsPerMicroamp, -largestThousandths, largestThousandths)));
    if (m_total == 0) {
        m_width = 1;
        m_origin = value - binCount / 2;
    }
    widenToHold(value);
    ++m_counts[size_t((value - m_origin) / m_width)];
    ++m_total;
}

void RunHistogram::widenToHold(qint64 value)
{
    const qint64 end = m_origin + binCount * m_width; // exclusive
    if (value >= m_origin && value < end)
        return;
    const qint64 low = std::min(value, m_origin);
    const qint64 high = std::max(value, end - 1);
    qint64 width = m_width;
    qint64 origin = m_origin;
    do {
        width *= 2;
        origin = floorDiv(low, width) * width;
    } while (high >= origin + binCount * width);
    // Each old bin lies wholly inside one new bin: both start at multiples of their width,
    // and the new width is a multiple of the old.
    std::vector<qint64> counts(binCount, 0);
    for (int i = 0; i < binCount; ++i) {
        if (m_counts[size_t(i)] != 0)
            counts[size_t((m_origin + i * m_width - origin) / width)] += m_counts[size_t(i)];
    }
    m_counts.swap(counts);
    m_width = width;
    m_origin = origin;
}

double RunHistogram::binWidth() const
{
    return double(m_width) / thousandthsPerMicroamp;
}

double RunHistogram::lowerBound(int bin) const
{
    return double(m_origin + bin * m_width) / thousandthsPerMicroamp;
}

std::optional<int> RunHistogram::firstUsed() const
{
    for (int i = 0; i < binCount; ++i) {
        if (m_counts[size_t(i)] != 0)
            return i;
    }
    return std::nullopt;
}

std::optional<int> RunHistogram::lastUsed() const
{
    for (int i = binCount - 1; i >= 0; --i) {
        if (m_counts[size_t(i)] != 0)
            return i;
    }
    return std::nullopt;
}

} // namespace uac
