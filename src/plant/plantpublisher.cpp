#include "plant/plantpublisher.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QTimer>
#include <QUuid>
#include <algorithm>

namespace uac {

namespace {

// How often the connection's timers are looked after: keep-alive, acknowledgements handed
// back to the journal, the run topic.
constexpr int housekeepingMs = 100;
constexpr int progressEveryTicks = 1000 / housekeepingMs;
constexpr qint64 runIntervalMs = 1000;
constexpr size_t eventsKept = 1000;
// Measurements stored faster than this (eight times the line rate) are a burst: the window,
// the log and the journal need the processor then, and the journal keeps them till it is over.
constexpr qint64 burstPerSecond = 4000;
// How long a retained trend from an earlier start may take to come after subscribing.
constexpr qint64 trendSeedWaitMs = 2000;

} // namespace

PlantPublisher::PlantPublisher(
    const PlantOptions &options, std::shared_ptr<JournalOutbox> outbox, const QString &journalPath)
    : m_options(options)
    , m_topics(options.site, options.bench)
    , m_guard(QUuid::createUuid().toString(QUuid::Id128).toUtf8())
    // A bench that vanishes without saying goodbye is shown offline by the broker.
    , m_session(options,
          PlantSession::Will { m_topics.state, statePayload(false, m_guard.instance()) }, m_guard,
          this)
    , m_cursor(std::move(outbox), journalPath)
    , m_housekeeping(new QTimer(this))
    , m_burst(burstPerSecond, housekeepingMs)
{
    connect(&m_session, &PlantSession::phaseChanged, this, &PlantPublisher::phaseChanged);
    connect(&m_session, &PlantSession::acknowledged, this, &PlantPublisher::acknowledged);
    connect(&m_session, &PlantSession::answersRead, this, &PlantPublisher::answersRead);
    connect(&m_session, &PlantSession::messageArrived, this, &PlantPublisher::messageArrived);
    connect(m_housekeeping, &QTimer::timeout, this, &PlantPublisher::housekeeping);
}

PlantPublisher::~PlantPublisher() = default;

void PlantPublisher::begin()
{
    m_clock.start();
    m_housekeeping->start(housekeepingMs);
    m_session.connectNow();
}

void PlantPublisher::phaseChanged(PlantSession::Phase phase)
{
    if (phase == PlantSession::Phase::Connected) {
        connected();
        return;
    }
    // What was in flight goes again on the next connection: the measurements from the
    // journal, the events from memory.
    m_cursor.rewind();
    m_othersInFlight.clear();
    for (Event &event : m_events)
        event.mid = 0;
    m_roomMade = false;
    showState();
}

void PlantPublisher::connected()
{
    const PlantSession::Corked corked(m_session);
    // The state topic is watched for another program of the bench's name before this one says
    // online there.
    m_guard.connected();
    m_session.subscribe(m_topics.state);
    if (!m_trendSeeded) {
        m_session.subscribe(m_topics.trend);
        m_seedWait.start();
    }
    publish(m_topics.state, statePayload(true, m_guard.instance()), true);
    m_runDirty = m_run.has_value();
    publishRun();
    m_alarmsDirty = m_alarms.has_value();
    publishAlarms();
    publishTrend();
    for (Event &event : m_events)
        event.mid = publish(m_topics.event, event.payload, false);
    m_cursor.rewind();
    pump();
    showState();
}

void PlantPublisher::acknowledged(int mid)
{
    if (m_cursor.acknowledged(mid)) {
        m_lastDeliveryMs = QDateTime::currentMSecsSinceEpoch();
        // Half the window free while more wait: the next measurements go in one batch once
        // the read is over. At the line rate nothing waits beyond the window, and the
        // journal's notice brings the next.
        if (m_windowFull && m_cursor.inFlight() <= m_options.window / 2)
            m_roomMade = true;
    } else if (m_othersInFlight.erase(mid)) {
        eventAcknowledged(mid);
    }
}

void PlantPublisher::answersRead()
{
    if (m_roomMade) {
        m_roomMade = false;
        pump();
    }
}

void PlantPublisher::messageArrived(const QByteArray &topic, const QByteArray &payload)
{
    if (topic == m_topics.state) {
        stateMessage(payload);
    } else if (topic == m_topics.trend && !m_trendSeeded) {
        seedTrend(m_trend, payload, QDateTime::currentMSecsSinceEpoch());
        trendSeeded();
    }
}

void PlantPublisher::trendSeeded()
{
    m_trendSeeded = true;
    m_session.unsubscribe(m_topics.trend);
    publishTrend();
}

void PlantPublisher::stateMessage(const QByteArray &payload)
{
    // Another's online or a last will (of this program's earlier connection, or of the
    // other's) is set right while this one is connected.
    if (m_guard.stateMessage(payload, QDateTime::currentMSecsSinceEpoch())
        && m_session.isConnected()) {
        publish(m_topics.state, statePayload(true, m_guard.instance()), true);
        m_session.watchSocket();
    }
}

void PlantPublisher::housekeeping()
{
    m_session.housekeeping();
    m_cursor.handBack();
    if (m_runDirty && (!m_sinceRunSent.isValid() || m_sinceRunSent.hasExpired(runIntervalMs)))
        publishRun();
    if (m_alarmsDirty)
        publishAlarms();
    if (!m_sinceTrendSent.isValid() || m_sinceTrendSent.hasExpired(m_options.trendIntervalMs))
        publishTrend();
    // A batch whose notice came while the window was full is picked up here.
    pump();
    static_assert(progressEveryTicks > 0);
    m_ticks = (m_ticks + 1) % progressEveryTicks;
    if (m_ticks == 0)
        tellProgress();
}

void PlantPublisher::pump()
{
    // A burst is sent once over; housekeeping looks again.
    if (!m_session.isConnected() || (m_burst.inBurst(m_clock.elapsed()) && !m_closing))
        return;
    std::optional<PlantSession::Corked> corked;
    m_windowFull = true;
    while (m_cursor.inFlight() < m_options.window) {
        const int room = int(m_options.window - m_cursor.inFlight());
        const bool read = m_cursor.next(room, m_read);
        readOfJournal();
        if (!read)
            return;
        if (!m_read.empty() && !corked)
            corked.emplace(m_session);
        for (const OutboxMeasurement &row : m_read) {
            const int mid
                = m_session.publish(measurementTopic(row), measurementPayload(row), false);
            if (mid == 0)
                return;
            m_cursor.sent(mid, row.row);
            if (const std::optional<qint64> wallMs = utcMs(row.wallUtc))
                m_trend.add(row.runKey, row.sample, *wallMs, row.current, row.limit, row.pass,
                    QDateTime::currentMSecsSinceEpoch());
        }
        if (qsizetype(m_read.size()) < room) {
            m_windowFull = false;
            break;
        }
    }
    m_session.watchSocket();
    m_session.setEager(m_windowFull);
}

void PlantPublisher::readOfJournal()
{
    if (m_cursor.errorString() == m_journalFailure)
        return;
    m_journalFailure = m_cursor.errorString();
    showState();
}

const QByteArray &PlantPublisher::measurementTopic(const OutboxMeasurement &row)
{
    if (row.site.isEmpty() || (row.site == m_options.site && row.bench == m_options.bench))
        return m_topics.measurement;
    if (!m_takenUnder || m_takenUnder->site != row.site || m_takenUnder->bench != row.bench)
        m_takenUnder = TakenUnder { row.site, row.bench, PlantTopics(row.site, row.bench) };
    return m_takenUnder->topics.measurement;
}

int PlantPublisher::publish(const QByteArray &topic, const QByteArray &payload, bool retain)
{
    const int mid = m_session.publish(topic, payload, retain);
    if (mid != 0)
        m_othersInFlight.insert(mid);
    return mid;
}

void PlantPublisher::measurementsStored(qint64 count)
{
    m_burst.stored(count, m_clock.elapsed());
    // The last batch's acknowledgements first: they may make room.
    m_session.readNow();
    pump();
}

void PlantPublisher::runChanged(const PlantRun &run)
{
    m_run = run;
    m_runDirty = true;
    if (!m_sinceRunSent.isValid() || m_sinceRunSent.hasExpired(runIntervalMs))
        publishRun();
}

void PlantPublisher::publishRun()
{
    if (!m_session.isConnected() || !m_run)
        return;
    if (publish(m_topics.run, runPayload(*m_run), true)) {
        m_runDirty = false;
        m_sinceRunSent.start();
        m_session.watchSocket();
    }
}

void PlantPublisher::alarmsChanged(const PlantAlarms &alarms)
{
    m_alarms = alarms;
    m_alarmsDirty = true;
    publishAlarms();
}

void PlantPublisher::publishAlarms()
{
    if (!m_session.isConnected() || !m_alarms || !m_alarmsDirty)
        return;
    if (publish(
            m_topics.alarm, alarmPayload(*m_alarms, QDateTime::currentMSecsSinceEpoch()), true)) {
        m_alarmsDirty = false;
        m_session.watchSocket();
    }
}

void PlantPublisher::publishTrend()
{
    if (!m_session.isConnected())
        return;
    // None on the topic (a first start) says nothing within the wait.
    if (!m_trendSeeded) {
        if (!m_seedWait.isValid() || !m_seedWait.hasExpired(trendSeedWaitMs))
            return;
        trendSeeded();
        return;
    }
    const QByteArray payload
        = trendPayload(m_trend, QDateTime::currentMSecsSinceEpoch(), m_options.trendIntervalMs);
    if (publish(m_topics.trend, payload, true)) {
        m_sinceTrendSent.start();
        m_session.watchSocket();
    }
}

void PlantPublisher::happened(const PlantEvent &event)
{
    m_events.push_back(Event { eventPayload(event) });
    if (m_events.size() > eventsKept)
        m_events.pop_front();
    if (m_session.isConnected()) {
        m_events.back().mid = publish(m_topics.event, m_events.back().payload, false);
        m_session.watchSocket();
    }
}

void PlantPublisher::eventAcknowledged(int mid)
{
    const auto event = std::find_if(
        m_events.begin(), m_events.end(), [mid](const Event &e) { return e.mid == mid; });
    if (event != m_events.end())
        m_events.erase(event);
}

void PlantPublisher::tellProgress()
{
    const std::optional<qint64> waiting = m_cursor.waitingCount();
    readOfJournal();
    if (!waiting)
        return;
    if (*waiting == m_waitingTold && m_lastDeliveryMs == m_lastDeliveryTold)
        return;
    m_waitingTold = *waiting;
    m_lastDeliveryTold = m_lastDeliveryMs;
    emit progress(*waiting, m_lastDeliveryMs);
}

void PlantPublisher::showState()
{
    switch (m_session.phase()) {
    case PlantSession::Phase::Connected:
        // Connected is shown only while what waits can be read to be sent.
        if (m_journalFailure.isEmpty())
            setState(PlantLink::State::Connected, QString());
        else
            setState(PlantLink::State::Waiting, m_journalFailure);
        break;
    case PlantSession::Phase::Refused:
        setState(PlantLink::State::Refused, m_session.reason());
        break;
    case PlantSession::Phase::Connecting:
        // Only the first attempt is told: after that the last outcome stays shown while it
        // tries again.
        if (m_state != PlantLink::State::Connected && m_reason.isEmpty())
            setState(PlantLink::State::Waiting, m_session.reason());
        break;
    case PlantSession::Phase::Lost:
    case PlantSession::Phase::Idle:
        setState(PlantLink::State::Waiting, m_session.reason());
        break;
    }
}

void PlantPublisher::setState(PlantLink::State state, const QString &reason)
{
    if (state == m_state && reason == m_reason)
        return;
    m_state = state;
    m_reason = reason;
    emit stateChanged(state, reason);
}

void PlantPublisher::finish(int timeoutMs)
{
    m_housekeeping->stop();
    if (m_session.isConnected()) {
        // Offline said in so many words, and acknowledged, before the connection goes: the
        // will is for a bench that could not say it.
        const QDeadlineTimer deadline(timeoutMs);
        const auto slice
            = [&deadline] { return int(std::min<qint64>(deadline.remainingTime(), 100)); };
        // What the journal stored last goes out before the run's end, burst or not, as far as
        // the wait allows; the rest waits in the journal for the next start.
        m_closing = true;
        for (bool going = true; going && !deadline.hasExpired();) {
            pump();
            if (!m_windowFull)
                break;
            going = m_session.loop(slice());
        }
        // The run's last figures and its end go out however soon after the last ones.
        if (m_runDirty)
            m_sinceRunSent.invalidate();
        publishRun();
        if (publish(m_topics.state, statePayload(false, m_guard.instance()), true)) {
            for (bool going = true; going && !m_othersInFlight.empty() && !deadline.hasExpired();)
                going = m_session.loop(slice());
        }
        m_session.disconnect();
    }
    m_cursor.handBack();
    m_session.stop();
}

} // namespace uac
