#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

namespace uac {

// The distribution of every readable current of the run in a fixed number of equal bins.
// Bins start one thousandth of a microamp wide (the resolution of a shown current) and
// double in width, merging pairs, whenever a value falls outside the range they cover; so
// the whole run is counted in bounded memory and each bin holds exactly the values within
// its bounds.
class RunHistogram
{
public:
    static constexpr int binCount = 256;

    void add(double current);
    void clear() { *this = RunHistogram(); }

    qint64 total() const { return m_total; }
    // Width and lower bound of bin 0, in microamps.
    double binWidth() const;
    double lowerBound(int bin) const;
    qint64 count(int bin) const { return m_counts[size_t(bin)]; }
    // The first and last bins holding a value; none while the histogram is empty.
    std::optional<int> firstUsed() const;
    std::optional<int> lastUsed() const;

private:
    void widenToHold(qint64 value);

    std::vector<qint64> m_counts = std::vector<qint64>(binCount, 0);
    qint64 m_origin = 0; // thousandths; always a multiple of m_width
    qint64 m_width = 1; // thousandths
    qint64 m_total = 0;
};

} // namespace uac
