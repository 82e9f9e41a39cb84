#pragma once

#include "stats/controlchart.h"

#include <QString>
#include <optional>

namespace uac {

// A baseline taken from a past run of the journal, or why the run gave none.
struct PastBaseline
{
    qint64 run = 0; // the run's number in the journal
    std::optional<ControlBaseline> baseline;
    QString problem; // empty when there is a baseline
};

// Makes a baseline of a past run's first subgroups of k readable currents, fed its currents in
// sample order, the way the live chart makes one of the subgroups after "Set baseline…".
class PastBaselineBuilder
{
public:
    // k out of range throws std::invalid_argument.
    PastBaselineBuilder(const QString &runKey, int subgroupSize);

    // One measurement; none for an unreadable one.
    void add(std::optional<double> current);
    // Whether the baseline is made or refused: the run's later currents change nothing.
    bool decided() const { return m_chart.phase() != ControlChart::Phase::Collecting; }
    // What came of the currents added, for run number `run`.
    PastBaseline take(qint64 run) const;

private:
    ControlChart m_chart;
};

} // namespace uac
