/*
 * Calls parseDevSimCommandLine() with argument lists and checks the action and the options or
 * error text it returns. The second parameter is the port folder taken from the environment, the
 * third the seed to use when none is given, so the tests need neither real environment variables
 * nor chance. Data rows cover the conversion of the limit and the arguments that must be refused.
 * The help text is checked for the options and the control commands.
 */
#include "devsimoptions.h"

#include <QTest>

using namespace uac::devsim;
using Action = DevSimCommandLine::Action;

class TestDevSimOptions : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void values();
    void limit_data();
    void limit();
    void errors_data();
    void errors();
    void helpAndVersion();
};

void TestDevSimOptions::defaults()
{
    // With no arguments, the folder and the seed come from the two other parameters; the remaining
    // values checked below are the parser's own defaults.
    const DevSimCommandLine c = parseDevSimCommandLine({}, QStringLiteral("/tmp/ports"), 99);
    QCOMPARE(c.action, Action::Run);
    const DevSimOptions &o = c.options;
    QCOMPARE(o.dir, QStringLiteral("/tmp/ports"));
    QCOMPARE(o.port, QStringLiteral("COM1"));
    QCOMPARE(o.address, QByteArray("01"));
    QCOMPARE(o.rate, 10.0);
    QCOMPARE(o.current, 30.0);
    QCOMPARE(o.spread, 15.0);
    QCOMPARE(o.seed, 99u);
    QCOMPARE(o.count, -1);
    QCOMPARE(o.limit, 40000u);
    QCOMPARE(o.burst, 0);
    QVERIFY(!o.wrongEcho && !o.garbage && !o.split && !o.control);
    // Negative means not set; the tests use zero or more only for times that were given.
    QVERIFY(o.hangupAfter < 0 && o.reconnectAfter < 0);
    QVERIFY(o.frameLog.isEmpty());
}

void TestDevSimOptions::values()
{
    // Mixes "--port=COM42" with values given as separate arguments. "-1.5" must be taken as the
    // value of --current, not as an option. --dir and --seed have to win over "/ignored" and 1,
    // and the seed is the largest that fits 32 bits.
    const DevSimCommandLine c = parseDevSimCommandLine(
        { QStringLiteral("--dir"), QStringLiteral("/x"), QStringLiteral("--port=COM42"),
            QStringLiteral("--address"), QStringLiteral("A7"), QStringLiteral("--rate"),
            QStringLiteral("20000"), QStringLiteral("--current"), QStringLiteral("-1.5"),
            QStringLiteral("--spread"), QStringLiteral("0"), QStringLiteral("--seed"),
            QStringLiteral("4294967295"), QStringLiteral("--count"), QStringLiteral("5"),
            QStringLiteral("--burst"), QStringLiteral("100"), QStringLiteral("--wrong-echo"),
            QStringLiteral("--garbage"), QStringLiteral("--split"), QStringLiteral("--control"),
            QStringLiteral("--hangup-after"), QStringLiteral("0.5"),
            QStringLiteral("--reconnect-after"), QStringLiteral("2"), QStringLiteral("--frame-log"),
            QStringLiteral("/tmp/f.log") },
        QStringLiteral("/ignored"), 1);
    QCOMPARE(c.action, Action::Run);
    const DevSimOptions &o = c.options;
    QCOMPARE(o.dir, QStringLiteral("/x"));
    QCOMPARE(o.port, QStringLiteral("COM42"));
    QCOMPARE(o.address, QByteArray("A7"));
    QCOMPARE(o.rate, 20000.0);
    QCOMPARE(o.current, -1.5);
    QCOMPARE(o.spread, 0.0);
    QCOMPARE(o.seed, 4294967295u);
    QCOMPARE(o.count, 5);
    QCOMPARE(o.burst, 100);
    QVERIFY(o.wrongEcho && o.garbage && o.split && o.control);
    QCOMPARE(o.hangupAfter, 0.5);
    QCOMPARE(o.reconnectAfter, 2.0);
    QCOMPARE(o.frameLog, QStringLiteral("/tmp/f.log"));
}

// The limit is given in microamps and stored in thousandths of one, as 32 bits.
void TestDevSimOptions::limit_data()
{
    QTest::addColumn<QString>("microamps");
    QTest::addColumn<quint32>("stored");
    QTest::newRow("default value") << QStringLiteral("40") << 40000u;
    // 1.001 has no exact binary form, so the product with 1000 must be rounded; cutting it off
    // could store 1000.
    QTest::newRow("thousandths kept") << QStringLiteral("1.001") << 1001u;
    QTest::newRow("zero") << QStringLiteral("0") << 0u;
    // -1 becomes -1000, stored as 4294967296 - 1000 = 4294966296, which is FFFFFC18 in hex.
    QTest::newRow("negative as two's complement") << QStringLiteral("-1") << 0xfffffc18u;
    QTest::newRow("largest") << QStringLiteral("2147483.647") << 0x7fffffffu;
}

void TestDevSimOptions::limit()
{
    QFETCH(QString, microamps);
    QFETCH(quint32, stored);
    const DevSimCommandLine c
        = parseDevSimCommandLine({ QStringLiteral("--limit"), microamps }, QStringLiteral("/p"), 0);
    QCOMPARE(c.action, Action::Run);
    QCOMPARE(c.options.limit, stored);
}

void TestDevSimOptions::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("portsEnvSet"); // UACURRENT_PORTS is "/p", or unset and then empty
    QTest::addColumn<QString>("mentions");

    // Skipping empty parts makes args("") an empty list. Otherwise it would hold one empty string,
    // and that row would test a stray argument instead of a missing folder.
    const auto args = [](const char *text) {
        return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    QTest::newRow("unknown option") << args("--bogus") << true << QStringLiteral("bogus");
    QTest::newRow("stray argument") << args("COM1") << true << QStringLiteral("COM1");
    QTest::newRow("no port folder") << args("") << false << QStringLiteral("UACURRENT_PORTS");

    QTest::newRow("rate not a number") << args("--rate fast") << true << QStringLiteral("rate");
    // The message must mention "rate": "-1" is read as the value and then refused, not reported as
    // an unknown option.
    QTest::newRow("negative rate") << args("--rate -1") << true << QStringLiteral("rate");
    QTest::newRow("negative spread") << args("--spread -2") << true << QStringLiteral("spread");
    QTest::newRow("port outside COM1 to COM99")
        << args("--port COM100") << true << QStringLiteral("port");
    QTest::newRow("port of another name") << args("--port ttyS0") << true << QStringLiteral("port");
    QTest::newRow("address of one character")
        << args("--address 1") << true << QStringLiteral("address");
    QTest::newRow("address with start delimiter")
        << args("--address !1") << true << QStringLiteral("address");
    // The default burst is 0, but giving 0 explicitly is an error. In the same way the default
    // count is -1, yet a negative count is refused.
    QTest::newRow("burst of zero") << args("--burst 0") << true << QStringLiteral("burst");
    QTest::newRow("count negative") << args("--count -3") << true << QStringLiteral("count");
    // 4294967296 is 2^32, one more than the seed accepted in values().
    QTest::newRow("seed too large") << args("--seed 4294967296") << true << QStringLiteral("seed");
    // 2147483648 thousandths would fit 32 bits without a sign, but the range is a signed one: the
    // largest accepted limit is 2147483.647.
    QTest::newRow("limit beyond 32 bits")
        << args("--limit 2147483.648") << true << QStringLiteral("limit");
    // The text looked for is the option that is lacking, not the one that was given.
    QTest::newRow("reconnect without hangup")
        << args("--reconnect-after 1") << true << QStringLiteral("--hangup-after");
    QTest::newRow("option without value") << args("--rate") << true << QStringLiteral("rate");
}

void TestDevSimOptions::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, portsEnvSet);
    QFETCH(QString, mentions);
    const std::optional<QString> env
        = portsEnvSet ? std::optional<QString>(QStringLiteral("/p")) : std::nullopt;
    const DevSimCommandLine c = parseDevSimCommandLine(arguments, env, 0);
    QCOMPARE(c.action, Action::Error);
    // Only a key word is looked for, so the wording of a message can change as long as it still
    // names the cause.
    QVERIFY2(c.error.contains(mentions), qPrintable(c.error));
    // A variable that is set but empty must be refused just like one that is not set, so the row
    // runs again with an optional that holds an empty string.
    if (!portsEnvSet) {
        const DevSimCommandLine empty = parseDevSimCommandLine(arguments, QString(), 0);
        QCOMPARE(empty.action, Action::Error);
    }
}

void TestDevSimOptions::helpAndVersion()
{
    // No port folder is passed here, which is an error for a normal run; asking for help or the
    // version must work all the same.
    QCOMPARE(
        parseDevSimCommandLine({ QStringLiteral("--help") }, std::nullopt, 0).action, Action::Help);
    QCOMPARE(parseDevSimCommandLine({ QStringLiteral("--version") }, std::nullopt, 0).action,
        Action::Version);
    const QString help = devSimHelpText();
    // A new option or control command has to be added to this list by hand, or its absence from
    // the help text goes unnoticed.
    for (const char *option :
        { "--dir", "--port", "--address", "--rate", "--current", "--spread", "--seed", "--count",
            "--limit", "--wrong-echo", "--garbage", "--split", "--burst", "--hangup-after",
            "--reconnect-after", "--frame-log", "--control", "frames N", "burst N", "send TEXT",
            "rate HZ", "hangup", "reconnect", "stats", "rx", "wait-drained", "quit" })
        QVERIFY2(help.contains(QString::fromLatin1(option)), option);
}

QTEST_GUILESS_MAIN(TestDevSimOptions)
#include "tst_devsimoptions.moc"
