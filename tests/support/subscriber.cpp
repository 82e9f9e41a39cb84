/*
 * Receives MQTT messages on libmosquitto's network thread and answers questions about them on the
 * caller's thread. start() sets the callbacks, connects, starts that thread and waits until a
 * subscription is confirmed; onMessage() then appends to two parallel vectors, the messages and
 * their arrival times, under m_mutex. The query methods take the same mutex, directly or through
 * another of them, so they may run while messages still come. stop() ends the thread before it
 * frees the client.
 */
#include "subscriber.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <mosquitto.h>
#include <set>

namespace uac::test {

Subscriber::Subscriber()
{
    static const bool initialised = mosquitto_lib_init() == MOSQ_ERR_SUCCESS;
    Q_UNUSED(initialised);
}

Subscriber::~Subscriber()
{
    stop();
}

bool Subscriber::start(quint16 port, const QString &filter, const Options &options)
{
    // Held in a member because onConnect() reads it on the network thread at later connections
    // too; it must be set before that thread starts.
    m_filter = filter.toUtf8();
    static std::atomic<int> made { 0 };
    const QByteArray id = "uacurrent-test-subscriber-" + QByteArray::number(++made) + '-'
        + QByteArray::number(QCoreApplication::applicationPid());
    // A session the broker keeps: what comes while this one reconnects waits for it.
    m_mosq = mosquitto_new(id.constData(), false, this);
    if (!m_mosq)
        return false;
    // From here on a false return leaves the client in m_mosq, and stop() or the destructor frees
    // it.
    mosquitto_connect_callback_set(m_mosq, &Subscriber::onConnect);
    mosquitto_subscribe_callback_set(m_mosq, &Subscriber::onSubscribe);
    mosquitto_message_callback_set(m_mosq, &Subscriber::onMessage);
    mosquitto_reconnect_delay_set(m_mosq, 1, 1, false);
    if (!options.user.isEmpty())
        mosquitto_username_pw_set(
            m_mosq, options.user.toUtf8().constData(), options.password.constData());
    if (!options.caFile.isEmpty()
        && mosquitto_tls_set(m_mosq, QFile::encodeName(options.caFile).constData(), nullptr,
               nullptr, nullptr, nullptr)
            != MOSQ_ERR_SUCCESS) {
        m_error = QStringLiteral("TLS not set");
        return false;
    }
    // The broker's answer is read by the loop, so a refused login shows not here but as the wait
    // below running out.
    int rc = mosquitto_connect(m_mosq, "127.0.0.1", port, 30);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_loop_start(m_mosq);
    if (rc != MOSQ_ERR_SUCCESS) {
        m_error = QString::fromUtf8(mosquitto_strerror(rc));
        return false;
    }
    if (!QTest::qWaitFor([this] { return m_subscriptions > 0; }, 10000)) {
        m_error = QStringLiteral("no subscription confirmed");
        return false;
    }
    return true;
}

void Subscriber::stop()
{
    if (!m_mosq)
        return;
    mosquitto_disconnect(m_mosq);
    // Callbacks use this object and the client, so the thread must have ended before the client is
    // destroyed.
    mosquitto_loop_stop(m_mosq, true);
    mosquitto_destroy(m_mosq);
    m_mosq = nullptr;
}

void Subscriber::onConnect(mosquitto *mosq, void *self, int rc)
{
    // Subscribing here and not in start() renews the subscription after a reconnect too.
    if (rc == 0)
        mosquitto_subscribe(
            mosq, nullptr, static_cast<Subscriber *>(self)->m_filter.constData(), 1);
}

void Subscriber::onSubscribe(mosquitto *, void *self, int, int, const int *)
{
    ++static_cast<Subscriber *>(self)->m_subscriptions;
}

void Subscriber::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *subscriber = static_cast<Subscriber *>(self);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QMutexLocker locker(&subscriber->m_mutex);
    // Both vectors grow under one lock, because delaysMs() pairs them by index.
    subscriber->m_arrivalsMs.push_back(now);
    subscriber->m_messages.emplace_back(QByteArray(message->topic),
        QByteArray(static_cast<const char *>(message->payload), message->payloadlen));
}

QList<QByteArray> Subscriber::payloads(const QByteArray &suffix) const
{
    const QMutexLocker locker(&m_mutex);
    QList<QByteArray> found;
    for (const auto &[topic, payload] : m_messages) {
        if (topic.endsWith(suffix))
            found << payload;
    }
    return found;
}

qsizetype Subscriber::lastIndexOf(const QByteArray &suffix) const
{
    const QMutexLocker locker(&m_mutex);
    for (qsizetype i = qsizetype(m_messages.size()) - 1; i >= 0; --i) {
        if (m_messages[size_t(i)].first.endsWith(suffix))
            return i;
    }
    return -1;
}

std::vector<qint64> Subscriber::delaysMs() const
{
    const QMutexLocker locker(&m_mutex);
    std::vector<qint64> delays;
    for (size_t i = 0; i < m_messages.size(); ++i) {
        if (!m_messages[i].first.endsWith("/measurement"))
            continue;
        const QString time = QJsonDocument::fromJson(m_messages[i].second)
                                 .object()
                                 .value(QStringLiteral("time"))
                                 .toString();
        // 250 for a time of 12:00:00.000 that arrives at 12:00:00.250; negative when the carried
        // time is ahead of this machine's clock.
        delays.push_back(
            m_arrivalsMs[i] - QDateTime::fromString(time, Qt::ISODateWithMs).toMSecsSinceEpoch());
    }
    return delays;
}

qsizetype Subscriber::count(const QByteArray &suffix) const
{
    // payloads() takes the mutex, which is not recursive, so it must not be held here.
    return payloads(suffix).size();
}

std::vector<MeasurementKey> Subscriber::measurements(qint64 *duplicates) const
{
    return measurementsOf(QByteArray(), duplicates);
}

std::vector<MeasurementKey> Subscriber::measurementsOf(
    const QByteArray &bench, qint64 *duplicates) const
{
    std::vector<MeasurementKey> kept;
    std::set<MeasurementKey> seen;
    qint64 again = 0;
    QList<QByteArray> found;
    {
        // Only the copying holds the lock; the JSON is parsed after it, so the network thread is
        // not kept waiting.
        const QMutexLocker locker(&m_mutex);
        // The slashes keep a bench named 1 from matching the topics of a bench named 12.
        const QByteArray part = '/' + bench + '/';
        for (const auto &[topic, payload] : m_messages) {
            if (topic.endsWith("/measurement") && (bench.isEmpty() || topic.contains(part)))
                found << payload;
        }
    }
    for (const QByteArray &payload : std::as_const(found)) {
        const QJsonObject json = QJsonDocument::fromJson(payload).object();
        // A payload without these fields gives an empty run and sample -1, so two such payloads
        // count as one measurement and one duplicate.
        const MeasurementKey key { json.value(QStringLiteral("run")).toString().toUtf8(),
            json.value(QStringLiteral("sample")).toInteger(-1) };
        // Samples 1, 2, 2, 3 of one run give three keys and one duplicate; the set finds repeats,
        // the vector keeps the order.
        if (seen.insert(key).second)
            kept.push_back(key);
        else
            ++again;
    }
    if (duplicates)
        *duplicates = again;
    return kept;
}

} // namespace uac::test
