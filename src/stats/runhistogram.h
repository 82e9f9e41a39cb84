#pragma once

#include <QtGlobal>
#include <vector>

namespace uac {

// Values of the run between two bounds, with the verdicts they were given.
struct HistogramBar
{
    double low = 0.0; // microamps; the bar holds low <= value < high
    double high = 0.0;
    qint64 passes = 0;
    qint64 fails = 0;

    qint64 total() const { return passes + fails; }
};

// The run's distribution as a chart draws it: the bulk of the values in bars of equal width,
// and whatever lies beside the bulk in a bar below it and a bar above it.
struct HistogramBars
{
    std::vector<HistogramBar> bulk; // low to high; empty when the run has no value
    HistogramBar below; // every value under bulk.front().low
    HistogramBar above; // every value at or over bulk.back().high
    // The largest value the bulk can hold: every value of `above` is greater.
    double bulkTop = 0.0;
};

// The distribution of every readable current of the run, with the verdict each was given, so
// a bar shows its fails however the limit changed since. Values are counted exactly in bins of
// one width, at first a thousandth of a microamp (the currents' resolution); only a bin that
// holds a value takes memory, and the bins lie in order in one block, so a drawing walks them
// quickly. When more bins than mostBins hold values the width doubles and
// neighbouring bins merge, so memory stays bounded however the values spread, and a wild value
// far from the rest costs one bin without coarsening the others.
class RunHistogram
{
public:
    static constexpr int mostBins = 4096;

    void add(double current, bool pass);
    void clear() { *this = RunHistogram(); }

    qint64 total() const { return m_total; }
    // The width of the bins the values are counted in, in microamps.
    double binWidth() const;

    // About `wanted` bars over the bulk of the run: its middle 99 %, narrowed further when a
    // few values lie far from the rest, so one wild value cannot crush the others into a
    // single bar. The rest is counted in `below` and `above`.
    HistogramBars bars(int wanted) const;

private:
    struct Bin
    {
        qint64 index; // the values v (in thousandths) with floor(v / width) == index
        qint64 passes;
        qint64 fails;
    };

    void coarsen();

    std::vector<Bin> m_bins; // by index, ascending
    qint64 m_width = 1; // thousandths
    qint64 m_total = 0;
};

} // namespace uac
