#include "stats/runmodel.h"

#include "responses/responsetexts.h"
#include "stats/statstexts.h"
#include "util/numbers.h"

#include <optional>

namespace uac {

namespace {

RunEventEntry::Kind entryKind(RunEvent::Kind kind)
{
    switch (kind) {
    case RunEvent::Kind::PortOpened:
        return RunEventEntry::Kind::PortOpened;
    case RunEvent::Kind::PortClosed:
        return RunEventEntry::Kind::PortClosed;
    case RunEvent::Kind::PortLost:
        return RunEventEntry::Kind::PortLost;
    case RunEvent::Kind::CommandSent:
        return RunEventEntry::Kind::CommandSent;
    case RunEvent::Kind::Status:
        break;
    }
    return RunEventEntry::Kind::Status;
}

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

// A status text as the model keeps it: the frame's body in it cut like a field.
QString keptStatus(const QString &text)
{
    if (!text.startsWith(unreadableMeasurement))
        return text;
    return unreadableMeasurement + keptField(text.sliced(unreadableMeasurement.size()));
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
    const std::optional<double> before = m_statistics.limit();
    if (before && !sameLimit(*before, record.limit))
        addEvent(RunEventEntry::Kind::LimitChanged,
            statstexts::limitChanged.arg(formatFixed3(*before), formatFixed3(record.limit)),
            record.wallMs);
    m_statistics.add(record.readable, record.current, pass, record.limit);
    if (record.readable)
        m_histogram.add(record.current);
    m_history.push(RunPoint { record.sample, record.current, record.limit, record.wallMs,
        keptField(record.reading), record.readable, pass });
    ++m_version;
}

void RunModel::countsReset()
{
    m_statistics.clear();
    m_history.clear();
    m_histogram.clear();
    m_runStartedWallMs = MeasurementStream::wallNow();
    addEvent(RunEventEntry::Kind::CountsReset, statstexts::newRun, m_runStartedWallMs);
}

void RunModel::happened(const RunEvent &event)
{
    switch (event.kind) {
    case RunEvent::Kind::PortOpened:
        m_portState = PortState::Open;
        m_portText = event.text;
        break;
    case RunEvent::Kind::PortClosed:
        m_portState = PortState::NoneOpen;
        m_portText.clear();
        break;
    case RunEvent::Kind::PortLost:
        m_portState = PortState::Lost;
        m_portText = event.text;
        break;
    default:
        break;
    }
    const RunEventEntry::Kind kind = entryKind(event.kind);
    addEvent(kind, kind == RunEventEntry::Kind::Status ? keptStatus(event.text) : event.text,
        event.wallMs);
}

void RunModel::addEvent(RunEventEntry::Kind kind, const QString &text, qint64 wallMs)
{
    m_events.add(kind, text, wallMs);
    ++m_eventsVersion;
    ++m_version;
}

} // namespace uac
