#include "stats/runmodel.h"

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
        record.reading, record.readable, pass });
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
    addEvent(entryKind(event.kind), event.text, event.wallMs);
}

void RunModel::addEvent(RunEventEntry::Kind kind, const QString &text, qint64 wallMs)
{
    m_events.add(kind, text, wallMs);
    ++m_eventsVersion;
    ++m_version;
}

} // namespace uac
