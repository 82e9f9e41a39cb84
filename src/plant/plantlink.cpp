#include "plant/plantlink.h"

#include "journal/journaloutbox.h"
#include "plant/planttexts.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace uac {

namespace {

// How often the connection's timers are looked after: keep-alive, acknowledgements handed
// back to the journal, the run topic.
constexpr int housekeepingMs = 100;
constexpr int progressEveryTicks = 1000 / housekeepingMs;
constexpr qint64 runIntervalMs = 1000;
constexpr size_t eventsKept = 1000;
constexpr size_t handBackAt = 1000;
// Measurements stored faster than this (eight times the line rate) are a burst: the window,
// the log and the journal need the processor then, and the journal keeps them till it is over.
constexpr qint64 burstPerSecond = 4000;
// System certificate authorities, for mqtts without a CA file of its own.
constexpr char systemCertificates[] = "/etc/ssl/certs";
// What a broker that names no receive maximum takes unacknowledged.
constexpr qsizetype unlimitedReceive = 65535;

QByteArray fileName(const QString &path)
{
    return path.isEmpty() ? QByteArray() : QFile::encodeName(path);
}

const char *orNull(const QByteArray &text)
{
    return text.isEmpty() ? nullptr : text.constData();
}

} // namespace

// Holds the packets written while it lives back in the socket, so that a batch leaves in full
// segments and the broker wakes once for it rather than once per message. Nested ones leave
// it to the outermost.
class PlantLink::Corked
{
public:
    explicit Corked(PlantLink &link)
        : m_link(link)
        , m_socket(link.m_socket)
    {
        if (m_link.m_corked++ == 0)
            cork(1);
    }
    ~Corked()
    {
        // Not once the connection was dropped meanwhile: the number may be another file's now.
        if (--m_link.m_corked == 0 && m_link.m_socket == m_socket)
            cork(0);
    }
    Corked(const Corked &) = delete;
    Corked &operator=(const Corked &) = delete;

private:
    void cork(int on) const
    {
#ifdef TCP_CORK
        if (m_socket >= 0)
            setsockopt(m_socket, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
#else
        Q_UNUSED(on);
#endif
    }

    PlantLink &m_link;
    const int m_socket;
};

PlantLink::PlantLink(const PlantOptions &options, std::shared_ptr<JournalOutbox> outbox,
    const QString &journalPath, QThread *home)
    : m_options(options)
    , m_outbox(std::move(outbox))
    , m_journalPath(journalPath)
    , m_home(home)
    , m_topics(options.site, options.bench)
    , m_clientId((QStringLiteral("uacurrent-") + options.site + u'-' + options.bench).toUtf8())
    , m_burst(burstPerSecond, housekeepingMs)
    , m_guard(QUuid::createUuid().toString(QUuid::Id128).toUtf8())
{
    static const bool initialised = mosquitto_lib_init() == MOSQ_ERR_SUCCESS;
    Q_UNUSED(initialised);
}

PlantLink::~PlantLink()
{
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_mosq)
        mosquitto_destroy(m_mosq);
}

void PlantLink::begin()
{
    m_clock.start();
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &PlantLink::connectNow);
    m_housekeeping = new QTimer(this);
    connect(m_housekeeping, &QTimer::timeout, this, &PlantLink::housekeeping);
    m_housekeeping->start(housekeepingMs);
    m_retryMs = m_options.retryFirstMs;
    connectNow();
}

void PlantLink::connectNow()
{
    if (m_mosq)
        return;
    m_tlsError.clear();
    m_mosq = mosquitto_new(m_clientId.constData(), true, this);
    if (!m_mosq) {
        drop(State::Waiting, QString::fromLocal8Bit(std::strerror(errno)), m_retryMs);
        return;
    }
    mosquitto_connect_v5_callback_set(m_mosq, &PlantLink::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &PlantLink::onDisconnect);
    mosquitto_publish_v5_callback_set(m_mosq, &PlantLink::onPublish);
    mosquitto_message_v5_callback_set(m_mosq, &PlantLink::onMessage);
    mosquitto_log_callback_set(m_mosq, &PlantLink::onLog);
    // A bench that vanishes without saying goodbye is shown offline by the broker.
    const QByteArray offline = statePayload(false, m_guard.instance());
    mosquitto_will_set(
        m_mosq, m_topics.state.constData(), int(offline.size()), offline.constData(), 1, true);
    if (!m_options.user.isEmpty()) {
        mosquitto_username_pw_set(m_mosq, m_options.user.toUtf8().constData(),
            m_options.password.isEmpty() ? nullptr : m_options.password.constData());
    }
    if (m_options.tls) {
        const QByteArray ca = fileName(m_options.caFile);
        const QByteArray cert = fileName(m_options.certFile);
        const QByteArray key = fileName(m_options.keyFile);
        const int rc = mosquitto_tls_set(m_mosq, orNull(ca),
            ca.isEmpty() ? systemCertificates : nullptr, orNull(cert), orNull(key), nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            drop(State::Refused, QString::fromUtf8(mosquitto_strerror(rc)),
                m_options.refusedRetryMs);
            return;
        }
    }
    mosquitto_max_inflight_messages_set(m_mosq, 0);
    // MQTT 5: a refusal says whether the password was wrong or the bench is not allowed.
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    const QString address = m_options.host + u':' + QString::number(m_options.port);
    if (m_state != State::Connected && m_reason.isEmpty())
        setState(State::Waiting, planttexts::connecting.arg(address));
    m_sinceConnect.start();
    const int rc = mosquitto_connect_async(
        m_mosq, m_options.host.toUtf8().constData(), m_options.port, m_options.keepAliveSeconds);
    if (rc == MOSQ_ERR_EAI || rc == MOSQ_ERR_LOOKUP) {
        drop(
            State::Refused, planttexts::hostNotFound.arg(m_options.host), m_options.refusedRetryMs);
        return;
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(lossReason(rc));
        return;
    }
    watchSocket();
}

void PlantLink::onConnect(mosquitto *, void *self, int rc, int, const mqtt5__property *properties)
{
    auto *link = static_cast<PlantLink *>(self);
    // The broker's own limit of unacknowledged messages: libmosquitto keeps those beyond it
    // until acknowledgements make room.
    quint16 receiveMaximum = 0;
    link->m_receiveMaximum = mosquitto_property_read_int16(
                                 properties, MQTT_PROP_RECEIVE_MAXIMUM, &receiveMaximum, false)
        ? qsizetype(receiveMaximum)
        : unlimitedReceive;
    link->connected(rc);
}

void PlantLink::onDisconnect(mosquitto *, void *self, int rc)
{
    // Called from inside libmosquitto: the connection is dropped once it has returned.
    auto *link = static_cast<PlantLink *>(self);
    if (rc == MQTT_RC_SESSION_TAKEN_OVER) {
        QMetaObject::invokeMethod(
            link, [link] { link->nameTaken(); }, Qt::QueuedConnection);
    } else if (rc != 0) {
        QMetaObject::invokeMethod(
            link, [link, reason = link->lossReason(rc)] { link->lost(reason); },
            Qt::QueuedConnection);
    }
}

void PlantLink::onMessage(
    mosquitto *, void *self, const mosquitto_message *message, const mqtt5__property *)
{
    auto *link = static_cast<PlantLink *>(self);
    const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
    QMetaObject::invokeMethod(
        link,
        [link, payload] {
            // Another's online or a last will (of this program's earlier connection, or of
            // the other's) is set right while this one is connected.
            if (link->m_guard.stateMessage(payload, QDateTime::currentMSecsSinceEpoch())
                && link->m_connected) {
                link->publish(
                    link->m_topics.state, statePayload(true, link->m_guard.instance()), true, 0);
                link->watchSocket();
            }
        },
        Qt::QueuedConnection);
}

void PlantLink::nameTaken()
{
    // Connecting again would take the name back, and the two would throw each other off for
    // ever: this one stops until it is given a name of its own.
    drop(State::Refused, planttexts::nameTaken.arg(m_options.site, m_options.bench), -1);
}

void PlantLink::onPublish(mosquitto *, void *self, int mid, int reasonCode, const mqtt5__property *)
{
    auto *link = static_cast<PlantLink *>(self);
    const auto sent = link->m_inFlight.find(mid);
    if (sent == link->m_inFlight.end())
        return;
    // Acknowledged but not taken: nothing is marked delivered, and the bench stops trying
    // for a while rather than sending what the broker throws away.
    if (reasonCode >= MQTT_RC_UNSPECIFIED) {
        const QString reason = planttexts::publishRefused.arg(
            QString::fromUtf8(mosquitto_reason_string(reasonCode)));
        QMetaObject::invokeMethod(
            link,
            [link, reason] { link->drop(State::Refused, reason, link->m_options.refusedRetryMs); },
            Qt::QueuedConnection);
        link->m_inFlight.clear();
        link->m_measurementsInFlight = 0;
        return;
    }
    const qint64 row = sent->second;
    link->m_inFlight.erase(sent);
    if (row == 0) {
        link->eventAcknowledged(mid);
        return;
    }
    --link->m_measurementsInFlight;
    link->m_acknowledged.push_back(row);
    link->m_lastDeliveryMs = QDateTime::currentMSecsSinceEpoch();
    if (link->m_acknowledged.size() >= handBackAt)
        link->handBack();
    // Half the window free while more wait: the next measurements go in one batch once the
    // read is over. At the line rate nothing waits beyond the window, and the journal's notice
    // brings the next.
    if (link->m_windowFull && link->m_measurementsInFlight <= link->m_options.window / 2)
        link->m_roomMade = true;
}

void PlantLink::onLog(mosquitto *, void *self, int level, const char *text)
{
    // Only the TLS failure's own words are kept, to tell an untrusted certificate apart.
    if (level == MOSQ_LOG_ERR && text && std::strstr(text, "SSL"))
        static_cast<PlantLink *>(self)->m_tlsError = QString::fromUtf8(text);
}

void PlantLink::connected(int rc)
{
    if (rc != 0) {
        const QString reason
            = rc == MQTT_RC_BAD_USERNAME_OR_PASSWORD || rc == CONNACK_REFUSED_BAD_USERNAME_PASSWORD
            ? planttexts::wrongPassword
            : rc == MQTT_RC_NOT_AUTHORIZED || rc == CONNACK_REFUSED_NOT_AUTHORIZED
            ? planttexts::notAuthorised
            : QString::fromUtf8(mosquitto_reason_string(rc));
        QMetaObject::invokeMethod(
            this, [this, reason] { drop(State::Refused, reason, m_options.refusedRetryMs); },
            Qt::QueuedConnection);
        return;
    }
    m_connected = true;
    m_retryMs = m_options.retryFirstMs;
    // Only a failed handshake's words are wanted: libmosquitto formats a line for every
    // packet while anyone listens.
    mosquitto_log_callback_set(m_mosq, nullptr);
    setState(State::Connected, QString());
    const Corked corked(*this);
    // The state topic is watched for another program of the bench's name before this one says
    // online there.
    m_guard.connected();
    mosquitto_subscribe(m_mosq, nullptr, m_topics.state.constData(), 1);
    publish(m_topics.state, statePayload(true, m_guard.instance()), true, 0);
    m_runDirty = m_run.has_value();
    publishRun();
    for (Event &event : m_events)
        event.mid = publish(m_topics.event, event.payload, false, 0);
    m_cursor = 0;
    m_caughtUp = false;
    pump();
}

void PlantLink::lost(const QString &reason)
{
    if (!m_mosq)
        return;
    // A broker that does not say so closes the connection of the program it gives the bench's
    // name to another: connecting again would take it back, and so on every second.
    if (m_guard.takenOver(QDateTime::currentMSecsSinceEpoch())) {
        nameTaken();
        return;
    }
    const bool untrusted = m_tlsError.contains(QStringLiteral("certificate verify failed"));
    if (untrusted) {
        drop(State::Refused, planttexts::untrusted, m_options.refusedRetryMs);
        return;
    }
    const int delay = m_retryMs;
    m_retryMs = std::min(m_retryMs * 2, m_options.retryLongestMs);
    drop(State::Waiting, reason, delay);
}

void PlantLink::drop(State state, const QString &reason, int delayMs)
{
    delete m_readNotifier;
    delete m_writeNotifier;
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    m_socket = -1;
    if (m_mosq)
        mosquitto_destroy(m_mosq);
    m_mosq = nullptr;
    m_connected = false;
    // What was in flight goes again from the journal on the next connection.
    m_inFlight.clear();
    m_measurementsInFlight = 0;
    for (Event &event : m_events)
        event.mid = 0;
    m_cursor = 0;
    m_caughtUp = false;
    m_roomMade = false;
    setState(state, reason);
    if (m_retry && delayMs >= 0)
        m_retry->start(delayMs);
}

void PlantLink::watchSocket()
{
    if (!m_mosq)
        return;
    const int socket = mosquitto_socket(m_mosq);
    if (socket != m_socket) {
        delete m_readNotifier;
        delete m_writeNotifier;
        m_readNotifier = nullptr;
        m_writeNotifier = nullptr;
        m_socket = socket;
        if (socket >= 0) {
            m_readNotifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
            connect(m_readNotifier, &QSocketNotifier::activated, this, &PlantLink::readable);
            m_writeNotifier = new QSocketNotifier(socket, QSocketNotifier::Write, this);
            connect(m_writeNotifier, &QSocketNotifier::activated, this, &PlantLink::writable);
        }
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(mosquitto_want_write(m_mosq));
}

void PlantLink::readable()
{
    if (!m_mosq)
        return;
    {
        // Each acknowledgement read lets libmosquitto send one it holds back.
        std::optional<Corked> corked;
        if (qsizetype(m_inFlight.size()) > m_receiveMaximum)
            corked.emplace(*this);
        afterLoop(mosquitto_loop_read(m_mosq, 1));
    }
    // Outside libmosquitto's callback, so that what goes out is written at once.
    if (m_roomMade) {
        m_roomMade = false;
        pump();
    }
    watchReading();
}

void PlantLink::readNow()
{
    if (m_connected)
        readable();
}

void PlantLink::watchReading()
{
    // Acknowledgements are read with the next batch or housekeeping rather than each on a
    // wake-up of its own, unless something waits on them: more measurements than the window
    // holds, or messages libmosquitto holds back beyond the broker's receive maximum. Until
    // the broker answers the connection, everything it sends is awaited.
    if (m_readNotifier)
        m_readNotifier->setEnabled(
            !m_connected || m_windowFull || qsizetype(m_inFlight.size()) > m_receiveMaximum);
}

void PlantLink::writable()
{
    if (!m_mosq)
        return;
    const Corked corked(*this);
    afterLoop(mosquitto_loop_write(m_mosq, 1));
}

void PlantLink::afterLoop(int rc)
{
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(lossReason(rc));
        return;
    }
    watchSocket();
}

QString PlantLink::lossReason(int rc) const
{
    switch (rc) {
    case MOSQ_ERR_ERRNO:
        return planttexts::connectionLost.arg(QString::fromLocal8Bit(std::strerror(errno)));
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
        return planttexts::tlsFailed;
    case MOSQ_ERR_KEEPALIVE:
        return planttexts::noAnswer;
    default:
        return planttexts::connectionLost.arg(QString::fromUtf8(mosquitto_strerror(rc)));
    }
}

void PlantLink::housekeeping()
{
    readNow();
    if (m_mosq) {
        if (!m_connected && m_sinceConnect.hasExpired(m_options.answerTimeoutMs)) {
            lost(planttexts::noAnswer);
        } else {
            const int rc = mosquitto_loop_misc(m_mosq);
            if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN)
                lost(lossReason(rc));
            else
                watchSocket();
        }
    }
    handBack();
    if (m_runDirty && (!m_sinceRunSent.isValid() || m_sinceRunSent.hasExpired(runIntervalMs)))
        publishRun();
    // A batch whose notice came while the window was full is picked up here.
    pump();
    static_assert(progressEveryTicks > 0);
    m_ticks = (m_ticks + 1) % progressEveryTicks;
    if (m_ticks == 0)
        tellProgress();
}

void PlantLink::pump()
{
    // A burst is sent once over; housekeeping looks again.
    if (!m_connected || (m_burst.inBurst(m_clock.elapsed()) && !m_closing))
        return;
    std::optional<Corked> corked;
    m_windowFull = true;
    while (m_measurementsInFlight < m_options.window) {
        const int room = int(m_options.window - m_measurementsInFlight);
        m_read.clear();
        if (!takeWaiting(room))
            return;
        if (!m_read.empty() && !corked)
            corked.emplace(*this);
        for (const OutboxMeasurement &row : m_read) {
            if (!publish(measurementTopic(row), measurementPayload(row), false, row.row))
                return;
            m_cursor = row.row;
        }
        if (int(m_read.size()) < room) {
            m_windowFull = false;
            break;
        }
    }
    watchSocket();
    watchReading();
}

bool PlantLink::takeWaiting(int limit)
{
    const quint64 generation = m_outbox->generation();
    if (generation != m_generation) {
        // The journal started a new file, numbered afresh: the rows in flight name the old
        // one's, whose acknowledgements the journal ignores, and the new one is read from its
        // start.
        handBack();
        std::erase_if(m_inFlight, [](const auto &sent) { return sent.second != 0; });
        m_measurementsInFlight = 0;
        m_reader.close();
        m_cursor = 0;
        m_caughtUp = false;
        m_generation = generation;
    }
    if (m_caughtUp) {
        if (m_outbox->takeHeld(m_cursor, limit, m_read))
            return true;
        m_caughtUp = false; // fell behind: the file has what was let go
    }
    if (!m_reader.isOpen() && !m_reader.open(m_journalPath))
        return false;
    // Before the read, so that whatever it misses is held.
    m_outbox->holdFromNow();
    if (!m_reader.waiting(m_cursor, limit, m_read)) {
        m_reader.close();
        return false;
    }
    // The file held fewer than asked: the rest is what the journal stores from now on.
    m_caughtUp = int(m_read.size()) < limit;
    return true;
}

const QByteArray &PlantLink::measurementTopic(const OutboxMeasurement &row)
{
    if (row.site.isEmpty() || (row.site == m_options.site && row.bench == m_options.bench))
        return m_topics.measurement;
    if (!m_takenUnder || m_takenUnder->site != row.site || m_takenUnder->bench != row.bench)
        m_takenUnder = TakenUnder { row.site, row.bench, PlantTopics(row.site, row.bench) };
    return m_takenUnder->topics.measurement;
}

int PlantLink::publish(const QByteArray &topic, const QByteArray &payload, bool retain, qint64 row)
{
    if (!m_mosq)
        return 0;
    int mid = 0;
    const int rc = mosquitto_publish(
        m_mosq, &mid, topic.constData(), int(payload.size()), payload.constData(), 1, retain);
    if (rc != MOSQ_ERR_SUCCESS)
        return 0;
    m_inFlight[mid] = row;
    if (row != 0)
        ++m_measurementsInFlight;
    return mid;
}

void PlantLink::measurementsStored(qint64 count)
{
    m_burst.stored(count, m_clock.elapsed());
    // The last batch's acknowledgements first: they may make room.
    readNow();
    pump();
}

void PlantLink::runChanged(const PlantRun &run)
{
    m_run = run;
    m_runDirty = true;
    if (!m_sinceRunSent.isValid() || m_sinceRunSent.hasExpired(runIntervalMs))
        publishRun();
}

void PlantLink::publishRun()
{
    if (!m_connected || !m_run)
        return;
    if (publish(m_topics.run, runPayload(*m_run), true, 0)) {
        m_runDirty = false;
        m_sinceRunSent.start();
        watchSocket();
    }
}

void PlantLink::happened(const PlantEvent &event)
{
    m_events.push_back(Event { eventPayload(event) });
    if (m_events.size() > eventsKept)
        m_events.pop_front();
    if (m_connected) {
        m_events.back().mid = publish(m_topics.event, m_events.back().payload, false, 0);
        watchSocket();
    }
}

void PlantLink::eventAcknowledged(int mid)
{
    const auto event = std::find_if(
        m_events.begin(), m_events.end(), [mid](const Event &e) { return e.mid == mid; });
    if (event != m_events.end())
        m_events.erase(event);
}

void PlantLink::handBack()
{
    if (m_acknowledged.empty())
        return;
    m_outbox->delivered(m_generation, m_acknowledged);
    m_acknowledged.clear();
}

void PlantLink::tellProgress()
{
    if (!m_reader.isOpen() && !m_reader.open(m_journalPath))
        return;
    const std::optional<qint64> waiting = m_reader.waitingCount();
    if (!waiting) {
        m_reader.close();
        return;
    }
    if (*waiting == m_waitingTold && m_lastDeliveryMs == m_lastDeliveryTold)
        return;
    m_waitingTold = *waiting;
    m_lastDeliveryTold = m_lastDeliveryMs;
    emit progress(*waiting, m_lastDeliveryMs);
}

void PlantLink::setState(State state, const QString &reason)
{
    if (state == m_state && reason == m_reason)
        return;
    m_state = state;
    m_reason = reason;
    emit stateChanged(state, reason);
}

void PlantLink::finish(int timeoutMs)
{
    if (m_retry)
        m_retry->stop();
    if (m_housekeeping)
        m_housekeeping->stop();
    if (m_mosq && m_connected) {
        // Offline said in so many words, and acknowledged, before the connection goes: the
        // will is for a bench that could not say it.
        const QDeadlineTimer deadline(timeoutMs);
        // What the journal stored last goes out before the run's end, burst or not, as far as
        // the wait allows; the rest waits in the journal for the next start.
        m_closing = true;
        for (int rc = MOSQ_ERR_SUCCESS; rc == MOSQ_ERR_SUCCESS && !deadline.hasExpired();) {
            pump();
            if (!m_windowFull)
                break;
            rc = mosquitto_loop(m_mosq, int(std::min<qint64>(deadline.remainingTime(), 100)), 1);
        }
        // The run's last figures and its end go out however soon after the last ones.
        if (m_runDirty)
            m_sinceRunSent.invalidate();
        publishRun();
        if (publish(m_topics.state, statePayload(false, m_guard.instance()), true, 0)) {
            int rc = MOSQ_ERR_SUCCESS;
            while (rc == MOSQ_ERR_SUCCESS && m_measurementsInFlight < qsizetype(m_inFlight.size())
                && !deadline.hasExpired())
                rc = mosquitto_loop(
                    m_mosq, int(std::min<qint64>(deadline.remainingTime(), 100)), 1);
        }
        mosquitto_disconnect(m_mosq);
        mosquitto_loop(m_mosq, 0, 1);
    }
    handBack();
    m_retry = nullptr;
    drop(State::Waiting, m_reason, 0);
    QThread *plantThread = thread();
    moveToThread(m_home);
    plantThread->quit();
}

} // namespace uac
