#pragma once

#include "responses/measurementstream.h"
#include "stats/livecontrol.h"
#include "stats/runevents.h"
#include "stats/runstatistics.h"

#include <QString>
#include <optional>

namespace uac {

// The run going on, kept once for all who tell of it (the monitor, the journal, the plant's
// broker): its key and start, the port open, the limit in force, its statistics, and its last event
// with the repeats it has had. It follows the stream from its making, subscribed before those who
// read it, so each of them reads it up to date with what it is told.
class LiveRun : public MeasurementObserver
{
public:
    explicit LiveRun(MeasurementStream &stream);
    ~LiveRun() override;
    LiveRun(const LiveRun &) = delete;
    LiveRun &operator=(const LiveRun &) = delete;

    enum class PortState { NoneOpen, Open, Lost };

    const RunBegun &run() const { return m_run; }
    // The port open now; empty for none. It carries over into the next run, as the limit does.
    const QString &port() const { return m_portState == PortState::Open ? m_portText : m_none; }
    PortState portState() const { return m_portState; }
    // The open port's name, or why the last one was lost; empty when none was opened or the
    // last was closed.
    const QString &portText() const { return m_portText; }
    // The limit in force as last entered, read or sent; none before the first.
    const std::optional<double> &limit() const { return m_limit; }
    const RunStatistics &statistics() const { return m_statistics; }
    // Those of the run the last count reset ended.
    const RunStatistics &endedStatistics() const { return m_ended; }
    // Whether the last event told repeats the one before (EventRepeats), and how often so far.
    bool lastEventRepeats() const { return m_lastRepeats; }
    const EventRepeats::Streak &streak() const { return m_repeats.streak(); }
    // The control chart of the bench, fed here so that it runs wherever measurements do.
    const LiveControl &control() const { return m_control; }
    LiveControl &control() { return m_control; }

    // MeasurementObserver
    void measured(const MeasurementRecord &record) override;
    void countsReset(const RunBegun &next) override;
    void happened(const RunEvent &event) override;

private:
    MeasurementStream &m_stream;
    RunBegun m_run;
    PortState m_portState = PortState::NoneOpen;
    QString m_portText;
    const QString m_none;
    std::optional<double> m_limit;
    RunStatistics m_statistics;
    RunStatistics m_ended;
    EventRepeats m_repeats;
    bool m_lastRepeats = false;
    LiveControl m_control { m_stream };
};

} // namespace uac
