#include "pastrun/pastrunjobs.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace uac {

namespace {

const QString threadName = QStringLiteral("uac-pastruns");
// How much lower than the window's thread the worker's runs: when both want the processor, the
// window's thread reading the port goes first, and the worker takes what it leaves.
constexpr int workerNiceness = 10;

// Lowers the calling thread's priority; Linux gives each thread a niceness of its own. Where
// that cannot be done, the worker runs as the rest of the program: nobody could act on it.
void lowerThisThread()
{
#ifdef Q_OS_LINUX
    (void)::setpriority(PRIO_PROCESS, id_t(::gettid()), workerNiceness);
#endif
}

} // namespace

PastRunJobs::PastRunJobs(ReportMaker makeReport, QObject *parent)
    : QObject(parent)
    , m_thread(std::make_unique<QThread>())
    , m_worker(std::make_unique<PastRunWorker>(std::move(makeReport)))
{
    m_thread->setObjectName(threadName);
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(m_worker.get(), &lowerThisThread, Qt::QueuedConnection);
}

PastRunJobs::~PastRunJobs()
{
    cancelAll();
    m_thread->quit();
    if (!m_thread->wait(QDeadlineTimer(joinTimeoutMs))) {
        (void)m_thread.release();
        (void)m_worker.release();
    }
}

template <typename Job> qint64 PastRunJobs::hand(Job job)
{
    const qint64 number = ++m_lastJob;
    PastRunWorker *worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, number, job] { job(*worker, number); }, Qt::QueuedConnection);
    return number;
}

qint64 PastRunJobs::listRuns(const QString &journal)
{
    return hand([journal](PastRunWorker &w, qint64 job) { w.listRuns(job, journal); });
}

qint64 PastRunJobs::findRun(const QString &journal, const QString &key)
{
    return hand([journal, key](PastRunWorker &w, qint64 job) { w.findRun(job, journal, key); });
}

qint64 PastRunJobs::loadRun(const QString &journal, qint64 run)
{
    return hand([journal, run](PastRunWorker &w, qint64 job) { w.loadRun(job, journal, run); });
}

qint64 PastRunJobs::takeBaseline(const QString &journal, qint64 run, int subgroupSize)
{
    return hand([journal, run, subgroupSize](PastRunWorker &w, qint64 job) {
        w.takeBaseline(job, journal, run, subgroupSize);
    });
}

qint64 PastRunJobs::writeReport(const QString &journal, qint64 run, const QString &path)
{
    return hand([journal, run, path](
                    PastRunWorker &w, qint64 job) { w.writeReport(job, journal, run, path); });
}

qint64 PastRunJobs::writeMeasurements(const QString &journal, qint64 run, const QString &path)
{
    return hand([journal, run, path](PastRunWorker &w, qint64 job) {
        w.writeMeasurements(job, journal, run, path);
    });
}

qint64 PastRunJobs::writeBytes(const QString &journal, const QString &path, const QByteArray &bytes)
{
    return hand([journal, path, bytes](
                    PastRunWorker &w, qint64 job) { w.writeBytes(job, journal, path, bytes); });
}

void PastRunJobs::cancel(qint64 job)
{
    m_worker->cancelUpTo(job);
}

} // namespace uac
