#pragma once

#include "plant/plantlink.h"
#include "plant/plantmessages.h"
#include "plant/plantoptions.h"

#include <QObject>
#include <memory>

namespace uac {

class JournalOutbox;
class WorkerThread;

// Publishing to the plant's broker, as the window's thread sees it: the publisher lives on a
// thread of its own, this object hands it the run and the events without waiting, and its
// state comes back through signals.
class Plant : public QObject
{
    Q_OBJECT
public:
    // How long closing waits for the broker to hear the bench go offline.
    static constexpr int closeTimeoutMs = 2000;

    // Starts the thread, which connects. `journalPath` is the journal whose outbox `outbox` is.
    Plant(const PlantOptions &options, std::shared_ptr<JournalOutbox> outbox,
        const QString &journalPath, QObject *parent = nullptr);
    ~Plant() override;

    void runChanged(const PlantRun &run);
    void happened(const PlantEvent &event);
    // The bench's alarms or baseline changed: its retained alarm topic says them anew.
    void alarmsChanged(const PlantAlarms &alarms);
    // Says offline to the broker and ends the thread, waiting at most `timeoutMs`.
    void close(int timeoutMs = closeTimeoutMs);

    PlantLink::State state() const { return m_state; }
    QString reason() const { return m_reason; }
    qint64 waiting() const { return m_waiting; }
    qint64 lastDeliveryMs() const { return m_lastDeliveryMs; }

signals:
    void stateChanged(PlantLink::State state, const QString &reason);
    void progress(qint64 waiting, qint64 lastDeliveryMs);
    // The journal is beyond its size cap and keeps measurements that wait for the broker.
    void retentionHeld(bool held, qint64 bytesInUse);

private:
    std::unique_ptr<WorkerThread> m_publisher; // a PlantPublisher
    PlantLink::State m_state = PlantLink::State::Waiting;
    QString m_reason;
    qint64 m_waiting = 0;
    qint64 m_lastDeliveryMs = 0;
};

} // namespace uac
