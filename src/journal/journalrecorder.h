#pragma once

#include "journal/journalitems.h"
#include "responses/measurementstream.h"
#include "stats/runname.h"

#include <QString>

namespace uac {

class Journal;
class LiveRun;

// Feeds the journal from the measurement stream: every measurement and event, and the runs
// between count resets with their summaries. A lost port ends no run: the counts, which
// define the run, go on when the port comes back, and the loss is an event of the run.
class JournalRecorder : public MeasurementObserver
{
public:
    // `live` is subscribed before this one.
    JournalRecorder(Journal &journal, const LiveRun &live);

    // The lot and operator of the runs begun from now on, until changed.
    void setRunName(const RunName &name) { m_name = name; }
    // Gives the run going on `name`, from its start, and the runs begun from now on.
    void renameRun(const RunName &name);
    // Begins `run`: at start-up, and at each count reset.
    void startRun(const RunBegun &run);
    // Ends the run going on, if any, for `reason`.
    void endRun(const QString &reason);
    // The run going on, or the last one, as it began.
    const RunStart &currentRun() const { return m_start; }
    // How the last run that ended ended, as the journal keeps it.
    const RunEnd &lastEnd() const { return m_end; }

    // MeasurementObserver
    void measured(const MeasurementRecord &record) override;
    void countsReset(const RunBegun &next) override;
    void happened(const RunEvent &event) override;

private:
    // Ends the run going on, if any, for `reason` with the figures `statistics` at `wallMs`.
    void endRun(const QString &reason, const RunStatistics &statistics, qint64 wallMs);

    Journal &m_journal;
    const LiveRun &m_live;
    RunName m_name;
    RunStart m_start;
    RunEnd m_end;
    bool m_running = false;
};

} // namespace uac
