#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <utility>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace uac::test {

// A measurement as a consumer tells it from every other: its run's key and its sample.
using MeasurementKey = std::pair<QByteArray, qint64>;

// A consumer of the plant's broker, as a dashboard or historian would be: a real MQTT client
// (libmosquitto on a thread of its own) subscribed with QoS 1 in a session the broker keeps,
// reconnecting by itself. It keeps every message in the order it came.
class Subscriber
{
public:
    struct Options
    {
        QString user;
        QByteArray password;
        QString caFile; // for a broker that speaks TLS
    };

    Subscriber();
    ~Subscriber();
    Subscriber(const Subscriber &) = delete;
    Subscriber &operator=(const Subscriber &) = delete;

    // Connects to 127.0.0.1:`port`, subscribes to `filter` and waits for the broker to confirm.
    bool start(quint16 port, const QString &filter, const Options &options = {});
    void stop();

    // Messages whose topic ends in `suffix`, oldest first.
    QList<QByteArray> payloads(const QByteArray &suffix) const;
    // Where among all messages, counted from 0 in the order they came, the last one whose
    // topic ends in `suffix` stands; -1 for none.
    qsizetype lastIndexOf(const QByteArray &suffix) const;
    // For each measurement that came, in order: when it came (ms since the epoch) less the
    // time it carries, the bench's.
    std::vector<qint64> delaysMs() const;
    qsizetype count(const QByteArray &suffix) const;
    // The measurements as a consumer keeps them: each (run, sample) once, in the order they
    // first came; `duplicates` gets how many came again.
    std::vector<MeasurementKey> measurements(qint64 *duplicates = nullptr) const;
    // The same for the measurements of one bench, whose topics hold "/<bench>/".
    std::vector<MeasurementKey> measurementsOf(
        const QByteArray &bench, qint64 *duplicates = nullptr) const;
    QString errorString() const { return m_error; }

private:
    static void onConnect(mosquitto *, void *self, int rc);
    static void onSubscribe(mosquitto *, void *self, int, int, const int *);
    static void onMessage(mosquitto *, void *self, const mosquitto_message *message);

    mosquitto *m_mosq = nullptr;
    QByteArray m_filter;
    std::atomic<int> m_subscriptions { 0 };
    mutable QMutex m_mutex;
    std::vector<std::pair<QByteArray, QByteArray>> m_messages;
    std::vector<qint64> m_arrivalsMs;
    QString m_error;
};

} // namespace uac::test
