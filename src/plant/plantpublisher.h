#pragma once

#include "plant/burstgauge.h"
#include "plant/nameguard.h"
#include "plant/outboxcursor.h"
#include "plant/plantlink.h"
#include "plant/plantmessages.h"
#include "plant/plantoptions.h"
#include "plant/plantsession.h"
#include "plant/trendwindow.h"

#include <QElapsedTimer>
#include <QObject>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>

class QTimer;

namespace uac {

// Publishes the bench to the plant's broker, on the plant's thread: the journal's measurements
// through the outbox cursor, at most `window` unacknowledged, and the run, its events and the
// bench's state on their topics, over one session. Holds back while the journal stores a
// burst; watches that no other program publishes under the bench's name.
class PlantPublisher : public QObject
{
    Q_OBJECT
public:
    // `journalPath` is the journal whose outbox `outbox` is.
    PlantPublisher(const PlantOptions &options, std::shared_ptr<JournalOutbox> outbox,
        const QString &journalPath);
    ~PlantPublisher() override;

    // Run on the plant's thread.
    void begin();
    // Sends what it can and tells the broker the bench goes offline, waiting at most
    // `timeoutMs`.
    void finish(int timeoutMs);
    void measurementsStored(qint64 count);
    // The run going on changed.
    void runChanged(const PlantRun &run);
    void happened(const PlantEvent &event);
    void alarmsChanged(const PlantAlarms &alarms);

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
    // The topics of the names a run waiting from before a rename was taken under, the last
    // ones asked for.
    struct TakenUnder
    {
        QString site;
        QString bench;
        PlantTopics topics;
    };

    void phaseChanged(PlantSession::Phase phase);
    void connected();
    void acknowledged(int mid);
    void answersRead();
    void messageArrived(const QByteArray &topic, const QByteArray &payload);
    void stateMessage(const QByteArray &payload);
    void housekeeping();
    void pump();
    // Takes what the cursor said of the journal at its last read into the state shown.
    void readOfJournal();
    // Under the names its run was taken under: a rename since does not move it.
    const QByteArray &measurementTopic(const OutboxMeasurement &row);
    // A message other than a measurement: its id, 0 when it was not taken.
    int publish(const QByteArray &topic, const QByteArray &payload, bool retain);
    void eventAcknowledged(int mid);
    void publishRun();
    // The retained alarm topic, whenever the alarms changed and once connected.
    void publishAlarms();
    // The retained trend, once connected and every trendIntervalMs.
    void publishTrend();
    void trendSeeded();
    void tellProgress();
    void showState();
    void setState(PlantLink::State state, const QString &reason);

    const PlantOptions m_options;
    const PlantTopics m_topics;
    std::optional<TakenUnder> m_takenUnder;
    NameGuard m_guard;
    PlantSession m_session;
    OutboxCursor m_cursor;
    std::vector<OutboxMeasurement> m_read;
    std::unordered_set<int> m_othersInFlight; // message ids of the run, events and state
    bool m_windowFull = false; // the last read stopped at the window: more may wait
    bool m_roomMade = false; // acknowledgements made room while more wait: pump once read
    bool m_closing = false; // finishing: what waits goes out, burst or not
    QString m_journalFailure; // why the journal could not be read last, empty when it could

    QTimer *m_housekeeping = nullptr;
    QElapsedTimer m_clock;
    BurstGauge m_burst;
    qint64 m_lastDeliveryMs = 0;
    qint64 m_waitingTold = -1;
    qint64 m_lastDeliveryTold = -1;
    int m_ticks = 0;

    std::optional<PlantRun> m_run;
    bool m_runDirty = false;
    QElapsedTimer m_sinceRunSent;
    std::deque<Event> m_events; // not yet acknowledged, oldest first
    std::optional<PlantAlarms> m_alarms;
    bool m_alarmsDirty = false;

    // Of the measurements sent: a consumer that missed them still sees their last minutes.
    TrendWindow m_trend;
    QElapsedTimer m_sinceTrendSent;
    // The retained trend an earlier start left is taken in once, before this one's first:
    // a restart does not wipe the last minutes.
    bool m_trendSeeded = false;
    QElapsedTimer m_seedWait;

    PlantLink::State m_state = PlantLink::State::Waiting;
    QString m_reason;
};

} // namespace uac
