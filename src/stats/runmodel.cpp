#include "stats/runmodel.h"

#include "stats/keptfield.h"

namespace uac {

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
    m_events.measuredAgainst(record.limit, record.wallMs);
    const std::optional<double> &current = record.current;
    m_statistics.add(current, pass, record.limit);
    if (current)
        m_histogram.add(*current, pass);
    m_history.push(RunPoint {
        record.sample, current, record.limit, record.wallMs, keptField(record.reading), pass });
    ++m_version;
}

void RunModel::countsReset(const RunBegun &next)
{
    m_statistics.clear();
    m_history.clear();
    m_histogram.clear();
    follow(next);
    m_events.newRun(m_runStartedWallMs);
}

void RunModel::follow(const RunBegun &run)
{
    m_runKey = run.key;
    m_runStartedWallMs = run.wallMs;
    ++m_version;
}

void RunModel::happened(const RunEvent &event)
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
        break;
    }
    m_events.happened(event);
    ++m_version;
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
    m_events.journalState(reason, wallMs);
    ++m_version;
}

} // namespace uac
