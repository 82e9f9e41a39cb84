#include "stats/runmodel.h"

#include "responses/responsetexts.h"
#include "stats/statstexts.h"
#include "util/numbers.h"

#include <cmath>
#include <utility>

namespace uac {

namespace {

// A field as the model keeps it: at most keptFieldChars characters, never half a
// surrogate pair.
QString keptField(const QString &field)
{
    if (field.size() <= RunModel::keptFieldChars)
        return field;
    qsizetype kept = RunModel::keptFieldChars - statstexts::cutMark.size();
    if (field.at(kept - 1).isHighSurrogate())
        --kept;
    return field.first(kept) + statstexts::cutMark;
}

// A status text as the model keeps it: a frame's body in it cut like a field.
QString keptStatus(const QString &text)
{
    for (const QString &framed : { unreadableMeasurement, unreadableLimitReport }) {
        if (text.startsWith(framed))
            return framed + keptField(text.sliced(framed.size()));
    }
    return text;
}

} // namespace

RunModel::RunModel(qsizetype historyCapacity, qsizetype eventCapacity)
    : m_history(historyCapacity)
    , m_events(eventCapacity)
    , m_runStartedWallMs(MeasurementStream::wallNow())
{ }

void RunModel::measured(const MeasurementRecord &record)
{
    const bool pass = record.verdict == ResponseView::Verdict::Pass;
    // A journal of an older version holds measurements judged against a limit half typed:
    // the change is told where it shows.
    limitIs(record.limit, QString(), record.wallMs);
    const std::optional<double> &current = record.current;
    m_statistics.add(current, pass, record.limit);
    if (current)
        m_histogram.add(*current, pass);
    m_history.push(RunPoint {
        record.sample, current, record.limit, record.wallMs, keptField(record.reading), pass });
    ++m_version;
}

void RunModel::countsReset()
{
    m_statistics.clear();
    m_history.clear();
    m_histogram.clear();
    m_runStartedWallMs = MeasurementStream::wallNow();
    addEvent(EventKind::CountsReset, statstexts::newRun, m_runStartedWallMs);
}

void RunModel::happened(const RunEvent &event)
{
    const QString refusal = std::exchange(m_refusal, QString());
    switch (event.kind) {
    case EventKind::Status:
        // The status line saying what a refusal just said is the same event.
        if (event.text != refusal)
            status(event.text, event.wallMs);
        break;
    case EventKind::PortOpened:
        m_portState = PortState::Open;
        m_portText = event.text;
        addEvent(EventKind::PortOpened, statstexts::portOpened.arg(event.text), event.wallMs);
        break;
    case EventKind::PortClosed:
        m_portState = PortState::NoneOpen;
        m_portText.clear();
        addEvent(EventKind::PortClosed, statstexts::portClosed.arg(event.text), event.wallMs);
        break;
    case EventKind::PortLost:
        m_portState = PortState::Lost;
        m_portText = event.text;
        addEvent(EventKind::PortLost, statstexts::portLost.arg(event.text), event.wallMs);
        break;
    case EventKind::CommandSent:
        addEvent(EventKind::CommandSent, statstexts::commandSent.arg(event.text), event.wallMs);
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
        addEvent(EventKind::Broker, event.text, event.wallMs, event.continuesLast);
        break;
    case EventKind::CountsReset:
    case EventKind::LimitChanged:
    case EventKind::Answer:
    case EventKind::Journal:
        break; // this model's own kinds: nobody publishes them
    }
}

void RunModel::setRunName(const RunName &name)
{
    if (name == m_runName)
        return;
    m_runName = name;
    ++m_version;
}

void RunModel::setLimitTyped(const std::optional<QString> &typed)
{
    if (typed == m_limitTyped)
        return;
    m_limitTyped = typed;
    ++m_version;
}

void RunModel::journalState(bool ok, const QString &reason, qint64 wallMs)
{
    if (ok)
        m_journalFault.reset();
    else
        m_journalFault = reason;
    addEvent(EventKind::Journal, reason, wallMs);
}

void RunModel::limitIs(double limit, const QString &cause, qint64 wallMs)
{
    if (m_limit && !sameLimit(*m_limit, limit))
        addEvent(EventKind::LimitChanged,
            statstexts::limitChanged.arg(formatFixed3(*m_limit), formatFixed3(limit)) + cause,
            wallMs);
    m_limit = limit;
}

void RunModel::status(const QString &text, qint64 wallMs)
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
        addEvent(EventKind::Status, keptStatus(text), wallMs);
    }
}

void RunModel::answer(const QString &text, QString detail, qint64 wallMs, bool refused)
{
    m_lastAnswer = RunAnswer { text, detail, wallMs, refused };
    m_echo.clear();
    m_limitRead.reset();
    addEvent(refused ? EventKind::Refused : EventKind::Answer,
        detail.isEmpty() ? text : statstexts::answerWithDetail.arg(text, detail), wallMs);
}

void RunModel::addEvent(EventKind kind, const QString &text, qint64 wallMs, bool continuesLast)
{
    m_events.add(kind, text, wallMs, continuesLast);
    ++m_eventsVersion;
    ++m_version;
}

} // namespace uac
