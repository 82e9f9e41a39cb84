// The real program, ended by the system while the simulated device streams: every frame that
// reached it is handled and logged, nothing waiting is lost, and it exits 0.
#include "devsim.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>

using uac::test::DevSim;
using uac::test::readFile;

namespace {

// A device that never pauses: numbered frames written as fast as the terminal takes them, from
// a thread of its own, until stop() or a minute has passed.
class Flood
{
public:
    ~Flood() { stop(); }

    // A pseudo-terminal in raw mode, its device linked as `link`.
    bool open(const QString &link)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return false;
        const QByteArray device = ::ptsname(m_master);
        const int slave = ::open(device.constData(), O_RDWR | O_NOCTTY);
        termios raw {};
        const bool made = slave >= 0 && ::tcgetattr(slave, &raw) == 0;
        if (made) {
            ::cfmakeraw(&raw);
            ::tcsetattr(slave, TCSANOW, &raw);
        }
        if (slave >= 0)
            ::close(slave);
        return made && QFile::link(QString::fromLocal8Bit(device), link);
    }
    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    // The log line of the frame that follows `n` frames.
    static QByteArray logLine(uint n)
    {
        return "0x" + QByteArray::number(n % framesInACycle, 16).rightJustified(8, '0')
            + ",1.000\r";
    }
    static constexpr uint framesInACycle = 100000;

private:
    void run()
    {
        // Made before the first write: the flood never pauses to make more.
        QByteArray frames;
        for (uint n = 0; n < framesInACycle; ++n)
            frames += "!0110," + QByteArray::number(n, 16).rightJustified(8, '0') + ",1.000\r";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        qsizetype at = 0;
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd out { m_master, POLLOUT, 0 };
            if (::poll(&out, 1, 100) <= 0)
                continue;
            const ssize_t n
                = ::write(m_master, frames.constData() + at, size_t(frames.size() - at));
            if (n > 0)
                at = (at + n) % frames.size();
        }
    }

    int m_master = -1;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

class TestSignals : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DevSim> m_sim;
    QProcess m_program;

    QString frameLog() const { return m_dir->filePath(QStringLiteral("frames.txt")); }
    QString home() const { return m_dir->filePath(QStringLiteral("home")); }

    // The program runs from a folder of its own, so its settings file names `logPath`.
    bool startProgram(const QString &logPath, const QString &port = QStringLiteral("COM1"))
    {
        QDir().mkpath(home());
        const QString program = uac::test::portableProgram(
            QString::fromUtf8(UACURRENT_PATH), m_dir->filePath(QStringLiteral("bin")), logPath);
        if (program.isEmpty())
            return false;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("UACURRENT_PORTS"), m_sim->portFolder());
        environment.insert(QStringLiteral("HOME"), home());
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        m_program.setProcessEnvironment(environment);
        m_program.start(program, QStringList { QStringLiteral("--port"), port });
        return m_program.waitForStarted();
    }

    // Frames one at a time until the program logs one: then its port is open. Returns that
    // first logged line once every frame sent after it is logged too, or an empty text.
    QByteArray waitUntilStreaming(const QString &logFile)
    {
        for (int tries = 0; tries < 200 && readFile(logFile, {}).isEmpty(); ++tries) {
            m_sim->command(QStringLiteral("frames 1"));
            QTest::qWait(50);
        }
        const QByteArray logged = readFile(logFile);
        const QByteArray first = logged.left(logged.indexOf('\n') + 1);
        if (first.isEmpty() || m_sim->command(QStringLiteral("wait-drained")) != u"drained")
            return {};
        // A frame sent just before the first line showed may still be on its way.
        const bool caughtUp
            = QTest::qWaitFor([&] { return readFile(logFile) == framesSince(first); }, 10000);
        return caughtUp ? first : QByteArray();
    }

    // The simulator's record, in the log's format, from `firstLine` on.
    QByteArray framesSince(const QByteArray &firstLine) const
    {
        const QByteArray frames = readFile(frameLog()).replace("\n", "\r\n");
        return frames.mid(frames.indexOf(firstLine));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_sim = std::make_unique<DevSim>();
        QVERIFY2(m_sim->start(QStringList { QStringLiteral("--rate"), QStringLiteral("0"),
                     QStringLiteral("--seed"), QStringLiteral("11"), QStringLiteral("--frame-log"),
                     frameLog() }),
            qPrintable(m_sim->errorString()));
    }

    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
        m_sim.reset();
        m_dir.reset();
    }

    void endedDuringABurst_data()
    {
        QTest::addColumn<int>("signalNumber");
        // clang-format off
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        // clang-format on
    }
    void endedDuringABurst()
    {
        QFETCH(int, signalNumber);
        const QString logPath = m_dir->filePath(QStringLiteral("log"));
        QVERIFY(startProgram(logPath));
        const QByteArray firstSeen = waitUntilStreaming(logPath + QStringLiteral(".csv"));
        QVERIFY(!firstSeen.isEmpty());
        QCOMPARE(m_sim->command(QStringLiteral("burst 3000")), QStringLiteral("ok"));
        QCOMPARE(m_sim->command(QStringLiteral("wait-drained")), QStringLiteral("drained"));
        ::kill(pid_t(m_program.processId()), signalNumber);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
        const QByteArray logged = readFile(logPath + QStringLiteral(".csv"));
        QVERIFY(logged.count("\r\n") > 3000);
        QCOMPARE(logged, framesSince(firstSeen));
        QCOMPARE(
            readFile(m_dir->filePath(QStringLiteral("bin/5290.ini"))), logPath.toUtf8() + "\r\n");
    }

    // A device that sends faster than the program reads: the signal still ends it, after
    // what had reached it is handled, and every line in the log is a whole frame, in order.
    void endedDuringAFlood()
    {
        Flood flood;
        QVERIFY(flood.open(m_sim->portFolder() + QStringLiteral("/COM2")));
        const QString logPath = m_dir->filePath(QStringLiteral("log"));
        QVERIFY(startProgram(logPath, QStringLiteral("COM2")));
        flood.start();
        const QString logFile = logPath + QStringLiteral(".csv");
        QVERIFY(QTest::qWaitFor([&] { return readFile(logFile, {}).count('\n') > 1000; }, 20000));
        ::kill(pid_t(m_program.processId()), SIGTERM);
        const bool ended = m_program.waitForFinished(20000);
        flood.stop();
        QVERIFY(ended);
        QCOMPARE(m_program.exitCode(), 0);

        const QList<QByteArray> lines = readFile(logFile).split('\n');
        QVERIFY(lines.last().isEmpty());
        bool ok = false;
        const uint first = lines.first().mid(2, 8).toUInt(&ok, 16);
        QVERIFY(ok);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines.at(i), Flood::logLine(first + uint(i)));
    }

    // Lines that waited for an unwritable log are saved to the rescue file, and said on
    // standard error; no dialog holds up the end.
    void waitingLinesSurviveTheEnd()
    {
        const QString logs = m_dir->filePath(QStringLiteral("logs"));
        QVERIFY(QDir().mkpath(logs));
        QVERIFY(startProgram(logs + QStringLiteral("/log")));
        QVERIFY(!waitUntilStreaming(logs + QStringLiteral("/log.csv")).isEmpty());
        // The log's folder goes away (a drive unplugged): the next lines wait.
        QVERIFY(QDir(logs).removeRecursively());
        const qsizetype before = readFile(frameLog()).count('\n');
        QCOMPARE(m_sim->command(QStringLiteral("frames 5")), QStringLiteral("ok"));
        QCOMPARE(m_sim->command(QStringLiteral("wait-drained")), QStringLiteral("drained"));
        ::kill(pid_t(m_program.processId()), SIGTERM);
        QVERIFY(m_program.waitForFinished(20000));
        QCOMPARE(m_program.exitCode(), 0);
        const QString rescueFolder = home() + QStringLiteral("/.local/share/uacurrent");
        const QStringList rescued
            = QDir(rescueFolder).entryList({ QStringLiteral("unwritten-*.csv") }, QDir::Files);
        QCOMPARE(rescued.size(), 1);
        const QList<QByteArray> frames = readFile(frameLog()).split('\n');
        QByteArray lastFive;
        for (qsizetype i = before; i < before + 5; ++i)
            lastFive += frames.at(i) + "\r\n";
        QCOMPARE(readFile(rescueFolder + u'/' + rescued.first()), lastFive);
        QVERIFY(
            m_program.readAllStandardError().contains("5 measurement lines could not be written"));
    }
};

QTEST_GUILESS_MAIN(TestSignals)
#include "tst_signals.moc"
