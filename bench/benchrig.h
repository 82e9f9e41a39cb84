#pragma once

#include "link/portcontroller.h"
#include "plant/plantoptions.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace uac {
class MainWindow;
} // namespace uac

namespace uac::test {
class DevSim;
} // namespace uac::test

namespace uac::bench {

// CLOCK_MONOTONIC in nanoseconds: one clock for every process of the machine, so a time taken
// in one process can be compared with a time taken in another.
qint64 monotonicNs();

// CPU time (user and system) this process has used so far, in nanoseconds.
qint64 processCpuNs();

// CPU time (user and system) the calling thread has used so far, in nanoseconds: the window's
// thread is the program; the benchmark's watcher thread is not.
qint64 threadCpuNs();

// CPU time (user and system) the thread of this process named `name` has used so far, in
// nanoseconds; -1 when there is no such thread.
qint64 namedThreadCpuNs(const QString &name);

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 procStatusKb(const char *field);

// One result line, "key: value", for bench/run to collect.
void report(const char *key, const QString &value);
void report(const char *key, qint64 value);
void report(const char *key, double value, int decimals);
// "<name>_median_ms" and "<name>_max_ms" of durations in nanoseconds (sorts them).
void reportMedianAndMax(const char *name, std::vector<qint64> &nanoseconds, int decimals);

// The value below which the fraction `p` (0 to 1) of `values` lies, by the nearest rank; 0 for
// none. 1 gives the largest.
double percentile(std::vector<qint64> values, double p);

// The rate at which 115200 baud 8N1 carries frames of `bytesPerFrame` bytes.
double lineRateFrames(double bytesPerFrame);
constexpr double lineRateBytesPerSecond = 11520.0;

// An option of a benchmark's command line that takes a value.
QCommandLineOption valuedOption(const char *name, const char *help);

// Runs the offscreen platform unless the caller chose another: benchmarks never open a window
// on a desktop. Call before the application object exists.
void useOffscreenPlatform();

// The simulator's frame log against the program's CSV log.
struct LogComparison
{
    qint64 frames = 0; // lines in the frame log
    qint64 logged = 0; // lines in the CSV log
    qint64 frameBytes = 0; // bytes those frames took on the line
    qint64 firstMismatch = -1; // first line (from 0) where the two differ, -1 when none does
};

// Compares the CSV log (CR LF) with the frame log (LF) line for line; a frame of the frame log
// "0x<reading>,<current>" went over the line as "!" + 2 address characters + "10," + reading
// + "," + current + CR.
LogComparison compareLogs(const QString &frameLogPath, const QString &csvPath);

// The journal's measurements against the CSV log: `frames` counts the journal's rows, `logged`
// the log's lines; a row matches its line when "0x" + reading + "," + current with three
// decimals is that line.
LogComparison compareJournal(const QString &journalPath, const QString &csvPath);

// The program as an operator runs it: the real main window (offscreen) with the real serial
// port control, its log in a temporary folder, COM1 chosen, and uacurrent-devsim on COM1
// behind a pseudo-terminal with its control channel.
class BenchRig
{
public:
    BenchRig();
    ~BenchRig();
    BenchRig(const BenchRig &) = delete;
    BenchRig &operator=(const BenchRig &) = delete;

    // Keeps the journal of runs in the temporary folder; before start().
    void useJournal() { m_journal = true; }
    // Publishes to the plant's broker from the journal, as main() does with a broker; before
    // start().
    void usePlant(const PlantOptions &options)
    {
        m_journal = true;
        m_plant = options;
    }
    QString journalPath() const;

    // Starts the simulator with extraArgs (after --frame-log), then builds, loads and shows
    // the window and chooses COM1. `rs232` replaces the plain SerialPortController when given.
    bool start(const QStringList &extraArgs, QString *error,
        std::unique_ptr<PortController> rs232 = nullptr);

    MainWindow &window() { return *m_window; }
    test::DevSim &sim() { return *m_sim; }
    QString folder() const { return m_dir.path(); }
    QString logPath() const;
    QString frameLogPath() const;
    // Points the log at `folder` (before streaming), as the operator does in the path box.
    void moveLog(const QString &folder);

    // countbox(0), the samples counted so far.
    qint64 samples() const;
    // Runs the event loop until samples() reaches target. False when no sample has come for
    // stallMs; endNs is the time the target was seen (looked at every pollMs).
    // pollMs: how often the count is looked at; every look costs the window's thread a wake-up.
    bool waitForSamples(qint64 target, int stallMs, qint64 *endNs = nullptr, int pollMs = 1);
    // Frames the simulator has fully written ("stats"); -1 when it does not answer.
    qint64 simulatorSent();
    // Rescans the ports and chooses COM1 again, as an operator does after a device came back.
    bool reopenPort();
    // Complete frames left in rxbuffer.
    qsizetype framesWaiting() const;

private:
    QTemporaryDir m_dir;
    bool m_journal = false;
    std::optional<PlantOptions> m_plant;
    std::unique_ptr<test::DevSim> m_sim;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace uac::bench
