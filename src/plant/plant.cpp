#include "plant/plant.h"

#include "journal/journaloutbox.h"
#include "plant/planttexts.h"

#include <QThread>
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
    , m_options(options)
    , m_thread(std::make_unique<QThread>())
    , m_link(std::make_unique<PlantLink>(options, outbox, journalPath, thread()))
{
    m_thread->setObjectName(planttexts::threadName);
    m_link->moveToThread(m_thread.get());
    PlantLink *link = m_link.get();
    // Straight from the journal's thread to the plant's: the window's thread is not on the way.
    connect(outbox.get(), &JournalOutbox::stored, link, &PlantLink::measurementsStored);
    connect(outbox.get(), &JournalOutbox::retentionHeld, this, &Plant::retentionHeld);
    connect(link, &PlantLink::stateChanged, this,
        [this](PlantLink::State state, const QString &reason) {
            m_state = state;
            m_reason = reason;
            emit stateChanged(state, reason);
        });
    connect(link, &PlantLink::progress, this, [this](qint64 waiting, qint64 lastDeliveryMs) {
        m_waiting = waiting;
        m_lastDeliveryMs = lastDeliveryMs;
        emit progress(waiting, lastDeliveryMs);
    });
    // Measuring, logging and journaling come first: publishing (and the broker's work it
    // brings) takes the time they leave, and a burst waits in the journal, which is the outbox.
    // The lowest nice value rather than an idle-only policy: a PC kept busy by something else
    // still lets the publisher have a share, and the plant its measurements.
    connect(
        m_thread.get(), &QThread::started, m_thread.get(), &yieldToMeasuring, Qt::DirectConnection);
    connect(m_thread.get(), &QThread::started, link, &PlantLink::begin);
    m_thread->start();
}

Plant::~Plant()
{
    close();
}

void Plant::runChanged(const PlantRun &run)
{
    if (m_link)
        QMetaObject::invokeMethod(
            m_link.get(), [link = m_link.get(), run] { link->runChanged(run); },
            Qt::QueuedConnection);
}

void Plant::happened(const PlantEvent &event)
{
    if (m_link)
        QMetaObject::invokeMethod(
            m_link.get(), [link = m_link.get(), event] { link->happened(event); },
            Qt::QueuedConnection);
}

void Plant::close(int timeoutMs)
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_link.get(), [link = m_link.get(), timeoutMs] { link->finish(timeoutMs); },
        Qt::QueuedConnection);
    // The link's own wait is bounded; this one only covers a thread that could not start it.
    if (!m_thread->wait(QDeadlineTimer(timeoutMs + 1000))) {
        (void)m_thread.release();
        (void)m_link.release();
        return;
    }
    m_link.reset();
    m_thread.reset();
}

} // namespace uac
