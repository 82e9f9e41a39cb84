#include "journal/journalrecorder.h"

#include "journal/journal.h"
#include "journal/journaltexts.h"
#include "stats/liverun.h"
#include "util/version.h"

#include <QSysInfo>

#include <optional>

namespace uac {

JournalRecorder::JournalRecorder(Journal &journal, const LiveRun &live)
    : m_journal(journal)
    , m_live(live)
{ }

void JournalRecorder::startRun(const RunBegun &run)
{
    m_running = true;
    m_start = RunStart { m_name.lot, m_name.operatorName, QSysInfo::machineHostName(),
        m_live.port(), versiontext(), run.wallMs, run.key };
    m_journal.startRun(m_start);
}

void JournalRecorder::renameRun(const RunName &name)
{
    m_name = name;
    if (!m_running)
        return;
    m_start.lot = name.lot;
    m_start.operatorName = name.operatorName;
    m_journal.renameRun(RunRename { name.lot, name.operatorName });
}

void JournalRecorder::endRun(const QString &reason)
{
    endRun(reason, m_live.statistics(), MeasurementStream::wallNow());
}

void JournalRecorder::endRun(const QString &reason, const RunStatistics &statistics, qint64 wallMs)
{
    if (!m_running)
        return;
    m_running = false;
    m_end = RunEnd { reason, wallMs, summaryOf(statistics) };
    m_journal.endRun(m_end);
}

void JournalRecorder::measured(const MeasurementRecord &record)
{
    m_journal.record(record);
}

void JournalRecorder::countsReset(const RunBegun &next)
{
    // A run ends when the next begins, not when this observer's turn comes after the others'.
    endRun(journaltexts::endReset, m_live.endedStatistics(), next.wallMs);
    startRun(next);
}

void JournalRecorder::happened(const RunEvent &event)
{
    if (m_live.lastEventRepeats()) {
        const EventRepeats::Streak &streak = m_live.streak();
        m_journal.eventRepeated(EventRepeat { streak.repeats, streak.lastWallMs, streak.text });
        return;
    }
    m_journal.event(event);
}

} // namespace uac
