#pragma once

#include "responses/measurementstream.h"
#include "stats/runevents.h"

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

// The run's events as the monitor lists them, made from what happened: the live run's
// events as they come, or a past run's as the journal kept them, so that both read alike.
// A limit's event is listed when it changes the limit; an answer of the controller is listed
// with what decided it.
class RunEventList
{
public:
    explicit RunEventList(qsizetype capacity);

    // `repeats` and `lastWallMs`: how often it came in a row and when last, as a journal
    // keeps an event.
    void happened(const RunEvent &event, qint64 repeats = 1, qint64 lastWallMs = 0);
    // A measurement was judged against `limit`.
    void measuredAgainst(double limit, qint64 wallMs);
    void newRun(qint64 wallMs);
    // The journal could not be written, could again, or was replaced: `reason` says which.
    void journalState(const QString &reason, qint64 wallMs);

    const RunEventLog &events() const { return m_events; }
    // Kept until the next answer or refusal, through new runs; none before the first.
    const std::optional<RunAnswer> &lastAnswer() const { return m_lastAnswer; }
    // The limit in force as last seen: entered, read, sent or measured against.
    const std::optional<double> &limit() const { return m_limit; }
    // Grows with every change.
    quint64 version() const { return m_version; }

private:
    struct Told
    {
        qint64 repeats = 1;
        qint64 lastWallMs = 0;
        bool continuesLast = false;
    };

    void add(EventKind kind, const QString &text, qint64 wallMs, Told told);
    // The limit in effect is now `limit`; `cause` ends the event of a change.
    void limitIs(double limit, const QString &cause, qint64 wallMs);
    void status(const QString &text, qint64 wallMs, Told told);
    void answer(const QString &text, QString detail, qint64 wallMs, bool refused);

    RunEventLog m_events;
    std::optional<double> m_limit;
    QString m_echo; // the echo of a written limit, until the reset report that follows it
    std::optional<double> m_limitRead; // a reported limit, until its status text follows
    QString m_refusal; // a refusal, until the status text that may repeat it
    std::optional<RunAnswer> m_lastAnswer;
    quint64 m_version = 0;
};

} // namespace uac
