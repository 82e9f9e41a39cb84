// Measurement frames from uacurrent-devsim through a pseudo-terminal into the real window and
// its CSV log. Three modes:
//   stream   the simulator streams as fast as the program takes the frames (--frames N)
//   burst    the simulator writes --bursts bursts of --burst-size frames, each in one write
//   latency  the simulator streams at --rate frames/s for --seconds; every frame is timed
//            from its line in the simulator's frame log (written right after the frame's
//            last byte went to the terminal) to its line in the program's CSV log
// Every mode compares the CSV log with the frame log line for line and prints "key: value"
// lines for bench/run. With --journal the window keeps its journal of runs too: the journal
// is compared with the CSV log row for row once the window has closed, and with --lag each
// row is timed from its line in the CSV log to the moment a reader of the journal sees it.

#include "app/mainwindow.h"
#include "app/monitor/monitoraccess.h"
#include "app/monitor/monitorwindow.h"
#include "benchrig.h"
#include "devsim.h"
#include "journal/journalreader.h"
#include "journal/journaltexts.h"
#include "journalwatcher.h"
#include "linewatcher.h"
#include "responses/datalog.h"
#include "stats/livecontrol.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

using namespace uac::bench;
using uac::MonitorWindow;

namespace {

constexpr int stallMs = 10000;
constexpr double nsPerSecond = 1e9;
constexpr double nsPerMs = 1e6;
constexpr int unlimitedRate = 1000000;
constexpr int latencyPollMs = 50;

struct Options
{
    QString mode = QStringLiteral("stream");
    qint64 frames = 1000000;
    int bursts = 20;
    int burstSize = 10000;
    double rate = 0; // 0: the line rate for the simulator's frames
    double seconds = 10;
    quint32 seed = 1;
    QString delays; // latency: file for every frame's delay in microseconds
    bool monitor = false; // with the monitor window open
    bool journal = false; // with the journal of runs
    // with a baseline asked for at the start: the control chart sets it from the first
    // subgroups, then judges every subgroup by the run rules
    bool control = false;
    // latency with the journal: time each row from its line in the CSV log until a reader sees
    // it; the reader's looks, 500 a second, take their share of the machine
    bool lag = false;
};

void fail(const QString &why)
{
    std::fprintf(stderr, "uacurrent-bench-stream: %s\n", why.toLocal8Bit().constData());
    std::exit(2);
}

// Opens the monitor beside the window when asked for, as an operator does with Ctrl+M.
void openMonitor(BenchRig &rig, const Options &o)
{
    if (!o.monitor)
        return;
    rig.window().monitor().open();
    if (!QTest::qWaitForWindowExposed(rig.window().monitor().window()))
        fail(QStringLiteral("the monitor was not shown"));
}

void reportMonitor(BenchRig &rig)
{
    const MonitorWindow *monitor = rig.window().monitor().window();
    report("monitor_redraws", monitor ? monitor->refreshes() : qint64(0));
}

// Asks for a baseline before the frames come, as an operator does with "Set baseline…".
void startControl(BenchRig &rig, const Options &o)
{
    if (o.control)
        rig.window().control().startBaseline(QStringLiteral("benchmark"));
}

void reportControl(BenchRig &rig)
{
    const uac::ControlChart &chart = rig.window().control().chart();
    report("control_subgroups", qint64(chart.subgroupsMade()));
    report("control_judging",
        chart.phase() == uac::ControlChart::Phase::Judging ? QStringLiteral("yes")
                                                           : QStringLiteral("no"));
    report("control_alarms_latched", qint64(chart.activeAlarms().size()));
}

// Starts the rig, with the journal when asked for.
void start(BenchRig &rig, const Options &o, const QStringList &simulatorArgs)
{
    if (o.journal)
        rig.useJournal();
    QString error;
    if (!rig.start(simulatorArgs, &error))
        fail(error);
}

// The CPU time of the journal's thread so far; 0 without a journal.
qint64 journalCpuNs()
{
    return std::max<qint64>(0, namedThreadCpuNs(uac::journaltexts::threadName));
}

// Closes the window as the operator does, which writes out the journal, and compares the
// journal with the CSV log.
int reportJournal(BenchRig &rig, const Options &o)
{
    if (!o.journal)
        return 0;
    rig.window().close();
    const LogComparison journal = compareJournal(rig.journalPath(), rig.logPath());
    report("journal_rows", journal.frames);
    report("journal_matches",
        journal.firstMismatch < 0
            ? QStringLiteral("yes")
            : QStringLiteral("no (first difference at row %1)").arg(journal.firstMismatch));
    return journal.firstMismatch < 0 ? 0 : 1;
}

// Sent, logged, lost and whether the two logs agree: common to every mode.
int reportLogs(BenchRig &rig, qint64 wallNs)
{
    // Taken before the comparison below reads both logs into memory.
    const qint64 peakRss = procStatusKb("VmHWM");
    const qint64 sent = rig.simulatorSent();
    const LogComparison logs = compareLogs(rig.frameLogPath(), rig.logPath());
    const double seconds = double(wallNs) / nsPerSecond;
    const double framesPerSecond = seconds > 0 ? double(logs.logged) / seconds : 0.0;
    const double bytesPerFrame
        = logs.frames > 0 ? double(logs.frameBytes) / double(logs.frames) : 0;
    report("sent", sent);
    report("logged", logs.logged);
    report("lost", sent - logs.logged);
    report("log_matches",
        logs.firstMismatch < 0 && logs.frames == sent
            ? QStringLiteral("yes")
            : QStringLiteral("no (first difference at line %1)").arg(logs.firstMismatch));
    report("bytes_per_frame", bytesPerFrame, 2);
    report("wall_s", seconds, 3);
    report("frames_per_s", framesPerSecond, 0);
    report("line_rate_ratio", framesPerSecond / lineRateFrames(bytesPerFrame), 1);
    report("frames_waiting", qint64(rig.framesWaiting()));
    report("lines_unwritten", qint64(rig.window().dataLog().waitingCount()));
    report("peak_rss_kb", peakRss);
    return sent == logs.logged && logs.firstMismatch < 0 && rig.framesWaiting() == 0 ? 0 : 1;
}

int stream(const Options &o)
{
    BenchRig rig;
    start(rig, o,
        { QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--seed"),
            QString::number(o.seed), QStringLiteral("--count"), QString::number(o.frames) });
    openMonitor(rig, o);
    startControl(rig, o);

    const qint64 rssBefore = procStatusKb("VmRSS");
    const qint64 cpuBefore = processCpuNs();
    const qint64 begin = monotonicNs();
    rig.sim().command(QStringLiteral("rate %1").arg(unlimitedRate));
    qint64 end = 0;
    rig.waitForSamples(o.frames, stallMs, &end);
    const qint64 cpu = processCpuNs() - cpuBefore;
    const qint64 rssAfter = procStatusKb("VmRSS");
    report("mode", QStringLiteral("stream"));
    // What one frame costs the program, whatever else the machine was doing meanwhile.
    report("cpu_us_per_frame", double(cpu) / 1000.0 / double(qMax<qint64>(1, rig.samples())), 2);
    report("rss_before_kb", rssBefore);
    report("rss_after_kb", rssAfter);
    report("rss_growth_kb", rssAfter - rssBefore);
    reportMonitor(rig);
    reportControl(rig);
    const int logs = reportLogs(rig, end - begin);
    return std::max(logs, reportJournal(rig, o));
}

int burst(const Options &o)
{
    BenchRig rig;
    QString error;
    if (!rig.start({ QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--seed"),
                       QString::number(o.seed) },
            &error))
        fail(error);

    qint64 busyNs = 0;
    qsizetype mostWaiting = 0;
    for (int i = 1; i <= o.bursts; ++i) {
        const qint64 begin = monotonicNs();
        rig.sim().command(QStringLiteral("burst %1").arg(o.burstSize));
        qint64 end = 0;
        if (!rig.waitForSamples(qint64(i) * o.burstSize, stallMs, &end))
            break;
        busyNs += end - begin;
        // Whatever is still complete in rxbuffer once the burst is logged would wait for an
        // event that may never come.
        mostWaiting = std::max(mostWaiting, rig.framesWaiting());
    }
    report("mode", QStringLiteral("burst"));
    report("burst_size", qint64(o.burstSize));
    report("most_frames_waiting_after_a_burst", qint64(mostWaiting));
    return reportLogs(rig, busyNs);
}

int latency(const Options &o)
{
    // Frames of the default current (15 to 45 uA) are 18 bytes long.
    const double rate = o.rate > 0 ? o.rate : lineRateFrames(18.0);
    const qint64 frames = qint64(std::llround(rate * o.seconds));
    BenchRig rig;
    start(rig, o,
        { QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--seed"),
            QString::number(o.seed), QStringLiteral("--count"), QString::number(frames) });

    openMonitor(rig, o);
    QString error;
    LineWatcher watcher({ rig.frameLogPath(), rig.logPath() });
    if (!watcher.start(&error))
        fail(error);
    std::unique_ptr<JournalWatcher> journalWatcher;
    if (o.journal && o.lag) {
        // Once the journal's first run is written, its file has its tables.
        const auto started = [&] {
            uac::JournalReader reader;
            return reader.open(rig.journalPath())
                && !reader.runs().value_or(std::vector<uac::JournalRun>()).empty();
        };
        if (!QTest::qWaitFor(started))
            fail(QStringLiteral("no journal at %1").arg(rig.journalPath()));
        journalWatcher = std::make_unique<JournalWatcher>(rig.journalPath());
        if (!journalWatcher->start(&error))
            fail(error);
    }
    const qint64 journalCpuBefore = journalCpuNs();
    const qint64 cpuBefore = threadCpuNs();
    const qint64 begin = monotonicNs();
    rig.sim().command(QStringLiteral("rate %1").arg(rate, 0, 'f', 3));
    qint64 end = 0;
    // Looked at every 50 ms, not every millisecond: the thread's CPU time is the program's,
    // not the benchmark's polling. Each frame's latency is taken by the watcher thread.
    rig.waitForSamples(frames, stallMs, &end, latencyPollMs);
    const qint64 windowCpu = threadCpuNs() - cpuBefore;
    const qint64 journalCpu = journalCpuNs() - journalCpuBefore;
    watcher.stop();

    const std::vector<qint64> &written = watcher.stamps(0);
    const std::vector<qint64> &logged = watcher.stamps(1);
    std::vector<qint64> delays;
    for (size_t i = 0; i < std::min(written.size(), logged.size()); ++i)
        delays.push_back(logged[i] - written[i]);
    if (!o.delays.isEmpty()) {
        QFile file(o.delays);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            for (const qint64 delay : delays)
                file.write(QByteArray::number(delay / 1000) + '\n');
        }
    }
    report("mode", QStringLiteral("latency"));
    report("rate", rate, 1);
    report("timed_frames", qint64(delays.size()));
    report("latency_p50_ms", percentile(delays, 0.50) / nsPerMs, 3);
    report("latency_p99_ms", percentile(delays, 0.99) / nsPerMs, 3);
    report("latency_max_ms", percentile(delays, 1.0) / nsPerMs, 3);
    // The window's thread, and the journal's, against the wall clock: the share of one core
    // the program took.
    const double wall = double(std::max<qint64>(1, end - begin));
    report("program_cpu_percent", 100.0 * double(windowCpu + journalCpu) / wall, 2);
    report("window_cpu_percent", 100.0 * double(windowCpu) / wall, 2);
    report("journal_cpu_percent", 100.0 * double(journalCpu) / wall, 2);
    reportMonitor(rig);
    const int logs = reportLogs(rig, end - begin);
    // Written out first, so every row has its stamp.
    const int journal = reportJournal(rig, o);
    if (journalWatcher) {
        journalWatcher->stop();
        const std::vector<qint64> &committed = journalWatcher->stamps();
        std::vector<qint64> lags;
        for (size_t i = 0; i < std::min(committed.size(), logged.size()); ++i)
            lags.push_back(committed[i] - logged[i]);
        report("journal_lag_p50_ms", percentile(lags, 0.50) / nsPerMs, 1);
        report("journal_lag_p99_ms", percentile(lags, 0.99) / nsPerMs, 1);
        report("journal_lag_max_ms", percentile(lags, 1.0) / nsPerMs, 1);
    }
    return std::max(logs, journal);
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Frames from uacurrent-devsim into the window and the CSV log."));
    parser.addHelpOption();
    parser.addOptions({
        valuedOption("mode", "stream, burst or latency (default: stream)"),
        valuedOption("frames", "stream: frames in all (default: 1000000)"),
        valuedOption("bursts", "burst: number of bursts (default: 20)"),
        valuedOption("burst-size", "burst: frames per burst (default: 10000)"),
        valuedOption("rate", "latency: frames per second (default: the line rate)"),
        valuedOption("seconds", "latency: length of the run (default: 10)"),
        valuedOption("seed", "seed of the simulator's currents (default: 1)"),
        valuedOption("delays", "latency: write every frame's delay in microseconds to this file"),
        QCommandLineOption(QStringLiteral("monitor"), QStringLiteral("open the monitor window")),
        QCommandLineOption(QStringLiteral("journal"), QStringLiteral("keep the journal of runs")),
        QCommandLineOption(QStringLiteral("control"),
            QStringLiteral("stream: set a control chart baseline at the start and judge by it")),
        QCommandLineOption(QStringLiteral("lag"),
            QStringLiteral("latency with --journal: time the journal's rows behind the log")),
    });
    parser.process(app);

    Options o;
    const auto set = [&parser](const char *name, auto &target) {
        const QString name16 = QString::fromLatin1(name);
        if (!parser.isSet(name16))
            return;
        bool ok = false;
        const double value = parser.value(name16).toDouble(&ok);
        if (!ok || value < 0)
            fail(QStringLiteral("bad value for --%1").arg(name16));
        target = static_cast<std::remove_reference_t<decltype(target)>>(value);
    };
    if (parser.isSet(QStringLiteral("mode")))
        o.mode = parser.value(QStringLiteral("mode"));
    set("frames", o.frames);
    set("bursts", o.bursts);
    set("burst-size", o.burstSize);
    set("rate", o.rate);
    set("seconds", o.seconds);
    set("seed", o.seed);
    o.delays = parser.value(QStringLiteral("delays"));
    o.monitor = parser.isSet(QStringLiteral("monitor"));
    o.journal = parser.isSet(QStringLiteral("journal"));
    o.lag = parser.isSet(QStringLiteral("lag"));
    o.control = parser.isSet(QStringLiteral("control"));

    if (o.mode == QStringLiteral("stream"))
        return stream(o);
    if (o.mode == QStringLiteral("burst"))
        return burst(o);
    if (o.mode == QStringLiteral("latency"))
        return latency(o);
    fail(QStringLiteral("unknown mode %1").arg(o.mode));
    return 2;
}
