// Soak: the simulator streams at the line rate into the real window for --minutes; every
// --period seconds it hangs up in the middle of the stream and comes back, and the program is
// pointed at it again the way an operator does (rescan, choose COM1). The simulator streams
// only while the program has the port open.
//
// Counted: frames the simulator fully wrote ("sent"), frames whose carriage return reached the
// program through its port control, and lines in the CSV log. A hang-up closes the terminal,
// and the kernel discards what the program had not read yet; those frames are counted apart.
// Every frame that reached the program must be logged, in order, exactly as the simulator
// logged it. Exits 1 on any difference.
//
// --full-disk puts the log on a small file system of its own (a tmpfs; mounting it needs
// root) and, in every period, fills it to the last byte for a while and frees it again, so
// lines are cut short by a full disk, wait, and are written later.
//
// --full-for S keeps that disk full for S seconds in one stretch, without hang-ups, and
// reports the program's CPU time per frame in each ten seconds of it: the lines that wait
// must not make a frame dearer as they pile up. Then the disk is freed, and the backlog must
// drain.

#include "app/mainwindow.h"
#include "benchrig.h"
#include "devsim.h"
#include "link/serialportcontroller.h"
#include "responses/datalog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace uac::bench;

namespace {

constexpr int settleTimeoutMs = 10000;
constexpr int secondsPerMinute = 60;
constexpr int fullStretchSliceMs = 10000;
// CPU per frame counts as flat while the dearest slice of a full stretch costs at most this
// many times the cheapest: scheduling noise, not a cost that grows with the backlog.
constexpr double flatFactor = 2.0;

// The real port control, counting the frame ends it hands to the window.
class CountingPortController : public uac::SerialPortController
{
public:
    QString inputtext() override
    {
        const QString text = SerialPortController::inputtext();
        m_frameEnds += text.count(QLatin1Char('\r'));
        return text;
    }
    qint64 frameEnds() const { return m_frameEnds; }

private:
    qint64 m_frameEnds = 0;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Predicate> bool runUntil(Predicate predicate, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!predicate() && clock.elapsed() < timeoutMs)
        runFor(1);
    return predicate();
}

// The lines of a file, each without its line end.
QList<QByteArray> lines(const QString &path, const QByteArray &end)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    QList<QByteArray> result;
    for (qsizetype at = 0, next; (next = text.indexOf(end, at)) >= 0; at = next + end.size())
        result.append(text.sliced(at, next - at));
    return result;
}

struct Segment
{
    qint64 sent = 0; // frames the simulator wrote while this connection lasted
    qint64 reached = 0; // of them, frames whose end the program read
};

// A tmpfs mounted for the length of the run, which can be filled to the last byte and freed.
class SmallDisk
{
public:
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), m_path });
    }

    bool mount(const QString &path, const QString &size, QString *error)
    {
        m_path = path;
        QDir().mkpath(path);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
            { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path });
        if (!mount.waitForFinished() || mount.exitCode() != 0) {
            *error = QStringLiteral("cannot mount a tmpfs (root is needed): ")
                + QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            return false;
        }
        m_mounted = true;
        return true;
    }

    // Writes a filler file until the file system has no byte left.
    void fill()
    {
        const int fd = ::open(QFile::encodeName(filler()).constData(),
            O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray chunk(4096, 'x');
        for (qsizetype size = chunk.size(); size > 0;) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(size));
            if (n < 0 && errno != EINTR)
                size /= 2; // the last pages take smaller pieces, down to the last byte
        }
        ::close(fd);
        ++m_fills;
    }

    void free() { QFile::remove(filler()); }

    QString path() const { return m_path; }
    qint64 fills() const { return m_fills; }

private:
    QString filler() const { return QDir(m_path).filePath(QStringLiteral("filler")); }

    QString m_path;
    bool m_mounted = false;
    qint64 m_fills = 0;
};

void say(const char *format, qint64 a = 0, qint64 b = 0)
{
    std::printf(format, static_cast<long long>(a), static_cast<long long>(b));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hours at the line rate, shortened."));
    parser.addHelpOption();
    parser.addOptions({
        { QStringLiteral("minutes"), QStringLiteral("length of the run (default: 10)"),
            QStringLiteral("N") },
        { QStringLiteral("period"), QStringLiteral("seconds between hang-ups (default: 30)"),
            QStringLiteral("S") },
        { QStringLiteral("rate"), QStringLiteral("frames per second (default: the line rate, 640)"),
            QStringLiteral("HZ") },
        { QStringLiteral("full-disk"),
            QStringLiteral(
                "log to a small tmpfs that is filled and freed in every period (root)") },
        { QStringLiteral("full-for"),
            QStringLiteral("log to a small tmpfs that is full for S seconds in one stretch "
                           "(root); no hang-ups"),
            QStringLiteral("S") },
    });
    parser.process(app);
    const double minutes = parser.isSet(QStringLiteral("minutes"))
        ? parser.value(QStringLiteral("minutes")).toDouble()
        : 10.0;
    const double period = parser.isSet(QStringLiteral("period"))
        ? parser.value(QStringLiteral("period")).toDouble()
        : 30.0;
    const double rate = parser.isSet(QStringLiteral("rate"))
        ? parser.value(QStringLiteral("rate")).toDouble()
        : lineRateFrames(18.0);
    if (!(minutes > 0) || !(period > 0) || !(rate > 0)) {
        std::fprintf(stderr, "uacurrent-soak: --minutes, --period and --rate must be positive\n");
        return 2;
    }

    auto counting = std::make_unique<CountingPortController>();
    CountingPortController *port = counting.get();
    BenchRig rig;
    QString error;
    if (!rig.start({ QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--seed"),
                       QStringLiteral("1") },
            &error, std::move(counting))) {
        std::fprintf(stderr, "uacurrent-soak: %s\n", qPrintable(error));
        return 2;
    }

    const double fullFor = parser.isSet(QStringLiteral("full-for"))
        ? parser.value(QStringLiteral("full-for")).toDouble()
        : 0.0;
    const bool fullDisk = parser.isSet(QStringLiteral("full-disk")) || fullFor > 0;
    SmallDisk disk;
    if (fullDisk) {
        // Room for the whole run's log: the disk is full only while the filler is there.
        if (!disk.mount(rig.folder() + QStringLiteral("/disk"), QStringLiteral("32m"), &error)) {
            std::fprintf(stderr, "uacurrent-soak: %s\n", qPrintable(error));
            return 2;
        }
        rig.moveLog(disk.path());
    }
    qsizetype mostWaiting = 0;

    const qint64 totalMs = qint64(minutes * secondsPerMinute * 1000.0);
    const int periodMs = int(period * 1000.0);
    const qint64 rssBefore = procStatusKb("VmRSS");
    if (fullFor > 0)
        std::printf("soak: the disk full for %.0f s at %.1f frames/s\n", fullFor, rate);
    else
        std::printf("soak: %.1f min at %.1f frames/s, hang-up and reconnect every %.0f s\n",
            minutes, rate, period);
    std::fflush(stdout);

    std::vector<Segment> segments;
    QElapsedTimer clock;
    clock.start();
    qint64 sentBefore = 0;
    qint64 reachedBefore = 0;
    bool healthy = true;
    bool flat = true;
    if (fullFor > 0) {
        // One connection: the stream, the disk full for fullFor seconds, room again, the end.
        rig.sim().command(QStringLiteral("rate %1").arg(rate, 0, 'f', 3));
        runFor(fullStretchSliceMs / 2);
        disk.fill();
        std::vector<double> cpuPerFrame;
        for (qint64 fullMs = 0; fullMs < qint64(fullFor * 1000.0); fullMs += fullStretchSliceMs) {
            const qint64 cpuBefore = processCpuNs();
            const qint64 samplesBefore = rig.samples();
            runFor(fullStretchSliceMs);
            const qint64 frames = rig.samples() - samplesBefore;
            cpuPerFrame.push_back(
                frames > 0 ? double(processCpuNs() - cpuBefore) / 1000.0 / double(frames) : 0.0);
            std::printf("  disk full %3lld s: %lld lines waiting, %.1f us CPU per frame\n",
                static_cast<long long>((fullMs + fullStretchSliceMs) / 1000),
                static_cast<long long>(rig.window().dataLog().waitingCount()), cpuPerFrame.back());
            std::fflush(stdout);
        }
        mostWaiting = rig.window().dataLog().waitingCount();
        disk.free();
        // The next measurement writes the backlog.
        runUntil([&] { return rig.window().dataLog().waitingCount() == 0; }, settleTimeoutMs);
        runFor(fullStretchSliceMs / 2);
        rig.sim().command(QStringLiteral("rate 0"));
        rig.sim().command(QStringLiteral("wait-drained"));
        const qint64 sent = rig.simulatorSent();
        runUntil(
            [&] { return port->frameEnds() >= sent && rig.samples() >= sent; }, settleTimeoutMs);
        segments.push_back({ sent, port->frameEnds() });
        const auto [cheapest, dearest]
            = std::minmax_element(cpuPerFrame.begin(), cpuPerFrame.end());
        flat = !cpuPerFrame.empty() && *dearest <= flatFactor * *cheapest;
        std::printf("CPU per frame while the disk was full: %.1f to %.1f us (%s)\n", *cheapest,
            *dearest, flat ? "flat" : "GROWING");
    }
    while (fullFor <= 0) {
        rig.sim().command(QStringLiteral("rate %1").arg(rate, 0, 'f', 3));
        const qint64 left = totalMs - clock.elapsed();
        const int stretchMs = int(qMin<qint64>(left, periodMs));
        if (fullDisk) {
            // A third of the period with a full disk, in the middle of the stream.
            runFor(stretchMs / 3);
            disk.fill();
            runFor(stretchMs / 3);
            mostWaiting = qMax(mostWaiting, rig.window().dataLog().waitingCount());
            disk.free();
            runFor(stretchMs - 2 * (stretchMs / 3));
        } else {
            runFor(stretchMs);
        }
        const bool last = clock.elapsed() >= totalMs;
        if (last) {
            // The end: the stream stops and the program gets to read everything.
            rig.sim().command(QStringLiteral("rate 0"));
            rig.sim().command(QStringLiteral("wait-drained"));
            const qint64 sent = rig.simulatorSent();
            runUntil([&] { return port->frameEnds() >= sent && rig.samples() >= sent; },
                settleTimeoutMs);
        } else {
            // In the middle of the stream, as when a cable is pulled.
            if (!rig.sim().command(QStringLiteral("hangup")).startsWith(QStringLiteral("hangup"))
                || !runUntil([&] { return !rig.window().ports().portopen(); }, settleTimeoutMs)) {
                std::fprintf(stderr, "uacurrent-soak: the hang-up was not noticed\n");
                healthy = false;
            }
            rig.sim().command(QStringLiteral("rate 0"));
            // Events already queued for the last chunk still run.
            runFor(100);
        }
        const qint64 sent = rig.simulatorSent();
        segments.push_back({ sent - sentBefore, port->frameEnds() - reachedBefore });
        sentBefore = sent;
        reachedBefore = port->frameEnds();
        say("  %6lld s: %lld frames logged\n", clock.elapsed() / 1000, rig.samples());
        if (last || !healthy)
            break;
        if (!rig.sim().command(QStringLiteral("reconnect")).startsWith(QStringLiteral("ready"))
            || !rig.reopenPort()) {
            std::fprintf(stderr, "uacurrent-soak: could not reconnect\n");
            healthy = false;
            break;
        }
    }

    // Before the logs are read into memory here.
    const qint64 rssAfter = procStatusKb("VmRSS");

    // Frames that reached the program come first in their connection's share of the frame
    // log; the rest died on the line with the hang-up.
    const QList<QByteArray> frames = lines(rig.frameLogPath(), "\n");
    const QList<QByteArray> logged = lines(rig.logPath(), "\r\n");
    qint64 sent = 0;
    qint64 reached = 0;
    qint64 mismatches = 0;
    qsizetype frameAt = 0;
    qsizetype logAt = 0;
    for (const Segment &segment : segments) {
        for (qint64 i = 0; i < segment.reached; ++i) {
            if (frameAt + i >= frames.size() || logAt + i >= logged.size()
                || frames.at(frameAt + i) != logged.at(logAt + i))
                ++mismatches;
        }
        frameAt += segment.sent;
        logAt += segment.reached;
        sent += segment.sent;
        reached += segment.reached;
    }
    const qint64 lost = reached - logged.size();

    say("sent while the port was open: %lld\n", sent);
    say("reached the program: %lld\n", reached);
    say("still in the terminal when a hang-up closed it (dropped by the kernel): %lld\n",
        sent - reached);
    say("logged: %lld\n", logged.size());
    say("lost by the program: %lld\n", lost);
    say("log lines differing from the frames sent: %lld\n", mismatches);
    say("frame log lines: %lld, hang-ups: %lld\n", frames.size(), qint64(segments.size()) - 1);
    say("resident memory: %lld kB at the start, %lld kB at the end\n", rssBefore, rssAfter);
    if (fullDisk)
        say("disk filled %lld times; most lines waiting for room: %lld\n", disk.fills(),
            mostWaiting);
    const bool ok = healthy && lost == 0 && mismatches == 0 && frames.size() == sent
        && rig.framesWaiting() == 0 && rig.window().dataLog().waitingCount() == 0
        && (!fullDisk || mostWaiting > 0) && flat;
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
