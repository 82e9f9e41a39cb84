/*
 * Runs each job on past runs from its first cancel check to one closing signal: the result, failed
 * or cancelled. Jobs that read a single run go through start(), which opens the journal, finds the
 * run and hooks progress and cancelling into the reader; the others check for a cancel themselves.
 * Every job opens its own reader or file, so between jobs only the report maker, the cancel mark
 * and the progress clock live on. The mark is atomic because other threads raise it while a job
 * runs.
 */
#include "pastrun/pastrunworker.h"

#include "pastrun/pastruntexts.h"
#include "util/wholefile.h"

#include <QDir>

namespace uac {

namespace {

// A file of the worker's that is never written over the journal `journal`.
void protectJournal(WholeFile &file, const QString &journal)
{
    file.protect(journalFiles(journal),
        pastruntexts::outputIsJournal.arg(QDir::toNativeSeparators(journal)));
}

} // namespace

PastRunWorker::PastRunWorker(ReportMaker makeReport)
    : m_makeReport(std::move(makeReport))
{ }

// Raises the mark and never lowers it: with the mark at 7, a late call for job 5 leaves 7. When
// another thread changes the mark first, the failed exchange reloads `before`, and the loop
// compares again.
void PastRunWorker::cancelUpTo(qint64 job)
{
    qint64 before = m_cancelledUpTo.load();
    while (before < job && !m_cancelledUpTo.compare_exchange_weak(before, job)) { }
}

// A read stopped by the progress callback also comes back as a failure, so the mark is looked at
// first and the reader's text is dropped for a cancelled job.
void PastRunWorker::end(qint64 job, const QString &why)
{
    if (isCancelled(job))
        emit cancelled(job);
    else
        emit failed(job, why);
}

void PastRunWorker::listRuns(qint64 job, const QString &journal)
{
    if (isCancelled(job))
        return emit cancelled(job);
    PastRunReader reader;
    std::optional<std::vector<JournalRun>> runs;
    if (reader.open(journal))
        runs = reader.runs();
    // Only an unset result ends the job here; an empty list is still a result.
    if (!runs)
        return end(job, reader.errorString());
    emit runsListed(job, *runs);
}

void PastRunWorker::findRun(qint64 job, const QString &journal, const QString &key)
{
    if (isCancelled(job))
        return emit cancelled(job);
    PastRunReader reader;
    std::optional<JournalRun> run;
    if (reader.open(journal))
        run = reader.findKey(key);
    if (!run)
        return end(job, reader.errorString());
    emit runFound(job, *run);
}

std::optional<JournalRun> PastRunWorker::start(
    qint64 job, const QString &journal, qint64 run, PastRunReader &reader)
{
    if (isCancelled(job)) {
        emit cancelled(job);
        return std::nullopt;
    }
    std::optional<JournalRun> found;
    std::optional<qint64> total;
    // Each step runs only if the one before it succeeded, so an unset `total` covers all three
    // failures, and the reader's error is that of the step that failed.
    if (reader.open(journal) && (found = reader.find(QString::number(run))))
        total = reader.measurementCount(run);
    if (!total) {
        end(job, reader.errorString());
        return std::nullopt;
    }
    emit progressed(job, 0, *total);
    m_sinceProgress.start();
    reader.setProgress([this, job, total = *total](qint64 done) {
        if (isCancelled(job))
            return false;
        // The reader calls back by count, the signal goes out by time: with calls 20, 40 and 60 ms
        // after the last signal, only the third emits and restarts the clock. The last count may
        // therefore go untold.
        if (m_sinceProgress.elapsed() >= progressIntervalMs) {
            emit progressed(job, done, total);
            m_sinceProgress.start();
        }
        return true;
    });
    return found;
}

void PastRunWorker::loadRun(qint64 job, const QString &journal, qint64 run)
{
    PastRunReader reader;
    const std::optional<JournalRun> found = start(job, journal, run, reader);
    if (!found)
        return;
    std::optional<PastRun> past = reader.load(*found);
    if (!past)
        return end(job, reader.errorString());
    // Shared, so that passing the signal to another thread copies a pointer and not the run's
    // points.
    emit runLoaded(job, std::make_shared<PastRun>(std::move(*past)));
}

void PastRunWorker::takeBaseline(qint64 job, const QString &journal, qint64 run, int subgroupSize)
{
    PastRunReader reader;
    const std::optional<JournalRun> found = start(job, journal, run, reader);
    if (!found)
        return;
    // A run that gives no baseline still yields a value, which holds the reason; nothing comes
    // back only when the read itself failed or was cancelled.
    const std::optional<PastBaseline> taken = reader.baseline(*found, subgroupSize);
    if (!taken)
        return end(job, reader.errorString());
    emit baselineTaken(job, *taken);
}

void PastRunWorker::writeReport(qint64 job, const QString &journal, qint64 run, const QString &path)
{
    PastRunReader reader;
    const std::optional<JournalRun> found = start(job, journal, run, reader);
    if (!found)
        return;
    const std::optional<PastRun> past = reader.load(*found);
    if (!past)
        return end(job, reader.errorString());
    QString why;
    const std::optional<QByteArray> pdf = m_makeReport(*past, &why);
    if (!pdf)
        return end(job, why);
    // Making the pages takes a while: a cancel meanwhile still keeps the file from being made.
    if (isCancelled(job))
        return emit cancelled(job);
    WholeFile file;
    protectJournal(file, journal);
    // From here a cancel no longer stops the job: if the write succeeds, the file is reported as
    // written.
    if (!file.write(path, *pdf))
        return end(job, file.errorString());
    emit fileWritten(job, path);
}

void PastRunWorker::writeMeasurements(
    qint64 job, const QString &journal, qint64 run, const QString &path)
{
    PastRunReader reader;
    const std::optional<JournalRun> found = start(job, journal, run, reader);
    if (!found)
        return;
    WholeFile file;
    protectJournal(file, journal);
    // A file's fault is told as the file tells it, beside the file's name the note shows.
    if (!reader.exportCsv(*found, path, file))
        return end(job,
            reader.error() == PastRunReader::Error::NotWritten ? file.errorString()
                                                               : reader.errorString());
    emit fileWritten(job, path);
}

void PastRunWorker::writeBytes(
    qint64 job, const QString &journal, const QString &path, const QByteArray &bytes)
{
    if (isCancelled(job))
        return emit cancelled(job);
    // The journal is not opened here; its path serves only to keep the output off its files.
    WholeFile file;
    protectJournal(file, journal);
    if (!file.write(path, bytes))
        return end(job, file.errorString());
    emit fileWritten(job, path);
}

} // namespace uac
