// The real program, ended by the system while the simulated device streams: every frame that
// reached it is handled and logged, nothing waiting is lost, and it exits 0.
#include "devsim.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using uac::test::DevSim;
using uac::test::readFile;

class TestSignals : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DevSim> m_sim;
    QProcess m_program;

    QString frameLog() const { return m_dir->filePath(QStringLiteral("frames.txt")); }
    QString home() const { return m_dir->filePath(QStringLiteral("home")); }

    // The program runs from a folder of its own, so its settings file names `logPath`.
    bool startProgram(const QString &logPath)
    {
        const QString folder = m_dir->filePath(QStringLiteral("bin"));
        QDir().mkpath(folder);
        QDir().mkpath(home());
        const QString program = folder + QStringLiteral("/uacurrent");
        if (!QFile::copy(QString::fromUtf8(UACURRENT_PATH), program))
            return false;
        QFile settings(folder + QStringLiteral("/5290.ini"));
        if (!settings.open(QIODevice::WriteOnly))
            return false;
        settings.write(logPath.toUtf8() + "\r\n");
        settings.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("UACURRENT_PORTS"), m_sim->portFolder());
        environment.insert(QStringLiteral("HOME"), home());
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        m_program.setProcessEnvironment(environment);
        m_program.start(program, QStringList { QStringLiteral("--port"), QStringLiteral("COM1") });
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
        const bool caughtUp = QTest::qWaitFor(
            [&] { return readFile(logFile) == framesSince(first); }, 10000);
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
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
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
        const QStringList rescued = QDir(rescueFolder).entryList(QDir::Files);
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
