#include "plant/plant.h"

#include "journal/journaloutbox.h"
#include "plant/plantpublisher.h"
#include "plant/planttexts.h"
#include "util/workerthread.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace uac {

namespace {

// Run on the plant's thread: Linux keeps a nice value per thread.
void yieldToMeasuring()
{
#ifdef Q_OS_LINUX
    constexpr int lowest = 19;
    setpriority(PRIO_PROCESS, id_t(gettid()), lowest);
#endif
}

} // namespace

Plant::Plant(const PlantOptions &options, std::shared_ptr<JournalOutbox> outbox,
    const QString &journalPath, QObject *parent)
    : QObject(parent)
{
    auto publisher = std::make_unique<PlantPublisher>(options, outbox, journalPath);
    PlantPublisher *begun = publisher.get();
    // Straight from the journal's thread to the plant's: the window's thread is not on the way.
    connect(outbox.get(), &JournalOutbox::stored, begun, &PlantPublisher::measurementsStored);
    connect(outbox.get(), &JournalOutbox::retentionHeld, this, &Plant::retentionHeld);
    connect(begun, &PlantPublisher::stateChanged, this,
        [this](PlantLink::State state, const QString &reason) {
            m_state = state;
            m_reason = reason;
            emit stateChanged(state, reason);
        });
    connect(begun, &PlantPublisher::progress, this, [this](qint64 waiting, qint64 lastDeliveryMs) {
        m_waiting = waiting;
        m_lastDeliveryMs = lastDeliveryMs;
        emit progress(waiting, lastDeliveryMs);
    });
    // Measuring, logging and journaling come first: publishing (and the broker's work it
    // brings) takes the time they leave, and a burst waits in the journal, which is the outbox.
    // The lowest nice value rather than an idle-only policy: a PC kept busy by something else
    // still lets the publisher have a share, and the plant its measurements.
    m_publisher
        = std::make_unique<WorkerThread>(planttexts::threadName, std::move(publisher), [begun] {
              yieldToMeasuring();
              begun->begin();
          });
}

Plant::~Plant()
{
    close();
}

void Plant::runChanged(const PlantRun &run)
{
    if (!m_publisher)
        return;
    auto *publisher = m_publisher->worker<PlantPublisher>();
    QMetaObject::invokeMethod(
        publisher, [publisher, run] { publisher->runChanged(run); }, Qt::QueuedConnection);
}

void Plant::happened(const PlantEvent &event)
{
    if (!m_publisher)
        return;
    auto *publisher = m_publisher->worker<PlantPublisher>();
    QMetaObject::invokeMethod(
        publisher, [publisher, event] { publisher->happened(event); }, Qt::QueuedConnection);
}

void Plant::alarmsChanged(const PlantAlarms &alarms)
{
    if (!m_publisher)
        return;
    auto *publisher = m_publisher->worker<PlantPublisher>();
    QMetaObject::invokeMethod(
        publisher, [publisher, alarms] { publisher->alarmsChanged(alarms); }, Qt::QueuedConnection);
}

void Plant::close(int timeoutMs)
{
    if (!m_publisher)
        return;
    auto *publisher = m_publisher->worker<PlantPublisher>();
    // The publisher's own wait is bounded; the extra second only covers a thread that could
    // not start it.
    m_publisher->stop([publisher, timeoutMs] { publisher->finish(timeoutMs); }, timeoutMs + 1000);
    m_publisher.reset();
}

} // namespace uac
