#include "util/workerthread.h"

#include <QDeadlineTimer>
#include <QThread>

namespace uac {

WorkerThread::WorkerThread(
    const QString &name, std::unique_ptr<QObject> worker, const std::function<void()> &started)
    : m_thread(std::make_unique<QThread>())
    , m_worker(std::move(worker))
{
    m_thread->setObjectName(name);
    m_worker->moveToThread(m_thread.get());
    // The worker as the context: it lives on the new thread, so `started` runs there.
    QObject::connect(m_thread.get(), &QThread::started, m_worker.get(), started);
    m_thread->start();
}

WorkerThread::~WorkerThread()
{
    stop({}, unstoppedTimeoutMs);
}

bool WorkerThread::stop(const std::function<void()> &finishing, int timeoutMs)
{
    if (!m_thread)
        return m_worker != nullptr;
    QObject *worker = m_worker.get();
    QThread *home = QThread::currentThread();
    QMetaObject::invokeMethod(
        worker,
        [worker, home, finishing] {
            if (finishing)
                finishing();
            // Only from its own thread; its timers and notifiers go with it, so the owner can
            // delete it once this thread has ended.
            worker->moveToThread(home);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (!m_thread->wait(QDeadlineTimer(timeoutMs))) {
        // Held up in the file system (a stalled network drive) or the network: a thread
        // cannot be ended safely from outside.
        (void)m_thread.release();
        (void)m_worker.release();
        return false;
    }
    m_thread.reset();
    return true;
}

} // namespace uac
