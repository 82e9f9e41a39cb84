#include "app/plantaccess.h"

#include "journal/journalrecorder.h"
#include "journal/journaltexts.h"
#include "plant/planttexts.h"

namespace uac {

QString plantEventKind(RunEvent::Kind kind)
{
    switch (kind) {
    case RunEvent::Kind::Status:
        return journaltexts::kindStatus;
    case RunEvent::Kind::PortOpened:
        return journaltexts::kindPortOpened;
    case RunEvent::Kind::PortClosed:
        return journaltexts::kindPortClosed;
    case RunEvent::Kind::PortLost:
        return journaltexts::kindPortLost;
    case RunEvent::Kind::CommandSent:
        return journaltexts::kindCommandSent;
    case RunEvent::Kind::LimitEntered:
        return planttexts::kindLimitEntered;
    case RunEvent::Kind::LimitRead:
        return planttexts::kindLimitRead;
    case RunEvent::Kind::LimitSent:
        return planttexts::kindLimitSent;
    case RunEvent::Kind::LimitEcho:
        return planttexts::kindLimitEcho;
    case RunEvent::Kind::Refused:
        return planttexts::kindRefused;
    case RunEvent::Kind::Broker:
        return journaltexts::kindBroker;
    }
    return journaltexts::kindStatus;
}

PlantAccess::PlantAccess(MeasurementStream &stream, const JournalRecorder &recorder,
    std::shared_ptr<JournalOutbox> outbox, const QString &journalPath, const PlantOptions &options)
    : m_stream(stream)
    , m_recorder(recorder)
    , m_plant(options, std::move(outbox), journalPath)
{
    connect(&m_plant, &Plant::stateChanged, this, &PlantAccess::stateChanged);
    m_runTimer.setInterval(runIntervalMs);
    connect(&m_runTimer, &QTimer::timeout, this, [this] {
        if (m_runChanged)
            sendRun();
    });
    m_runTimer.start();
    startRun();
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
    m_run.endWallMs = MeasurementStream::wallNow();
    sendRun();
    m_plant.close();
}

void PlantAccess::startRun()
{
    const RunStart &start = m_recorder.currentRun();
    m_statistics.clear();
    m_run = PlantRun { 0, start.lot, start.operatorName, m_run.port, start.wallMs, std::nullopt,
        RunSummary {} };
    sendRun();
}

void PlantAccess::sendRun()
{
    m_run.summary = summaryOf(m_statistics);
    m_runChanged = false;
    m_plant.runChanged(m_run);
}

void PlantAccess::measured(const MeasurementRecord &record)
{
    m_statistics.add(record.readable ? std::optional(record.current) : std::nullopt,
        record.verdict == ResponseView::Verdict::Pass, record.limit);
    m_runChanged = true;
}

void PlantAccess::countsReset()
{
    m_run.endWallMs = MeasurementStream::wallNow();
    sendRun();
    startRun();
}

void PlantAccess::happened(const RunEvent &event)
{
    switch (event.kind) {
    case RunEvent::Kind::PortOpened:
        m_run.port = event.text;
        m_runChanged = true;
        break;
    case RunEvent::Kind::PortClosed:
    case RunEvent::Kind::PortLost:
        m_run.port.clear();
        m_runChanged = true;
        break;
    default:
        break;
    }
    const bool limit = event.kind == RunEvent::Kind::LimitEntered
        || event.kind == RunEvent::Kind::LimitRead || event.kind == RunEvent::Kind::LimitSent;
    m_plant.happened(event.wallMs, plantEventKind(event.kind),
        limit ? QString::number(event.limit, 'f', 3) : event.text);
}

void PlantAccess::stateChanged(PlantLink::State state, const QString &reason)
{
    const QString &word = state == PlantLink::State::Connected ? planttexts::stateConnected
        : state == PlantLink::State::Refused                   ? planttexts::stateRefused
                                                               : planttexts::stateWaiting;
    m_stream.publishEvent(RunEvent::Kind::Broker,
        reason.isEmpty() ? planttexts::brokerState.arg(word)
                         : planttexts::brokerStateWhy.arg(word, reason));
}

} // namespace uac
