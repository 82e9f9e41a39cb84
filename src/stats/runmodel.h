#pragma once

#include "responses/measurementstream.h"
#include "stats/keptfield.h"
#include "stats/liverun.h"
#include "stats/runeventlist.h"
#include "stats/runhistogram.h"
#include "stats/runhistory.h"
#include "stats/runname.h"

#include <QString>
#include <optional>

namespace uac {

// Everything the monitor shows about the run since the last count reset, fed by the
// measurement stream. Each measurement costs a few arithmetic steps and one append; views
// poll version() and redraw at their own pace. The run's key, start, port and statistics are
// the live run's, which follows the stream before this model does.
class RunModel : public MeasurementObserver
{
public:
    static constexpr qsizetype defaultHistory = 10000;
    static constexpr qsizetype defaultEvents = 10000;
    static constexpr qsizetype keptFieldChars = uac::keptFieldChars;

    using PortState = LiveRun::PortState;

    explicit RunModel(const LiveRun &live, qsizetype historyCapacity = defaultHistory,
        qsizetype eventCapacity = defaultEvents);

    // MeasurementObserver
    void measured(const MeasurementRecord &record) override;
    void countsReset(const RunBegun &next) override;
    // The key of the run going on.
    const QString &runKey() const { return m_live.run().key; }
    void happened(const RunEvent &event) override;

    const RunStatistics &statistics() const { return m_live.statistics(); }
    const RunHistory &history() const { return m_history; }
    const RunHistogram &histogram() const { return m_histogram; }
    const RunEventLog &events() const { return m_events.events(); }
    // Kept until the next answer or refusal, through count resets; none before the first.
    const std::optional<RunAnswer> &lastAnswer() const { return m_events.lastAnswer(); }

    PortState portState() const { return m_live.portState(); }
    // The open port's name, or why the last one was lost.
    const QString &portText() const { return m_live.portText(); }
    // When the run began: the program's start or the last count reset.
    qint64 runStartedWallMs() const { return m_live.run().wallMs; }

    // The run's lot and operator: they carry over to the next run until changed.
    void setRunName(const RunName &name);
    const RunName &runName() const { return m_runName; }
    // The journal's state as it reports it: not ok with the reason while it cannot be written,
    // ok when it can again or was replaced, with what happened. Each change is an event.
    void journalState(bool ok, const QString &reason, qint64 wallMs);
    // Why the journal cannot be written now; none while it can.
    const std::optional<QString> &journalFault() const { return m_journalFault; }

    // The limit in force as last seen: entered, read or sent; none before the first.
    const std::optional<double> &limit() const { return m_events.limit(); }
    // A text in the limit box that is not yet in force: parts are judged against limit()
    // until the operator confirms it. None while the box holds the limit in force.
    void setLimitTyped(const std::optional<QString> &typed);
    const std::optional<QString> &limitTyped() const { return m_limitTyped; }

    // Grows with every change; a view that remembers it knows whether to redraw.
    quint64 version() const { return m_version + m_events.version() + control().version(); }
    // The control chart of the bench.
    const LiveControl &control() const { return m_live.control(); }
    // Grows with every change of the event list only.
    quint64 eventsVersion() const { return m_events.version(); }

private:
    const LiveRun &m_live;
    RunHistory m_history;
    RunHistogram m_histogram;
    RunEventList m_events;
    RunName m_runName;
    std::optional<QString> m_journalFault;
    std::optional<QString> m_limitTyped;
    quint64 m_version = 0;
};

} // namespace uac
