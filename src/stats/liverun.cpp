#include "stats/liverun.h"

#include "stats/eventkinds.h"

namespace uac {

LiveRun::LiveRun(MeasurementStream &stream)
    : m_stream(stream)
    , m_run(stream.run())
{
    m_stream.subscribe(this);
}

LiveRun::~LiveRun()
{
    m_stream.unsubscribe(this);
}

void LiveRun::measured(const MeasurementRecord &record)
{
    m_statistics.add(record.current, record.verdict == ResponseView::Verdict::Pass, record.limit);
    m_control.measured(record);
}

void LiveRun::countsReset(const RunBegun &next)
{
    m_run = next;
    m_ended = m_statistics;
    m_statistics.clear();
    m_repeats.clear();
    m_lastRepeats = false;
    m_control.countsReset();
}

void LiveRun::happened(const RunEvent &event)
{
    switch (event.kind) {
    case EventKind::PortOpened:
        m_portState = PortState::Open;
        m_portText = event.text;
        break;
    case EventKind::PortClosed:
        m_portState = PortState::NoneOpen;
        m_portText.clear();
        break;
    case EventKind::PortLost:
        m_portState = PortState::Lost;
        m_portText = event.text;
        break;
    default:
        if (isLimitKind(event.kind))
            m_limit = event.limit;
        break;
    }
    m_lastRepeats = m_repeats.add(event);
}

} // namespace uac
