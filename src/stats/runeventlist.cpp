#include "stats/runeventlist.h"

#include "responses/responsetexts.h"
#include "stats/keptfield.h"
#include "stats/runstatistics.h"
#include "stats/statstexts.h"
#include "util/numbers.h"

#include <utility>

namespace uac {

namespace {

// A status text as the list keeps it: a frame's body in it cut like a field.
QString keptStatus(const QString &text)
{
    for (const QString &framed : { unreadableMeasurement, unreadableLimitReport }) {
        if (text.startsWith(framed))
            return framed + keptField(text.sliced(framed.size()));
    }
    return text;
}

} // namespace

RunEventList::RunEventList(qsizetype capacity)
    : m_events(capacity)
{ }

void RunEventList::newRun(qint64 wallMs)
{
    add(EventKind::CountsReset, statstexts::newRun, wallMs, Told {});
}

void RunEventList::journalState(const QString &reason, qint64 wallMs)
{
    add(EventKind::Journal, reason, wallMs, Told {});
}

void RunEventList::measuredAgainst(double limit, qint64 wallMs)
{
    limitIs(limit, QString(), wallMs);
}

void RunEventList::happened(const RunEvent &event, qint64 repeats, qint64 lastWallMs)
{
    const Told told { repeats, lastWallMs, event.continuesLast };
    const QString refusal = std::exchange(m_refusal, QString());
    switch (event.kind) {
    case EventKind::Status:
        // The status line saying what a refusal just said is the same event.
        if (event.text != refusal)
            status(event.text, event.wallMs, told);
        break;
    case EventKind::PortOpened:
        add(event.kind, statstexts::portOpened.arg(event.text), event.wallMs, told);
        break;
    case EventKind::PortClosed:
        add(event.kind, statstexts::portClosed.arg(event.text), event.wallMs, told);
        break;
    case EventKind::PortLost:
        add(event.kind, statstexts::portLost.arg(event.text), event.wallMs, told);
        break;
    case EventKind::CommandSent:
        add(event.kind, statstexts::commandSent.arg(event.text), event.wallMs, told);
        break;
    case EventKind::RunNamed:
        add(event.kind, statstexts::runNamed.arg(event.text), event.wallMs, told);
        break;
    case EventKind::LimitEntered:
        limitIs(event.limit, statstexts::limitEntered, event.wallMs);
        break;
    case EventKind::LimitRead:
        m_limitRead = event.limit;
        limitIs(event.limit, statstexts::limitRead, event.wallMs);
        break;
    case EventKind::LimitSent:
        limitIs(event.limit, statstexts::limitSent, event.wallMs);
        break;
    case EventKind::LimitEcho:
        m_echo = event.text;
        break;
    case EventKind::Refused:
        answer(event.text, QString(), event.wallMs, true);
        m_refusal = event.text;
        break;
    case EventKind::Broker:
    case EventKind::Journal:
    case EventKind::Pruned:
    case EventKind::BaselineAsked:
    case EventKind::BaselineSet:
    case EventKind::Alarm:
    case EventKind::AlarmsAcknowledged:
        add(event.kind, event.text, event.wallMs, told);
        break;
    case EventKind::CountsReset:
    case EventKind::LimitChanged:
    case EventKind::Answer:
        break; // this list's own kinds: nobody tells them
    }
}

void RunEventList::limitIs(double limit, const QString &cause, qint64 wallMs)
{
    if (m_limit && !sameLimit(*m_limit, limit))
        add(EventKind::LimitChanged,
            statstexts::limitChanged.arg(formatFixed3(*m_limit), formatFixed3(limit)) + cause,
            wallMs, Told {});
    m_limit = limit;
}

void RunEventList::status(const QString &text, qint64 wallMs, Told told)
{
    if (text == limitSentOk) {
        answer(text, QString(), wallMs, false);
    } else if (text == controllerReset) {
        // The echo before it, if any, says why the write did not take.
        answer(text, m_echo, wallMs, false);
    } else if (text == limitReadStatus) {
        answer(text,
            m_limitRead ? statstexts::limitReadDetail.arg(formatFixed3(*m_limitRead)) : QString(),
            wallMs, false);
    } else if (text.startsWith(unreadableLimitReport)) {
        answer(keptStatus(text), QString(), wallMs, false);
    } else {
        add(EventKind::Status, keptStatus(text), wallMs, told);
    }
}

void RunEventList::answer(const QString &text, QString detail, qint64 wallMs, bool refused)
{
    m_lastAnswer = RunAnswer { text, detail, wallMs, refused };
    m_echo.clear();
    m_limitRead.reset();
    add(refused ? EventKind::Refused : EventKind::Answer,
        detail.isEmpty() ? text : statstexts::answerWithDetail.arg(text, detail), wallMs, Told {});
}

void RunEventList::add(EventKind kind, const QString &text, qint64 wallMs, Told told)
{
    if (told.continuesLast)
        m_events.add(kind, text, wallMs, true);
    else
        m_events.add(kind, text, wallMs, std::max(wallMs, told.lastWallMs), told.repeats);
    ++m_version;
}

} // namespace uac
