#include "escapes.h"

#include <QTest>

using namespace uac::devsim;

class TestEscapes : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void brokenEscapes_data();
    void brokenEscapes();
};

void TestEscapes::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("command") << QByteArray("$0050\r\n") << QByteArray("$0050\\r\\n");
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("a\\\\b");
    QTest::newRow("control and high bytes")
        << QByteArray("\x00\x07\x7f\xff", 4) << QByteArray("\\x00\\x07\\x7F\\xFF");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestEscapes::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QCOMPARE(escapeBytes(bytes), text);
    QCOMPARE(unescapeBytes(text), std::optional<QByteArray>(bytes));
    QCOMPARE(unescapeBytes(text.toLower()).value().size(), bytes.size());
}

void TestEscapes::brokenEscapes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("lone backslash at the end") << QByteArray("abc\\");
    QTest::newRow("unknown escape") << QByteArray("\\t");
    QTest::newRow("one hex digit") << QByteArray("\\x4");
    QTest::newRow("non-hex digit") << QByteArray("\\x4g");
    QTest::newRow("sign instead of digit") << QByteArray("\\x+1");
}

void TestEscapes::brokenEscapes()
{
    QFETCH(QByteArray, text);
    QVERIFY(!unescapeBytes(text).has_value());
}

QTEST_GUILESS_MAIN(TestEscapes)
#include "tst_escapes.moc"
