#include "journal/journalrecorder.h"

#include "journal/journal.h"
#include "journal/journaltexts.h"
#include "util/version.h"

#include <QSysInfo>

#include <optional>

namespace uac {

JournalRecorder::JournalRecorder(Journal &journal)
    : m_journal(journal)
{ }

void JournalRecorder::startRun(const RunBegun &run)
{
    m_statistics.clear();
    m_repeats.clear();
    m_running = true;
    m_start = RunStart { m_name.lot, m_name.operatorName, QSysInfo::machineHostName(), m_port,
        versiontext(), run.wallMs, run.key };
    m_journal.startRun(m_start);
}

void JournalRecorder::endRun(const QString &reason)
{
    if (!m_running)
        return;
    m_running = false;
    m_end = RunEnd { reason, MeasurementStream::wallNow(), summaryOf(m_statistics) };
    m_journal.endRun(m_end);
}

void JournalRecorder::measured(const MeasurementRecord &record)
{
    m_statistics.add(record.current, record.verdict == ResponseView::Verdict::Pass, record.limit);
    m_journal.record(record);
}

void JournalRecorder::countsReset(const RunBegun &next)
{
    endRun(journaltexts::endReset);
    startRun(next);
}

void JournalRecorder::happened(const RunEvent &event)
{
    switch (event.kind) {
    case EventKind::PortOpened:
        m_port = event.text;
        break;
    case EventKind::PortClosed:
    case EventKind::PortLost:
        m_port.clear();
        break;
    default:
        break;
    }
    if (m_repeats.add(event)) {
        const EventRepeats::Streak &streak = m_repeats.streak();
        m_journal.eventRepeated(EventRepeat { streak.repeats, streak.lastWallMs, streak.text });
        return;
    }
    m_journal.event(event);
}

} // namespace uac
