#pragma once

#include "responses/measurementstream.h"
#include "stats/runevents.h"
#include "stats/runhistogram.h"
#include "stats/runhistory.h"
#include "stats/runname.h"
#include "stats/runstatistics.h"

#include <QString>
#include <optional>

namespace uac {

// The controller's latest answer to a command, or the program's refusal to send one.
struct RunAnswer
{
    QString text; // as the status line said it, or why the command was not sent
    QString detail; // what decided it, when known: the echo beside the limit sent
    qint64 wallMs = 0;
    bool refused = false;
};

// Everything the monitor shows about the run since the last count reset, fed by the
// measurement stream. Each measurement costs a few arithmetic steps and one append; views
// poll version() and redraw at their own pace.
class RunModel : public MeasurementObserver
{
public:
    static constexpr qsizetype defaultHistory = 10000;
    static constexpr qsizetype defaultEvents = 10000;
    // The characters kept of a field a device sent (a reading, the body in an "Unreadable
    // measurement" text); a longer one is cut and ends in "…". So neither memory nor the
    // monitor's width grows with what a device sends.
    static constexpr qsizetype keptFieldChars = 40;

    enum class PortState { NoneOpen, Open, Lost };

    explicit RunModel(
        qsizetype historyCapacity = defaultHistory, qsizetype eventCapacity = defaultEvents);

    // MeasurementObserver
    void measured(const MeasurementRecord &record) override;
    void countsReset() override;
    void happened(const RunEvent &event) override;

    const RunStatistics &statistics() const { return m_statistics; }
    const RunHistory &history() const { return m_history; }
    const RunHistogram &histogram() const { return m_histogram; }
    const RunEventLog &events() const { return m_events; }
    // Kept until the next answer or refusal, through count resets; none before the first.
    const std::optional<RunAnswer> &lastAnswer() const { return m_lastAnswer; }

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
    const std::optional<double> &limit() const { return m_limit; }
    // A text in the limit box that is not yet in force: parts are judged against limit()
    // until the operator confirms it. None while the box holds the limit in force.
    void setLimitTyped(const std::optional<QString> &typed);
    const std::optional<QString> &limitTyped() const { return m_limitTyped; }

    // Grows with every change; a view that remembers it knows whether to redraw.
    quint64 version() const { return m_version; }
    // Grows with every change of the event list only.
    quint64 eventsVersion() const { return m_eventsVersion; }

private:
    void addEvent(EventKind kind, const QString &text, qint64 wallMs, bool continuesLast = false);
    // The limit in effect is now `limit`; `cause` ends the event of a change.
    void limitIs(double limit, const QString &cause, qint64 wallMs);
    void status(const QString &text, qint64 wallMs);
    void answer(const QString &text, QString detail, qint64 wallMs, bool refused);

    RunStatistics m_statistics;
    RunHistory m_history;
    RunHistogram m_histogram;
    RunEventLog m_events;
    PortState m_portState = PortState::NoneOpen;
    QString m_portText;
    qint64 m_runStartedWallMs = 0;
    std::optional<double> m_limit; // the limit in effect as last seen; none before the first
    QString m_echo; // the echo of a written limit, until the reset report that follows it
    std::optional<double> m_limitRead; // a reported limit, until its status text follows
    QString m_refusal; // a refusal, until the status text that may repeat it
    std::optional<RunAnswer> m_lastAnswer;
    RunName m_runName;
    std::optional<QString> m_journalFault;
    std::optional<QString> m_limitTyped;
    quint64 m_version = 0;
    quint64 m_eventsVersion = 0;
};

} // namespace uac
