#include "stats/runhistogram.h"

#include "util/numbers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace uac {

namespace {

// Currents beyond this many thousandths are counted at the edge, so the bin arithmetic
// stays far from the end of 64 bits.
constexpr double largestThousandths = 1e15;
// The bulk: from this share of the values to one less it.
constexpr double tailShare = 0.005;
// Beyond this many median deviations from the median a value lies outside the bulk, however
// few values the run has. For values spread like a bell that is six and a half standard
// deviations, beyond the middle 99 %: only a value far from the rest is cut by it.
constexpr qint64 farDeviations = 10;
// Values beyond the bulk by less than its width divided by this belong to it.
constexpr qint64 nearTail = 10;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The rank of the value a share of `total` values lies at, counted from 1.
qint64 rankAt(double share, qint64 total)
{
    return std::clamp<qint64>(qint64(std::ceil(share * double(total))), 1, total);
}

// The rank of the median; of two middle values the upper one, so that of two values neither
// is taken for the bulk alone.
qint64 middleRank(qint64 total)
{
    return total / 2 + 1;
}

} // namespace

void RunHistogram::add(double current, bool pass)
{
    if (!std::isfinite(current))
        return;
    const qint64 value = qint64(std::llround(
        std::clamp(current * thousandthsPerMicroamp, -largestThousandths, largestThousandths)));
    const qint64 index = floorDiv(value, m_width);
    auto at = std::lower_bound(m_bins.begin(), m_bins.end(), index,
        [](const Bin &bin, qint64 wanted) { return bin.index < wanted; });
    if (at == m_bins.end() || at->index != index)
        at = m_bins.insert(at, Bin { index, 0, 0 });
    ++(pass ? at->passes : at->fails);
    ++m_total;
    if (m_bins.size() > size_t(mostBins))
        coarsen();
}

void RunHistogram::coarsen()
{
    while (m_bins.size() > size_t(mostBins)) {
        // Each bin lies wholly inside one bin of twice the width, and neighbours in the order
        // merge into neighbours: the counts stay exact and in order.
        std::vector<Bin> merged;
        merged.reserve(m_bins.size() / 2 + 1);
        for (const Bin &bin : m_bins) {
            const qint64 index = floorDiv(bin.index, 2);
            if (merged.empty() || merged.back().index != index)
                merged.push_back({ index, 0, 0 });
            merged.back().passes += bin.passes;
            merged.back().fails += bin.fails;
        }
        m_bins = std::move(merged);
        m_width *= 2;
    }
}

double RunHistogram::binWidth() const
{
    return double(m_width) / thousandthsPerMicroamp;
}

HistogramBars RunHistogram::bars(int wanted) const
{
    HistogramBars shown;
    if (m_bins.empty())
        return shown;
    // The values up to and including each bin: a rank is then one search away.
    std::vector<qint64> upTo(m_bins.size());
    qint64 counted = 0;
    for (size_t i = 0; i < m_bins.size(); ++i) {
        counted += m_bins[i].passes + m_bins[i].fails;
        upTo[i] = counted;
    }
    const auto indexOfRank = [&upTo](qint64 rank) {
        return size_t(std::lower_bound(upTo.begin(), upTo.end(), rank) - upTo.begin());
    };
    const auto valuesIn = [&upTo](size_t i) { return upTo[i] - (i > 0 ? upTo[i - 1] : 0); };
    const auto binAt = [this](size_t i) { return m_bins[i].index; };

    const size_t median = indexOfRank(middleRank(m_total));
    const qint64 medianBin = binAt(median);
    // The median deviation: walking out from the median, the nearer neighbour first, until
    // half the values are passed.
    qint64 deviation = 0;
    {
        size_t below = median;
        size_t above = median + 1;
        qint64 seen = valuesIn(median);
        while (seen < middleRank(m_total)) {
            const bool takeBelow = above >= m_bins.size()
                || (below > 0 && medianBin - binAt(below - 1) <= binAt(above) - medianBin);
            const size_t next = takeBelow ? --below : above++;
            deviation = std::abs(binAt(next) - medianBin);
            seen += valuesIn(next);
        }
    }
    // A run whose values mostly agree still lets its near neighbours into the bulk.
    const qint64 reach = farDeviations * std::max<qint64>(1, deviation);
    qint64 lowest = std::max(binAt(indexOfRank(rankAt(tailShare, m_total))), medianBin - reach);
    qint64 highest
        = std::min(binAt(indexOfRank(rankAt(1.0 - tailShare, m_total))), medianBin + reach);
    // A tail that lies close to the bulk is part of it: only values well beyond it are set
    // apart.
    const qint64 nearby = (highest - lowest + 1) / nearTail;
    if (m_bins.front().index >= lowest - nearby)
        lowest = m_bins.front().index;
    if (m_bins.back().index <= highest + nearby)
        highest = m_bins.back().index;
    // From the first value within those bounds to the last: the median's bin lies between.
    const auto byIndex = [](const Bin &bin, qint64 index) { return bin.index < index; };
    const qint64 first = std::lower_bound(m_bins.begin(), m_bins.end(), lowest, byIndex)->index;
    const qint64 last
        = std::prev(std::lower_bound(m_bins.begin(), m_bins.end(), highest + 1, byIndex))->index;

    // Bars of whole bins, so each bin, and so each value, lies in exactly one of them; the
    // bins the equal bars need beyond the bulk are shared out on both sides.
    const qint64 span = last - first + 1;
    const qint64 group = std::max<qint64>(1, (span + wanted - 1) / std::max(1, wanted));
    const qint64 count = (span + group - 1) / group;
    const qint64 start = first - (count * group - span) / 2;
    const qint64 end = start + count * group; // the first bin above the bulk
    const auto microamps
        = [this](qint64 bin) { return double(bin) * double(m_width) / thousandthsPerMicroamp; };
    shown.bulk.resize(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        shown.bulk[size_t(i)].low = microamps(start + i * group);
        shown.bulk[size_t(i)].high = microamps(start + (i + 1) * group);
    }
    shown.below.high = shown.bulk.front().low;
    shown.below.low = shown.below.high;
    shown.above.low = shown.bulk.back().high;
    shown.above.high = shown.above.low;
    shown.bulkTop = (double(end * m_width) - 1.0) / thousandthsPerMicroamp;
    for (const Bin &bin : m_bins) {
        HistogramBar *bar = nullptr;
        if (bin.index < start) {
            bar = &shown.below;
            bar->low = std::min(bar->low, microamps(bin.index));
        } else if (bin.index >= end) {
            bar = &shown.above;
            bar->high = std::max(bar->high, microamps(bin.index + 1));
        } else {
            bar = &shown.bulk[size_t((bin.index - start) / group)];
        }
        bar->passes += bin.passes;
        bar->fails += bin.fails;
    }
    return shown;
}

} // namespace uac
