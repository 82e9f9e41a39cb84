#pragma once

#include "pastrun/pastrun.h"

#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace uac {

// Makes a run's report: its bytes, or none with why in `why`. The report draws with fonts, which
// this layer has none of, so the caller brings it.
using ReportMaker = std::function<std::optional<QByteArray>(const PastRun &run, QString *why)>;

// The slow work on past runs, on the thread it lives on, one job after another: the journal's
// runs, one run read whole, a run's report or measurements written as a file. Each job has a
// number; a job that is cancelled stops at its next step and leaves no file behind. Files are
// written whole or not at all, never over the journal's own.
class PastRunWorker : public QObject
{
    Q_OBJECT
public:
    // Progress is told at most this often, so that a long job costs the window little.
    static constexpr int progressIntervalMs = 50;

    explicit PastRunWorker(ReportMaker makeReport);

    // From any thread: jobs up to number `job` stop, running or waiting.
    void cancelUpTo(qint64 job);

    void listRuns(qint64 job, const QString &journal);
    // The run of `key`, as PastRunReader::findKey finds it.
    void findRun(qint64 job, const QString &journal, const QString &key);
    void loadRun(qint64 job, const QString &journal, qint64 run);
    // A baseline of run `run`'s first subgroups of k readable currents.
    void takeBaseline(qint64 job, const QString &journal, qint64 run, int subgroupSize);
    void writeReport(qint64 job, const QString &journal, qint64 run, const QString &path);
    void writeMeasurements(qint64 job, const QString &journal, qint64 run, const QString &path);
    void writeBytes(
        qint64 job, const QString &journal, const QString &path, const QByteArray &bytes);

signals:
    // `done` of `total` measurements read.
    void progressed(qint64 job, qint64 done, qint64 total);
    void runsListed(qint64 job, const std::vector<JournalRun> &runs);
    void runFound(qint64 job, const JournalRun &run);
    void runLoaded(qint64 job, const std::shared_ptr<PastRun> &run);
    void baselineTaken(qint64 job, const PastBaseline &taken);
    void fileWritten(qint64 job, const QString &path);
    void failed(qint64 job, const QString &why);
    void cancelled(qint64 job);

private:
    bool isCancelled(qint64 job) const { return job <= m_cancelledUpTo.load(); }
    // Opens `journal` for `job` and finds `run` in it, with `reader` telling progress of its
    // measurements; none when the job ends here (and has said so).
    std::optional<JournalRun> start(
        qint64 job, const QString &journal, qint64 run, PastRunReader &reader);
    // Says why the job ended: cancelled, or failed with `why`.
    void end(qint64 job, const QString &why);

    ReportMaker m_makeReport;
    std::atomic<qint64> m_cancelledUpTo { 0 };
    QElapsedTimer m_sinceProgress;
};

} // namespace uac
