#include "devsim.h"
#include "link/portopenerror.h"
#include "link/serialportcontroller.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using uac::SerialPortController;
using uac::test::DevSim;

namespace {

// The simulator on COM1 and the port control open on it, collecting what arrives.
struct OpenPort
{
    DevSim sim;
    SerialPortController rs232;
    QString text;

    bool open(const QString &rate = QStringLiteral("0"))
    {
        if (!sim.start({ QStringLiteral("--rate"), rate }))
            return false;
        uac::test::usePortFolder(sim.portFolder());
        rs232.openport(QStringLiteral("COM1"), QStringLiteral("115200,n,8,1"));
        QObject::connect(&rs232, &uac::PortController::dataarrived, &rs232,
            [this] { text += rs232.inputtext(); });
        return rs232.portstatus() == 1;
    }
};

} // namespace

// The real port control against the simulated device on a pseudo-terminal.
class TestSerialPortController : public QObject
{
    Q_OBJECT

private slots:
    // The line as the device sees it. A pseudo-terminal keeps 8 data bits and no parity
    // whatever a program asks, so the rows differ in what it does keep: the speed, the stop
    // bits and the flow control.
    void opensAtTheChosenSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("line");
        // clang-format off
        QTest::newRow("operator's choice")
            << "115200,n,8,1"
            << "line baud 115200 data 8 parity none stop 1 flow none";
        QTest::newRow("scan") << "9600,n,8,1"
                              << "line baud 9600 data 8 parity none stop 1 flow none";
        QTest::newRow("two stop bits") << "19200,n,8,2"
                                       << "line baud 19200 data 8 parity none stop 2 flow none";
        // clang-format on
    }
    void opensAtTheChosenSettings()
    {
        QFETCH(QString, settings);
        DevSim sim;
        QVERIFY2(
            sim.start({ QStringLiteral("--rate"), QStringLiteral("0") }, QStringLiteral("COM4")),
            qPrintable(sim.errorString()));
        uac::test::usePortFolder(sim.portFolder());
        SerialPortController rs232;
        rs232.openport(QStringLiteral("COM4"), settings);
        QCOMPARE(rs232.portstatus(), 1);
        QTEST(sim.command(QStringLiteral("line")), "line");
        QVERIFY(rs232.portDescription(QStringLiteral("COM4")).endsWith(sim.devicePath()));
        rs232.closeport();
        QCOMPARE(rs232.portstatus(), 0);
        rs232.closeport(); // closing twice is harmless
        rs232.openport(QStringLiteral("COM4"), settings); // and it opens again
        QCOMPARE(rs232.portstatus(), 1);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("absent port") << "COM9" << "115200,n,8,1" << "COM9: no such port";
        QTest::newRow("not a COM name") << "ttyS0" << "115200,n,8,1" << "ttyS0: no such port";
        QTest::newRow("malformed settings") << "COM4" << "115200" << "Invalid port settings";
        // clang-format on
    }
    void openFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, settings);
        QFETCH(QString, reason);
        DevSim sim;
        QVERIFY(
            sim.start({ QStringLiteral("--rate"), QStringLiteral("0") }, QStringLiteral("COM4")));
        uac::test::usePortFolder(sim.portFolder());
        SerialPortController rs232;
        try {
            rs232.openport(name, settings);
            QFAIL("opened");
        } catch (const std::exception &error) {
            QVERIFY2(QString::fromLocal8Bit(error.what()).startsWith(reason), error.what());
        }
        QCOMPARE(rs232.portstatus(), 0);
    }

    // A second program on the same port: said as such, so the scan can name it.
    void portHeldElsewhereIsInUse()
    {
        OpenPort port;
        QVERIFY(port.open());
        SerialPortController second;
        try {
            second.openport(QStringLiteral("COM1"), QStringLiteral("9600,n,8,1"));
            QFAIL("opened twice");
        } catch (const uac::PortOpenError &error) {
            QCOMPARE(error.cause(), uac::PortOpenError::Cause::InUse);
            QCOMPARE(error.device(), port.sim.linkPath());
        }
        QCOMPARE(port.rs232.portstatus(), 1);
    }

    // A device the user may not open: said as such, with who owns it and how. Root may
    // open anything, so this runs only for an ordinary user on a machine with /dev/ttyS0.
    void deviceWithoutPermission()
    {
        const QByteArray device("/dev/ttyS0");
        if (::geteuid() == 0)
            QSKIP("root may open every device");
        if (::access(device.constData(), F_OK) != 0
            || ::access(device.constData(), R_OK | W_OK) == 0)
            QSKIP("needs a /dev/ttyS0 this user may not open");
        QTemporaryDir ports;
        QVERIFY(QFile::link(QString::fromLatin1(device), ports.filePath(QStringLiteral("COM2"))));
        uac::test::usePortFolder(ports.path());
        SerialPortController rs232;
        try {
            rs232.openport(QStringLiteral("COM2"), QStringLiteral("9600,n,8,1"));
            QFAIL("opened");
        } catch (const uac::PortOpenError &error) {
            QCOMPARE(error.cause(), uac::PortOpenError::Cause::NoPermission);
            struct stat info
            {
            };
            QCOMPARE(::stat(device.constData(), &info), 0);
            QCOMPARE(error.owner().group, QString::fromLocal8Bit(::getgrgid(info.st_gid)->gr_name));
            QCOMPARE(error.owner().mode, uint(info.st_mode & 07777));
        }
    }

    void bytesBothWaysUnchanged()
    {
        OpenPort port;
        QVERIFY(port.open());
        QSignalSpy arrived(&port.rs232, &uac::PortController::dataarrived);

        port.rs232.writetext(QString::fromLatin1("$0050\r\n\xff\x01"));
        QTRY_COMPARE(
            port.sim.command(QStringLiteral("rx")), QStringLiteral("rx $0050\\r\\n\\xFF\\x01"));
        QTRY_COMPARE(port.text, QStringLiteral("!015000009C40\r"));

        port.text.clear();
        port.sim.command(QStringLiteral("send \\x00\\x80\\xfe!xx\\n"));
        QTRY_COMPARE(port.text, QString::fromLatin1("\x00\x80\xfe!xx\n", 7));
        QVERIFY(arrived.size() >= 2);
    }

    void burstRaisesAnEventPerFrame()
    {
        OpenPort port;
        QVERIFY(port.open());
        QSignalSpy arrived(&port.rs232, &uac::PortController::dataarrived);
        port.sim.command(QStringLiteral("burst 100"));
        QTRY_COMPARE(port.text.count(u'\r'), 100);
        QVERIFY2(arrived.size() >= 100, qPrintable(QString::number(arrived.size())));
    }

    void hangUpClosesOnce()
    {
        OpenPort port;
        QVERIFY(port.open(QStringLiteral("50")));
        QSignalSpy lost(&port.rs232, &uac::PortController::portlost);
        QTRY_VERIFY(!port.text.isEmpty());
        port.sim.command(QStringLiteral("hangup"));
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(
            lost.at(0).at(0).toString(), QStringLiteral("COM1: the device is gone (read error)"));
        QCOMPARE(port.rs232.portstatus(), 0);
        // Nothing keeps firing once the port is closed.
        QTest::qWait(200);
        QCOMPARE(lost.size(), 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, port.rs232.writetext(QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestSerialPortController)
#include "tst_serialportcontroller.moc"
