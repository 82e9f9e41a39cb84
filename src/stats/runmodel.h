#pragma once

#include "responses/measurementstream.h"
#include "stats/keptfield.h"
#include "stats/runeventlist.h"
#include "stats/runhistogram.h"
#include "stats/runhistory.h"
#include "stats/runname.h"
#include "stats/runstatistics.h"

#include <QString>
#include <optional>

namespace uac {

// Everything the monitor shows about the run since the last count reset, fed by the
// measurement stream. Each measurement costs a few arithmetic steps and one append; views
// poll version() and redraw at their own pace.
class RunModel : public MeasurementObserver
{
public:
    static constexpr qsizetype defaultHistory = 10000;
    static constexpr qsizetype defaultEvents = 10000;
    static constexpr qsizetype keptFieldChars = uac::keptFieldChars;

    enum class PortState { NoneOpen, Open, Lost };

    explicit RunModel(
        qsizetype historyCapacity = defaultHistory, qsizetype eventCapacity = defaultEvents);

    // MeasurementObserver
    void measured(const MeasurementRecord &record) override;
    void countsReset(const RunBegun &next) override;
    // The run going on when the model begins to follow the stream.
    void follow(const RunBegun &run);
    // The key of the run going on; empty until one is followed.
    const QString &runKey() const { return m_runKey; }
    void happened(const RunEvent &event) override;

    const RunStatistics &statistics() const { return m_statistics; }
    const RunHistory &history() const { return m_history; }
    const RunHistogram &histogram() const { return m_histogram; }
    const RunEventLog &events() const { return m_events.events(); }
    // Kept until the next answer or refusal, through count resets; none before the first.
    const std::optional<RunAnswer> &lastAnswer() const { return m_events.lastAnswer(); }

    PortState portState() const { return m_portState; }
    // The open port's name, or why the last one was lost.
    const QString &portText() const { return m_portText; }
    // When the run began: the first event seen or the last count reset.
    qint64 runStartedWallMs() const { return m_runStartedWallMs; }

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
    quint64 version() const { return m_version + m_events.version(); }
    // Grows with every change of the event list only.
    quint64 eventsVersion() const { return m_events.version(); }

private:
    RunStatistics m_statistics;
    RunHistory m_history;
    RunHistogram m_histogram;
    RunEventList m_events;
    PortState m_portState = PortState::NoneOpen;
    QString m_portText;
    QString m_runKey;
    qint64 m_runStartedWallMs = 0;
    RunName m_runName;
    std::optional<QString> m_journalFault;
    std::optional<QString> m_limitTyped;
    quint64 m_version = 0;
};

} // namespace uac
