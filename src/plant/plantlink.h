#pragma once

#include "journal/journaloutboxreader.h"
#include "plant/burstgauge.h"
#include "plant/nameguard.h"
#include "plant/plantmessages.h"
#include "plant/plantoptions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <memory>
#include <unordered_map>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;
class QSocketNotifier;

namespace uac {

class JournalOutbox;

// The bench's connection to the plant's broker, on a thread of its own: libmosquitto driven
// by that thread's event loop (socket notifiers and timers), so its callbacks, its reads of
// the journal and its publishing all run there and never on the window's thread.
//
// Measurements go out from the journal, oldest first, at most `window` unacknowledged; each
// one the broker acknowledges (QoS 1) is handed back to the journal, which marks it
// delivered. A connection lost, refused or never answered is dropped whole with whatever it
// had in flight, and the next one starts again from the oldest measurement still waiting: a
// consumer may see a measurement twice, never miss one.
class PlantLink : public QObject
{
    Q_OBJECT
public:
    enum class State { Waiting, Connected, Refused };
    Q_ENUM(State)

    // `home` is the thread it goes back to once finished, so its owner can delete it.
    PlantLink(const PlantOptions &options, std::shared_ptr<JournalOutbox> outbox,
        const QString &journalPath, QThread *home);
    ~PlantLink() override;

    // Slots run on the plant's thread.
    void begin();
    // Tells the broker the bench goes offline, waiting at most `timeoutMs`, and ends the
    // thread.
    void finish(int timeoutMs);
    void measurementsStored(qint64 count);
    // The run going on changed.
    void runChanged(const PlantRun &run);
    void happened(const PlantEvent &event);

signals:
    // Once per change.
    void stateChanged(PlantLink::State state, const QString &reason);
    // Measurements waiting for the broker, and the time of the last acknowledgement (ms since
    // the epoch, 0 for none yet); when either changes, at most once a second.
    void progress(qint64 waiting, qint64 lastDeliveryMs);

private:
    // An event not yet acknowledged: one in flight when a connection is lost goes again on
    // the next, as the measurements do.
    struct Event
    {
        QByteArray payload;
        int mid = 0; // its message id on this connection, 0 while not sent on it
    };

    class Corked;

    static void onConnect(
        mosquitto *, void *self, int rc, int flags, const mqtt5__property *properties);
    static void onDisconnect(mosquitto *, void *self, int rc);
    static void onMessage(
        mosquitto *, void *self, const mosquitto_message *message, const mqtt5__property *);
    static void onPublish(
        mosquitto *, void *self, int mid, int reasonCode, const mqtt5__property *properties);
    static void onLog(mosquitto *, void *self, int level, const char *text);

    void connectNow();
    void connected(int rc);
    void lost(const QString &reason);
    // Another program publishes under the bench's name on this broker.
    void nameTaken();
    // Drops the connection; tries again after `delayMs`, or never for a negative one.
    void drop(State state, const QString &reason, int delayMs);
    void watchSocket();
    void readable();
    void writable();
    // Reads what the broker sent, without waiting for the socket's notice.
    void readNow();
    void watchReading();
    void afterLoop(int rc);
    void housekeeping();
    void pump();
    // Puts up to `limit` measurements waiting after the cursor in m_read, oldest first: those
    // the journal just stored while this link keeps up, else from the file. False when the
    // file cannot be read.
    bool takeWaiting(int limit);
    // Under the names its run was taken under: a rename since does not move it.
    const QByteArray &measurementTopic(const OutboxMeasurement &row);
    // The message's id, 0 when libmosquitto did not take it.
    int publish(const QByteArray &topic, const QByteArray &payload, bool retain, qint64 row);
    void eventAcknowledged(int mid);
    void publishRun();
    void handBack();
    void tellProgress();
    void setState(State state, const QString &reason);
    QString lossReason(int rc) const;

    const PlantOptions m_options;
    const std::shared_ptr<JournalOutbox> m_outbox;
    const QString m_journalPath;
    QThread *const m_home;
    const PlantTopics m_topics;
    // The topics of the names a run waiting from before a rename was taken under, the last
    // ones asked for.
    struct TakenUnder
    {
        QString site;
        QString bench;
        PlantTopics topics;
    };
    std::optional<TakenUnder> m_takenUnder;
    const QByteArray m_clientId;

    mosquitto *m_mosq = nullptr;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    int m_socket = -1;
    int m_corked = 0; // Corked ones alive
    bool m_connected = false;
    QTimer *m_retry = nullptr;
    QTimer *m_housekeeping = nullptr;
    QElapsedTimer m_sinceConnect;
    int m_retryMs = 0;
    QString m_tlsError; // what libmosquitto told of the last TLS failure

    JournalOutboxReader m_reader;
    std::vector<OutboxMeasurement> m_read;
    quint64 m_generation = 0; // the journal's file the cursor and the rows in flight are of
    qint64 m_cursor = 0; // the last row handed to this connection
    bool m_caughtUp = false; // the file had nothing more at the last read: the outbox holds it
    std::unordered_map<int, qint64> m_inFlight; // message id -> row, 0 for other messages
    qsizetype m_measurementsInFlight = 0;
    qsizetype m_receiveMaximum = 0; // as the broker told on connecting
    bool m_windowFull = false; // the last read stopped at the window: more may wait
    bool m_roomMade = false; // acknowledgements made room while more wait: pump once read
    bool m_closing = false; // finishing: what waits goes out, burst or not
    std::vector<qint64> m_acknowledged; // not yet handed back
    qint64 m_lastDeliveryMs = 0;
    QElapsedTimer m_clock;
    BurstGauge m_burst;
    qint64 m_waitingTold = -1;
    qint64 m_lastDeliveryTold = -1;
    int m_ticks = 0;

    std::optional<PlantRun> m_run;
    bool m_runDirty = false;
    QElapsedTimer m_sinceRunSent;
    std::deque<Event> m_events; // not yet acknowledged, oldest first

    NameGuard m_guard;
    State m_state = State::Waiting;
    QString m_reason;
};

} // namespace uac
