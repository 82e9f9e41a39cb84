#pragma once

#include "pastrun/pastrunworker.h"

#include <QObject>
#include <memory>

class QThread;

namespace uac {

// The worker of past runs on a thread of its own, for the window's thread: each call hands it
// a job through its event queue and returns at once with the job's number; what comes of the
// job arrives by the worker's signals, in the thread of whoever connected to them. Never waits
// for a job, but when it goes: then every job is cancelled and the thread joined.
class PastRunJobs : public QObject
{
    Q_OBJECT
public:
    // How long going away waits for a job to reach its next step; one held up in the file
    // system (a stalled network drive) is left to end with the process.
    static constexpr int joinTimeoutMs = 10000;

    explicit PastRunJobs(ReportMaker makeReport, QObject *parent = nullptr);
    ~PastRunJobs() override;

    // For connecting to its signals.
    const PastRunWorker *worker() const { return m_worker.get(); }

    qint64 listRuns(const QString &journal);
    qint64 findRun(const QString &journal, const QString &key);
    qint64 loadRun(const QString &journal, qint64 run);
    qint64 takeBaseline(const QString &journal, qint64 run, int subgroupSize);
    qint64 writeReport(const QString &journal, qint64 run, const QString &path);
    qint64 writeMeasurements(const QString &journal, qint64 run, const QString &path);
    qint64 writeBytes(const QString &journal, const QString &path, const QByteArray &bytes);
    // Stops `job` and every job handed over before it.
    void cancel(qint64 job);
    void cancelAll() { cancel(m_lastJob); }

private:
    template <typename Job> qint64 hand(Job job);

    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<PastRunWorker> m_worker;
    qint64 m_lastJob = 0;
};

} // namespace uac
