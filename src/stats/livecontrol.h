#pragma once

#include "responses/measurementstream.h"
#include "stats/controlchart.h"

#include <QString>
#include <deque>

namespace uac {

// One point of the live control chart: a subgroup's mean at the sample that completed it.
struct ControlPoint
{
    qint64 subgroup = 0;
    qint64 sample = 0; // the samples count after its last measurement
    qint64 wallMs = 0; // and that measurement's time
    double mean = 0.0;
    quint32 broken = 0; // the rules it broke, bit N − 1 for rule N
};

// The control chart of the bench's measurements as they come, and what it tells: a baseline
// asked for and set, alarms raised and acknowledged, each an event through the stream, so that
// the journal, the broker and the monitor hear the same ones. The baseline and the alarms
// latched outlast a count reset: they are the process's, not the run's.
class LiveControl
{
public:
    static constexpr qsizetype pointCapacity = 10000;

    explicit LiveControl(MeasurementStream &stream);
    LiveControl(const LiveControl &) = delete;
    LiveControl &operator=(const LiveControl &) = delete;

    // From the live run, in the stream's order.
    void measured(const MeasurementRecord &record);
    // The chart's points start again with the run.
    void countsReset();

    // "Set baseline…" for `reason`: the next subgroups of k currents of the run going on give
    // it; until then nothing is judged. k out of range throws std::invalid_argument.
    void startBaseline(const QString &reason, int subgroupSize = ControlChart::defaultSubgroupSize);
    // "Set baseline…" for `reason` from past run number `run`, whose first subgroups gave
    // `baseline`: frozen at once and told as a baseline asked for and set now.
    void setBaselineFromRun(const QString &reason, qint64 run, const ControlBaseline &baseline);
    // A baseline kept from an earlier start, frozen at once; told when it was set, not now.
    // Ignored once a baseline was asked for or set since this start.
    void restoreBaseline(const ControlBaseline &baseline);
    // Clears every latch and tells which; false when none was latched.
    bool acknowledge();
    // Judges by `rules` from now on, with the baseline in force; alarms latched under the
    // rules before are acknowledged first.
    void setRules(RuleSet rules);

    const ControlChart &chart() const { return m_chart; }
    // The newest points, oldest first, up to pointCapacity.
    const std::deque<ControlPoint> &points() const { return m_points; }
    // Grows with every change a view shows.
    quint64 version() const { return m_version; }

private:
    void tell(EventKind kind, const QString &text, qint64 wallMs, const QByteArray &detail = {});
    void baselineDone(qint64 wallMs);

    MeasurementStream &m_stream;
    ControlChart m_chart;
    std::deque<ControlPoint> m_points;
    bool m_baselineAsked = false;
    quint64 m_version = 0;
};

} // namespace uac
