#include "app/plantaccess.h"

#include "journal/journalrecorder.h"
#include "journal/journaltexts.h"
#include "plant/planttexts.h"
#include "stats/eventkinds.h"
#include "stats/liverun.h"

#include <cstdio>

namespace uac {

PlantAccess::PlantAccess(MeasurementStream &stream, const LiveRun &live,
    const JournalRecorder &recorder, std::shared_ptr<JournalOutbox> outbox,
    const QString &journalPath, const PlantOptions &options)
    : m_stream(stream)
    , m_live(live)
    , m_recorder(recorder)
    , m_plant(options, std::move(outbox), journalPath)
    , m_brokerEvents(stream, options.connectionHoldsMs)
{
    connect(&m_plant, &Plant::stateChanged, this, &PlantAccess::stateChanged);
    m_runTimer.setInterval(runIntervalMs);
    connect(&m_runTimer, &QTimer::timeout, this, [this] {
        sendRepeats();
        if (m_runChanged)
            sendRun(m_live.statistics());
        // A baseline the journal kept from before comes back without an event.
        sendAlarms();
    });
    m_runTimer.start();
    startRun();
    sendAlarms();
    m_stream.subscribe(this);
}

PlantAccess::~PlantAccess()
{
    closing();
}

void PlantAccess::closing()
{
    if (m_closed)
        return;
    m_closed = true;
    m_stream.unsubscribe(this);
    m_runTimer.stop();
    m_brokerEvents.stop();
    endRun(m_live.statistics());
    m_plant.close();
}

void PlantAccess::startRun()
{
    const RunStart &start = m_recorder.currentRun();
    m_events = 0;
    m_repeated.reset();
    m_repeatsUntold = false;
    m_run = PlantRun { start.key, start.lot, start.operatorName, QString(), start.wallMs,
        std::nullopt, QString(), std::nullopt, RunSummary {} };
    sendRun(m_live.statistics());
}

void PlantAccess::runRenamed()
{
    const RunStart &start = m_recorder.currentRun();
    m_run.lot = start.lot;
    m_run.operatorName = start.operatorName;
    sendRun(m_live.statistics());
}

void PlantAccess::endRun(const RunStatistics &statistics)
{
    sendRepeats();
    const RunEnd &end = m_recorder.lastEnd();
    m_run.endWallMs = end.wallMs;
    m_run.endReason = end.reason;
    sendRun(statistics);
}

void PlantAccess::sendRun(const RunStatistics &statistics)
{
    m_run.port = m_live.port();
    m_run.limit = m_live.limit();
    m_run.summary = summaryOf(statistics);
    m_runChanged = false;
    m_plant.runChanged(m_run);
}

void PlantAccess::measured(const MeasurementRecord &)
{
    m_runChanged = true;
}

void PlantAccess::countsReset(const RunBegun &)
{
    // The journal's recorder, told first, began the run with its name and key.
    endRun(m_live.endedStatistics());
    startRun();
}

void PlantAccess::happened(const RunEvent &event)
{
    if (event.kind == EventKind::PortOpened || event.kind == EventKind::PortClosed
        || event.kind == EventKind::PortLost)
        m_runChanged = true;
    // Handed on at once: the run's next message, whenever it goes, has the limit in force.
    if (isLimitKind(event.kind))
        sendRun(m_live.statistics());
    const EventRepeats::Streak &streak = m_live.streak();
    if (m_live.lastEventRepeats()) {
        if (m_repeated) {
            m_repeated->repeats = streak.repeats;
            m_repeated->lastWallMs = streak.lastWallMs;
            m_repeated->text = streak.text;
            m_repeatsUntold = true;
        }
        return;
    }
    sendRepeats();
    // The alarm topic changes before the event that tells why goes out.
    if (event.kind == EventKind::Alarm || event.kind == EventKind::AlarmsAcknowledged
        || event.kind == EventKind::BaselineSet || event.kind == EventKind::BaselineAsked)
        sendAlarms();
    m_repeated = PlantEvent { m_run.key, ++m_events, event.wallMs, eventKindWord(event.kind),
        streak.text, 1, std::nullopt };
    m_plant.happened(*m_repeated);
}

void PlantAccess::sendRepeats()
{
    // Under the sequence of the event repeated: a consumer keeps, of the messages of one
    // sequence, the one with the most repeats.
    if (m_repeated && m_repeatsUntold)
        m_plant.happened(*m_repeated);
    m_repeatsUntold = false;
}

void PlantAccess::sendAlarms()
{
    const ControlChart &chart = m_live.control().chart();
    PlantAlarms alarms { chart.rules(), chart.activeAlarms(), chart.baseline() };
    if (m_alarmsSent == alarms)
        return;
    m_plant.alarmsChanged(alarms);
    m_alarmsSent = std::move(alarms);
}

void PlantAccess::stateChanged(PlantLink::State state, const QString &reason)
{
    // The run has ended: what the broker's link does while it closes is none of its events.
    if (m_closed)
        return;
    const QString &word = PlantLink::stateWord(state);
    const QString told = reason.isEmpty() ? planttexts::brokerState.arg(word)
                                          : planttexts::brokerStateWhy.arg(word, reason);
    m_brokerEvents.stateChanged(state, told);
    // A refusal lasts until someone mends the settings: whoever started the program hears of
    // it too, as of settings that could not be read.
    if (state == PlantLink::State::Refused)
        std::fprintf(stderr, "uacurrent: %s\n", told.toLocal8Bit().constData());
}

} // namespace uac
