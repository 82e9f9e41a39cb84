#include "app/mainwindow.h"
#include "devsim.h"
#include "link/serialportcontroller.h"
#include "testfiles.h"
#include "util/messages.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using uac::MainWindow;
using uac::test::DevSim;
using uac::test::readFile;

// The program's receive and command paths against the simulated device on a real
// pseudo-terminal.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DevSim> m_sim;
    std::unique_ptr<MainWindow> m_window;
    int m_beeps = 0;
    QStringList m_messages;

    QString logPath() const { return m_dir->filePath(QStringLiteral("log.csv")); }
    QString frameLog() const { return m_dir->filePath(QStringLiteral("frames.txt")); }

    QLineEdit *box(const char *name)
    {
        return m_window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // What the program must have logged: the simulator's record with CR LF line ends.
    QByteArray expectedLog() const
    {
        QByteArray frames = readFile(frameLog());
        return frames.replace("\n", "\r\n");
    }

    // The simulator on COM1 with nothing streaming, the window started and COM1 chosen.
    void startWithPortOpen(const QStringList &simArgs = {})
    {
        m_sim = std::make_unique<DevSim>();
        QVERIFY2(m_sim->start(QStringList { QStringLiteral("--rate"), QStringLiteral("0"),
                                  QStringLiteral("--seed"), QStringLiteral("7"),
                                  QStringLiteral("--frame-log"), frameLog() }
                     + simArgs),
            qPrintable(m_sim->errorString()));
        uac::test::usePortFolder(m_sim->portFolder());
        m_window = std::make_unique<MainWindow>(std::make_unique<uac::SerialPortController>());
        m_window->setSettingsFolder(m_dir->path());
        m_window->load();
        box("destfile")->setText(m_dir->filePath(QStringLiteral("log")));
        m_window->confirmPath();
        auto *ports = m_window->findChild<QComboBox *>(QStringLiteral("portselect"));
        QCOMPARE(ports->count(), 2);
        QCOMPARE(ports->itemText(1), QStringLiteral("COM1"));
        ports->setCurrentIndex(1);
        QVERIFY(m_window->ports().portopen());
        QCOMPARE(m_window->rs232().portstatus(), 1);
    }

    QString received() { return m_sim->command(QStringLiteral("rx")); }

private slots:
    void initTestCase()
    {
        uac::setBeepHandler([this] { ++m_beeps; });
        uac::setMessageHandler([this](const QString &title, const QString &text, int) {
            m_messages << title + QStringLiteral(": ") + text;
            return true;
        });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("HOME", QFile::encodeName(m_dir->path()));
        m_beeps = 0;
        m_messages.clear();
    }

    void cleanup()
    {
        m_window.reset();
        m_sim.reset();
        m_dir.reset();
    }

    void messyStreamLogsEveryFrameExactly()
    {
        startWithPortOpen();
        QCOMPARE(m_sim->command(QStringLiteral("send zz\\r\\r\\x00\\xff")), QStringLiteral("ok"));
        QCOMPARE(m_sim->command(QStringLiteral("garbage on")), QStringLiteral("ok"));
        m_sim->command(QStringLiteral("frames 20"));
        QCOMPARE(m_sim->command(QStringLiteral("split on")), QStringLiteral("ok"));
        m_sim->command(QStringLiteral("frames 5"));
        QCOMPARE(m_sim->command(QStringLiteral("wait-drained"), 30000), QStringLiteral("drained"));

        QTRY_COMPARE_WITH_TIMEOUT(box("countbox(0)")->text(), QStringLiteral("25"), 20000);
        QCOMPARE(readFile(logPath()), expectedLog());
        QCOMPARE(readFile(logPath()).count("\r\n"), 25);
        const int passes = box("countbox(1)")->text().toInt();
        const int fails = box("countbox(2)")->text().toInt();
        QCOMPARE(passes + fails, 25);
    }

    void burstOfAThousandFrames()
    {
        startWithPortOpen();
        m_sim->command(QStringLiteral("burst 1000"));
        QTRY_COMPARE_WITH_TIMEOUT(box("countbox(0)")->text(), QStringLiteral("1000"), 30000);
        QCOMPARE(readFile(logPath()), expectedLog());
        QVERIFY(!m_window->receive().rxbuffer().contains(u'\r'));
    }

    void limitRoundTrip()
    {
        startWithPortOpen();
        box("tlimit")->setText(QStringLiteral("12.000"));
        m_window->commandClicked(0);
        QTRY_COMPARE(box("statusbox")->text(), QStringLiteral("Test limit read from device"));
        QCOMPARE(box("tlimit")->text(), QStringLiteral("40.000"));
        QCOMPARE(received(), QStringLiteral("rx $0050\\r\\n"));

        box("tlimit")->setText(QStringLiteral("1.001"));
        box("oktowrite")->setText(QStringLiteral("WRITE"));
        m_window->commandClicked(1);
        QCOMPARE(box("oktowrite")->text(), QString());
        QTRY_COMPARE(box("statusbox")->text(), QStringLiteral("Limit sent ok"));
        QCOMPARE(received(), QStringLiteral("rx $0050\\r\\n$0051000003E9\\r\\n"));
        QCOMPARE(m_beeps, 0);

        m_window->commandClicked(0);
        QTRY_COMPARE(box("statusbox")->text(), QStringLiteral("Test limit read from device"));
        QCOMPARE(box("tlimit")->text(), QStringLiteral("1.001"));
    }

    void wrongEchoReportsAReset()
    {
        startWithPortOpen({ QStringLiteral("--wrong-echo") });
        box("oktowrite")->setText(QStringLiteral("WRITE"));
        m_window->commandClicked(1);
        QTRY_COMPARE(box("statusbox")->text(), QStringLiteral("Controller reset"));
        QCOMPARE(m_beeps, 1);
        QVERIFY(!m_window->receive().limitack());
    }

    void echoInsideTheResetYieldDecidesItsText()
    {
        startWithPortOpen();
        // The reset report arrives first; the echo behind it is handled inside its yield.
        m_sim->command(QStringLiteral("send !0100\\r!015100009C40ok\\r"));
        QTRY_COMPARE(box("statusbox")->text(), QStringLiteral("Limit sent ok"));
        QCOMPARE(m_beeps, 0);
        QVERIFY(m_window->receive().limitack());
    }

    void hangUpLeavesTheProgramIdle()
    {
        startWithPortOpen();
        QSignalSpy lost(&m_window->rs232(), &uac::PortController::portlost);
        m_sim->command(QStringLiteral("hangup"));
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(box("statusbox")->text(),
            QStringLiteral("Port closed: COM1: the device is gone (read error)"));
        QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("portselect"))->currentIndex(), 0);
        QVERIFY(!m_window->ports().portopen());
        QCOMPARE(m_window->rs232().portstatus(), 0);
        // Nothing keeps firing once the port is closed.
        QTest::qWait(200);
        QCOMPARE(lost.size(), 1);
        m_window->commandClicked(0);
        QCOMPARE(m_messages.size(), 1);

        // Back again: a rescan lists it and it opens.
        QVERIFY(m_sim->command(QStringLiteral("reconnect")).startsWith(QStringLiteral("ready")));
        m_window->getportlist();
        auto *ports = m_window->findChild<QComboBox *>(QStringLiteral("portselect"));
        QCOMPARE(ports->count(), 2);
        ports->setCurrentIndex(1);
        QVERIFY(m_window->ports().portopen());
        m_sim->command(QStringLiteral("frames 3"));
        QTRY_COMPARE(box("countbox(0)")->text(), QStringLiteral("3"));
    }

    // A half frame from before the hang-up never joins the bytes of the next connection.
    void hangUpMidFrameInventsNothing()
    {
        startWithPortOpen();
        QSignalSpy lost(&m_window->rs232(), &uac::PortController::portlost);
        m_sim->command(QStringLiteral("send !0110,1A2B,3"));
        QTRY_COMPARE(m_window->receive().rxbuffer(), QStringLiteral("!0110,1A2B,3"));
        m_sim->command(QStringLiteral("hangup"));
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(m_sim->command(QStringLiteral("reconnect")).startsWith(QStringLiteral("ready")));
        m_window->getportlist();
        QVERIFY(m_window->choosePort(QStringLiteral("COM1")));
        m_sim->command(QStringLiteral("send 5.123\\r!0110,0001,1.0\\r"));
        QTRY_COMPARE(box("countbox(0)")->text(), QStringLiteral("1"));
        QCOMPARE(readFile(logPath()), QByteArray("0x0001,1.0\r\n"));
    }

    // What the device sent while the port was closed is not counted when it opens again.
    void reopeningCountsNothingOld()
    {
        startWithPortOpen();
        auto *ports = m_window->findChild<QComboBox *>(QStringLiteral("portselect"));
        ports->setCurrentIndex(0); // "Select": the port closes
        QVERIFY(!m_window->ports().portopen());
        m_sim->command(QStringLiteral("frames 100"));
        QCOMPARE(m_sim->command(QStringLiteral("wait-drained")), QStringLiteral("drained"));
        ports->setCurrentIndex(1);
        m_sim->command(QStringLiteral("send !0110,0002,2.0\\r"));
        QTRY_COMPARE(box("countbox(0)")->text(), QStringLiteral("1"));
        QCOMPARE(readFile(logPath()), QByteArray("0x0002,2.0\r\n"));
    }

    // A device streaming while nobody holds its port sends into nothing, as on a closed line:
    // opening the port counts the frames from then on, never a backlog from before.
    void openingCountsOnlyFramesSentSinceOpen()
    {
        constexpr int rate = 400;
        startWithPortOpen();
        auto *ports = m_window->findChild<QComboBox *>(QStringLiteral("portselect"));
        ports->setCurrentIndex(0);
        QCOMPARE(m_sim->command(QStringLiteral("rate %1").arg(rate)), QStringLiteral("ok"));
        // Far more than the terminal and the device's queue could keep for a later reader.
        QCOMPARE(m_sim->command(QStringLiteral("frames 6000")), QStringLiteral("ok"));

        QElapsedTimer sinceOpen;
        sinceOpen.start();
        ports->setCurrentIndex(1);
        QTRY_VERIFY(box("countbox(0)")->text().toInt() >= 100);
        QCOMPARE(m_sim->command(QStringLiteral("rate 0")), QStringLiteral("ok"));
        const qint64 openMs = sinceOpen.elapsed();
        QCOMPARE(m_sim->command(QStringLiteral("wait-drained"), 30000), QStringLiteral("drained"));

        const QByteArray sent = expectedLog();
        QTRY_COMPARE(box("countbox(0)")->text(), QString::number(sent.count("\r\n")));
        QCOMPARE(readFile(logPath()), sent);
        const int counted = box("countbox(0)")->text().toInt();
        QVERIFY2(counted <= rate * openMs / 1000 + rate / 10,
            qPrintable(QStringLiteral("%1 frames in %2 ms").arg(counted).arg(openMs)));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
