// The monitor's work on a long past run beside a live stream: uacurrent-devsim streams at the
// line rate through a pseudo-terminal into the real window while the monitor reads a run of
// --measurements measurements into its view, exports them as CSV and saves its report, as an
// operator does with the buttons. Every read of the port by the window's thread is timed; the
// longest pause between two of them is what the window made the device wait. Prints "sent",
// "logged", "lost", "log_matches", "longest_read_pause_ms" (and, for comparison, the longest
// in the stream after the jobs), "jobs_within_stream", "view_ms",
// "export_ms", "report_ms", "export_bytes", "report_bytes" and the stream's figures for bench/run.

#include "app/mainwindow.h"
#include "app/monitor/monitoraccess.h"
#include "app/monitor/monitorruns.h"
#include "app/monitor/monitorwindow.h"
#include "benchrig.h"
#include "devsim.h"
#include "link/serialportcontroller.h"
#include "pastjournal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace uac::bench;

namespace {

constexpr int stallMs = 10000;
constexpr int pollMs = 50;
constexpr int jobTimeoutMs = 600000;
constexpr double nsPerMs = 1e6;
// Frames of the default current (15 to 45 uA) are 18 bytes long.
constexpr double frameBytes = 18.0;

// The real port control, noting when the window's thread reads the port.
class TimedPortController : public uac::SerialPortController
{
public:
    QString inputtext() override
    {
        const QString text = SerialPortController::inputtext();
        if (!text.isEmpty())
            m_reads.push_back(monotonicNs());
        return text;
    }
    const std::vector<qint64> &reads() const { return m_reads; }

private:
    std::vector<qint64> m_reads;
};

void fail(const QString &why)
{
    std::fprintf(stderr, "uacurrent-bench-pastjobs: %s\n", why.toLocal8Bit().constData());
    std::exit(2);
}

// Runs `start` and the event loop until the runs panel's job has ended; its time in ms.
template <typename Start> double timedJob(uac::MonitorRuns *runs, Start start)
{
    QSignalSpy ended(runs, &uac::MonitorRuns::jobEnded);
    const qint64 begin = monotonicNs();
    start();
    if (!ended.wait(jobTimeoutMs))
        fail(QStringLiteral("a job on the journal did not end"));
    return double(monotonicNs() - begin) / nsPerMs;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A long past run viewed, exported and reported beside a live stream."));
    parser.addHelpOption();
    parser.addOptions({
        valuedOption("measurements", "measurements of the past run (default: 1000000)"),
        valuedOption("seconds", "length of the stream at the line rate (default: 40)"),
    });
    parser.process(app);
    const qint64 measurements = parser.value(QStringLiteral("measurements")).isEmpty()
        ? 1000000
        : parser.value(QStringLiteral("measurements")).toLongLong();
    const double seconds = parser.value(QStringLiteral("seconds")).isEmpty()
        ? 40.0
        : parser.value(QStringLiteral("seconds")).toDouble();
    if (measurements <= 0 || seconds <= 0)
        fail(QStringLiteral("give positive numbers"));

    BenchRig rig;
    const QString journal = QDir(rig.folder()).filePath(QStringLiteral("past.sqlite"));
    if (!writeJournal(journal, 0, 0, measurements))
        fail(QStringLiteral("the journal could not be written"));

    const double rate = lineRateFrames(frameBytes);
    const qint64 frames = qint64(std::llround(rate * seconds));
    auto timed = std::make_unique<TimedPortController>();
    const TimedPortController *port = timed.get();
    QString error;
    if (!rig.start({ QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--count"),
                       QString::number(frames) },
            &error, std::move(timed)))
        fail(error);
    rig.window().monitor().open();
    uac::MonitorWindow *monitor = rig.window().monitor().window();
    if (!QTest::qWaitForWindowExposed(monitor))
        fail(QStringLiteral("the monitor was not shown"));
    uac::MonitorRuns *runs = monitor->runs();
    QSignalSpy listed(runs, &uac::MonitorRuns::listRefreshed);
    runs->setJournalPath(journal);
    if (!listed.wait(jobTimeoutMs) || runs->runList()->topLevelItemCount() != 1)
        fail(QStringLiteral("the run is not listed"));
    const QString csv = QDir(rig.folder()).filePath(QStringLiteral("run.csv"));
    const QString pdf = QDir(rig.folder()).filePath(QStringLiteral("run.pdf"));
    QString next;
    monitor->setSavePathAsker(
        [&next](QWidget *, const QString &, const QString &, const QString &) { return next; });

    const qint64 begin = monotonicNs();
    rig.sim().command(QStringLiteral("rate %1").arg(rate, 0, 'f', 3));
    // A second of the stream first, so that the pauses are measured between reads that go on.
    QTest::qWait(1000);
    const qint64 runId = runs->runList()->topLevelItem(0)->text(0).toLongLong();
    const qint64 viewBegin = monotonicNs();
    const double viewMs = timedJob(runs, [&] { runs->showPastRun(runId); });
    next = csv;
    const double exportMs = timedJob(runs, [&] { runs->exportMeasurements(); });
    const QString exportNote = runs->note()->text();
    next = pdf;
    const double reportMs = timedJob(runs, [&] { runs->exportReport(); });
    const QString reportNote = runs->note()->text();
    const qint64 jobsEnd = monotonicNs();
    qint64 end = 0;
    rig.waitForSamples(frames, stallMs, &end, pollMs);

    // The pauses between reads while frames came, from the first read to the last.
    qint64 longest = 0;
    qint64 longestAt = 0;
    // The same stream after the jobs: what the machine's other work alone makes the reads wait.
    qint64 longestAfterJobs = 0;
    const std::vector<qint64> &reads = port->reads();
    for (size_t i = 1; i < reads.size(); ++i) {
        const qint64 pause = reads[i] - reads[i - 1];
        if (pause > longest) {
            longest = pause;
            longestAt = reads[i - 1] - begin;
        }
        if (reads[i - 1] > jobsEnd)
            longestAfterJobs = std::max(longestAfterJobs, pause);
    }
    const qint64 sent = rig.simulatorSent();
    const LogComparison logs = compareLogs(rig.frameLogPath(), rig.logPath());
    report("rate", rate, 1);
    report("measurements", measurements);
    report("sent", sent);
    report("logged", logs.logged);
    report("lost", sent - logs.logged);
    report("log_matches",
        logs.firstMismatch < 0 && logs.frames == sent ? QStringLiteral("yes")
                                                      : QStringLiteral("no"));
    report("longest_read_pause_ms", double(longest) / nsPerMs, 1);
    // When it began, from the stream's start: the jobs began a second in.
    report("longest_read_pause_at_ms", double(longestAt) / nsPerMs, 0);
    report("longest_read_pause_after_jobs_ms", double(longestAfterJobs) / nsPerMs, 1);
    report("reads", qint64(reads.size()));
    report("jobs_began_at_ms", double(viewBegin - begin) / nsPerMs, 0);
    report("jobs_within_stream", end > jobsEnd ? QStringLiteral("yes") : QStringLiteral("no"));
    report("view_ms", viewMs, 0);
    report("export_ms", exportMs, 0);
    report("report_ms", reportMs, 0);
    report("export_bytes", QFileInfo(csv).size());
    report("report_bytes", QFileInfo(pdf).size());
    const double wallS = double(end - begin) / 1e9;
    const double framesPerS = wallS > 0 ? double(logs.logged) / wallS : 0.0;
    report("wall_s", wallS, 3);
    report("frames_per_s", framesPerS, 0);
    report("line_rate_ratio", framesPerS / rate, 2);
    report("peak_rss_kb", procStatusKb("VmHWM"));
    report("export_note", exportNote);
    report("report_note", reportNote);
    const bool saved = QFileInfo(csv).size() > 0 && QFileInfo(pdf).size() > 0;
    return sent == logs.logged && logs.firstMismatch < 0 && saved && end > jobsEnd ? 0 : 1;
}
