#pragma once

#include "journal/journalreader.h"
#include "pastrun/limitspans.h"
#include "pastrun/pastbaseline.h"
#include "pastrun/pastcontrol.h"
#include "stats/pointcolumns.h"
#include "stats/runevents.h"
#include "stats/runfigures.h"
#include "stats/runhistogram.h"
#include "stats/runstatistics.h"
#include "stats/stripgeometry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace uac {

class WholeFile;

// A change of the limit during a run, as its measurements show it.
struct LimitChange
{
    qint64 sample = 0; // the first measurement judged against the new limit
    QString wallUtc; // its time
    double before = 0.0;
    double after = 0.0;
};

// A run read back from the journal into what the monitor's views draw: its statistics and
// histogram figured as the monitor figures them, its points decimated for a chart, the limit
// over its samples, and its events with the limit's changes among them.
struct PastRun
{
    JournalRun run;
    RunStatistics statistics;
    RunHistogram histogram;
    PointColumns points;
    std::vector<LimitStep> limits; // oldest first
    std::vector<LimitChange> limitChanges;
    std::vector<LimitSpan> limitSpans; // oldest first
    RunEventLog events { 1 };
    PastControl control;
};

// Milliseconds since the epoch of a time as the journal writes it; none for another text.
std::optional<qint64> msFromJournalTime(const QString &utc);
// A time as the journal writes it, for a reader: local, with the date and the offset from
// UTC, "2025-12-17 09:30:44 +01:00". Empty for an empty text.
QString readableTime(const QString &utc);
QString readableTime(qint64 wallMs);

// A run's row in a table of runs, in the order of the columns in pastruntexts: its number,
// lot, operator, port, start, end, samples, yield, n, Cpu and Ppu with their lower bounds, and
// its measurements not yet sent to the plant's broker. A run that has not ended shows no
// summary.
QStringList runRow(const JournalRun &run);
QStringList runColumns();

// A run's capability as its summary keeps it.
CapabilityIndex cpuOfSummary(const RunSummary &summary);
CapabilityIndex ppuOfSummary(const RunSummary &summary);

// The figures of a run's summary as the journal keeps it, in the order of runFigures(): all
// that is left of a run whose measurements were pruned.
std::vector<RunFigure> summaryFigures(const RunSummary &summary);
// What happened to a run's measurements, for one whose measurements were pruned: when, and how
// many its summary counted.
QString prunedNote(const JournalRun &run);

// The journal `journal` and the files SQLite keeps beside it: never to be written over by an
// export or a report.
QStringList journalFiles(const QString &journal);

// Past runs in a journal file, read on a connection that never writes. Every call clears the
// last error; one that fails returns false or nothing and keeps error() and errorString().
class PastRunReader
{
public:
    enum class Error {
        NoError,
        Unreadable, // the journal cannot be read
        NoSuchRun, // no run answers to what was asked
        Pruned, // the run's measurements are no longer in the journal
        NotWritten, // the file an export writes (its WholeFile says why)
        Cancelled, // the progress callback stopped the read
    };

    // Told, every progressStep measurements of a long read (load(), exportCsv()), how many it
    // has taken so far; when it returns false the read stops, and the call fails Cancelled.
    using Progress = std::function<bool(qint64 done)>;
    static constexpr qint64 progressStep = 1000;

    // The journal the program keeps: journal.sqlite in Journal::defaultFolder().
    static QString defaultPath();

    bool open(const QString &path);
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Newest first.
    std::optional<std::vector<JournalRun>> runs();
    // The run named by `which`: its number, or "last" for the newest.
    std::optional<JournalRun> find(const QString &which);
    // The run of `key`: the run going on, say, which the journal may not hold yet.
    std::optional<JournalRun> findKey(const QString &key);
    std::optional<PastRun> load(const JournalRun &run);
    // A baseline of the first subgroups of k readable currents of `run`, or why it gave none;
    // nothing when the journal could not be read. Reads no further than the baseline needs.
    std::optional<PastBaseline> baseline(const JournalRun &run, int subgroupSize);
    // How many measurements of `run` the journal holds: the total of a long read's progress.
    std::optional<qint64> measurementCount(qint64 run);
    // Every measurement of `run` as CSV, in order, in the form the monitor exports its points.
    std::optional<QByteArray> measurementsCsv(qint64 run);
    // The same written as `path` through `file`, whole or not at all, a chunk at a time, so
    // that a run of millions of measurements never has to fit in memory. Refused for a run
    // whose measurements were pruned: its CSV would look like an empty run.
    bool exportCsv(const JournalRun &run, const QString &path, WholeFile &file);

private:
    // Starts a call: the last one's error is no answer to it.
    void begin();
    bool fail(Error error, const QString &why);
    bool failUnreadable();
    // Whether a read of a run's measurements that returned `read` went through: false, with
    // the error set, when the journal could not be read or the read was cancelled.
    bool readThrough(bool read);
    // Whether a long read goes on after its `done`th measurement.
    bool goesOn(qint64 done);
    // Calls `each` with the CSV of `run` in pieces of about csvChunkBytes, header first.
    bool csvChunks(qint64 run, const std::function<bool(const QByteArray &)> &each);

    JournalReader m_reader;
    QString m_path;
    Error m_error = Error::NoError;
    QString m_errorString;
    Progress m_progress;
    bool m_cancelled = false;
};

} // namespace uac
