/*
 * Checks how a COM name becomes a device path, how a settings string is parsed and how limit
 * commands are spelled. The path tests work through the environment: UACURRENT_PORTS, when set,
 * names the one folder looked in; when unset, the user's folder under XDG_CONFIG_HOME comes first
 * and the built-in table second. The environment outlives a test, so each path test sets what it
 * depends on before it calls portDevice.
 */
#include "link/commands.h"
#include "link/portnames.h"
#include "link/portsettings.h"
#include "util/controlchars.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

class TestPortNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { uac::initchars(); }

    void comPortNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        // clang-format off
        QTest::newRow("first") << "COM1" << 1;
        QTest::newRow("last") << "COM99" << 99;
        // 0 is also the answer for a name that is no port, so COM0 cannot be told from a malformed
        // name.
        QTest::newRow("zero") << "COM0" << 0;
        QTest::newRow("hundred") << "COM100" << 0;
        QTest::newRow("leading zero") << "COM01" << 0;
        QTest::newRow("lower case") << "com1" << 0;
        QTest::newRow("no number") << "COM" << 0;
        QTest::newRow("path") << "/dev/ttyS0" << 0;
        // clang-format on
    }
    void comPortNumber()
    {
        QFETCH(QString, name);
        QTEST(uac::comPortNumber(name), "number");
    }

    void portFolderDecides()
    {
        QTemporaryDir dir;
        QFile device(dir.filePath(QStringLiteral("device")));
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        // The expected answer is the link's own path, not its target; the target only has to
        // exist.
        QVERIFY(QFile::link(device.fileName(), dir.filePath(QStringLiteral("COM5"))));
        QVERIFY(QFile::link(
            dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("COM6"))));

        qputenv("UACURRENT_PORTS", QFile::encodeName(dir.path()));
        QCOMPARE(uac::portDevice(QStringLiteral("COM5")), dir.filePath(QStringLiteral("COM5")));
        QCOMPARE(uac::portDevice(QStringLiteral("COM6")), QString()); // dangling link
        QCOMPARE(uac::portDevice(QStringLiteral("COM1")), QString()); // never the built-in table
        QCOMPARE(uac::portDevice(QStringLiteral("COM100")), QString());

        // Set but empty still counts as set: COM1 finds nothing, whereas qunsetenv would bring the
        // table back.
        qputenv("UACURRENT_PORTS", QByteArray());
        QCOMPARE(uac::portDevice(QStringLiteral("COM1")), QString());
    }

    void builtInTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        // clang-format off
        QTest::newRow("COM1") << "COM1" << "/dev/ttyS0";
        // The numbers restart at 0 in each block: COM32 is ttyS 32 - 1 = 31, COM33 begins ttyUSB,
        // and COM96 is ttyACM 96 - 65 = 31.
        QTest::newRow("COM32") << "COM32" << "/dev/ttyS31";
        QTest::newRow("COM33") << "COM33" << "/dev/ttyUSB0";
        QTest::newRow("COM65") << "COM65" << "/dev/ttyACM0";
        QTest::newRow("COM96") << "COM96" << "/dev/ttyACM31";
        QTest::newRow("COM97") << "COM97" << "";
        // clang-format on
    }
    void builtInTable()
    {
        QFETCH(QString, name);
        QTemporaryDir home;
        qunsetenv("UACURRENT_PORTS");
        // A fresh, empty config folder keeps links in the tester's own port folder from answering
        // before the table.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        QTEST(uac::portDevice(name), "device");
        // Names a folder that does not exist, so that later tests do not fall through to the
        // machine's own ports.
        qputenv("UACURRENT_PORTS", QFile::encodeName(home.filePath(QStringLiteral("none"))));
    }

    void userFolderWinsOverTable()
    {
        QTemporaryDir home;
        qunsetenv("UACURRENT_PORTS");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        QVERIFY(QDir().mkpath(uac::userPortFolder()));
        QVERIFY(uac::userPortFolder().startsWith(home.path()));
        const QString entry = uac::userPortFolder() + QStringLiteral("/COM2");
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), entry));
        QCOMPARE(uac::portDevice(QStringLiteral("COM2")), entry);
        // The fallback goes name by name: the folder exists but holds no COM3, so the table
        // answers with ttyS 3 - 1 = 2.
        QCOMPARE(uac::portDevice(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
        qputenv("UACURRENT_PORTS", QFile::encodeName(home.filePath(QStringLiteral("none"))));
    }

    void settings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("baud");
        // clang-format off
        QTest::newRow("operator's choice") << "115200,n,8,1" << true << 115200;
        QTest::newRow("scan") << "9600,n,8,1" << true << 9600;
        QTest::newRow("upper-case parity") << "9600,E,7,2" << true << 9600;
        QTest::newRow("too few parts") << "9600,n,8" << false << 0;
        QTest::newRow("bad parity") << "9600,x,8,1" << false << 0;
        QTest::newRow("bad baud") << "fast,n,8,1" << false << 0;
        QTest::newRow("bad data bits") << "9600,n,9,1" << false << 0;
        QTest::newRow("bad stop bits") << "9600,n,8,3" << false << 0;
        // clang-format on
    }
    void settings()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        try {
            const uac::PortSettings parsed = uac::parsePortSettings(text);
            // Reached only when nothing was thrown, so a malformed text that parses fails here and
            // its baud of 0 is never compared.
            QVERIFY(valid);
            QTEST(int(parsed.baudRate), "baud");
        } catch (const std::invalid_argument &error) {
            QVERIFY2(!valid, error.what());
            QVERIFY(QByteArray(error.what()).contains(text.toLatin1()));
        }
    }

    void limitCommands_data()
    {
        // A write command is $0051 and the limit times 1000 as eight hex digits: 40.000 becomes
        // 40000, which is 9C40.
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QByteArray>("command");
        // clang-format off
        QTest::newRow("default limit") << "40.000" << QByteArray("$005100009C40\r\n");
        // In binary floating point the product falls just short of 1001, so cutting off the
        // fraction would send 3E8 instead of 3E9.
        QTest::newRow("product just below a whole number") << "1.001" << QByteArray("$0051000003E9\r\n");
        QTest::newRow("hundred") << "100.000" << QByteArray("$0051000186A0\r\n");
        QTest::newRow("smallest step") << "0.001" << QByteArray("$005100000001\r\n");
        QTest::newRow("half a step rounds to even") << "0.0005" << QByteArray("$005100000000\r\n");
        // -1000 in 32-bit two's complement: 0x100000000 - 0x3E8 = 0xFFFFFC18.
        QTest::newRow("negative") << "-1" << QByteArray("$0051FFFFFC18\r\n");
        QTest::newRow("largest") << "2147483.647" << QByteArray("$00517FFFFFFF\r\n");
        // One step past the largest signed 32-bit value; the empty command marks a row that must
        // throw.
        QTest::newRow("too large") << "2147483.648" << QByteArray();
        // clang-format on
    }
    void limitCommands()
    {
        QFETCH(QString, limit);
        QFETCH(QByteArray, command);
        try {
            QCOMPARE(uac::writeLimitCommand(limit).toLatin1(), command);
        } catch (const std::overflow_error &) {
            QVERIFY(command.isEmpty());
        }
        QCOMPARE(uac::readLimitCommand().toLatin1(), QByteArray("$0050\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_portnames.moc"
