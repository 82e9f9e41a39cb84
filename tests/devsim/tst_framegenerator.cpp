#include "framegenerator.h"

#include <QRegularExpression>
#include <QTest>

using uac::devsim::FrameGenerator;

class TestFrameGenerator : public QObject
{
    Q_OBJECT
private slots:
    void frame_data();
    void frame();
    void streamStaysWithinSpread();
    void sameSeedSameFrames();
    void garbageHasNoFrameDelimiters();
};

void TestFrameGenerator::frame_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<double>("microamps");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("logLine");

    QTest::newRow("typical") << QByteArray("01") << 39.871 << QByteArray("!0110,0F93,39.871\r")
                             << QByteArray("0x0F93,39.871");
    QTest::newRow("rounded to three decimals")
        << QByteArray("01") << 12.34567 << QByteArray("!0110,04D3,12.346\r")
        << QByteArray("0x04D3,12.346");
    QTest::newRow("other address") << QByteArray("A7") << 1.0 << QByteArray("!A710,0064,1.000\r")
                                   << QByteArray("0x0064,1.000");
    QTest::newRow("negative current reads zero counts")
        << QByteArray("01") << -0.5 << QByteArray("!0110,0000,-0.500\r")
        << QByteArray("0x0000,-0.500");
    QTest::newRow("reading clipped at 16 bits")
        << QByteArray("01") << 700.0 << QByteArray("!0110,FFFF,700.000\r")
        << QByteArray("0xFFFF,700.000");
}

void TestFrameGenerator::frame()
{
    QFETCH(QByteArray, address);
    QFETCH(double, microamps);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, logLine);

    const FrameGenerator::Frame f = FrameGenerator::frame(address, microamps);
    QCOMPARE(f.bytes, bytes);
    QCOMPARE(f.logLine, logLine);
}

void TestFrameGenerator::streamStaysWithinSpread()
{
    static const QRegularExpression pattern(
        QStringLiteral("^!0110,([0-9A-F]{4}),(-?[0-9]+\\.[0-9]{3})\r$"));
    FrameGenerator generator("01", 30.0, 15.0, 7);
    int above = 0;
    int below = 0;
    for (int i = 0; i < 1000; ++i) {
        const FrameGenerator::Frame f = generator.next();
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(f.bytes));
        QVERIFY2(match.hasMatch(), f.bytes.constData());
        QCOMPARE(f.logLine, ("0x" + match.captured(1) + u',' + match.captured(2)).toLatin1());
        const double current = match.captured(2).toDouble();
        QVERIFY(current >= 15.0 && current <= 45.0);
        (current > 40.0 ? above : below) += 1;
    }
    // Around 30 +- 15, the default limit of 40 fails about a third of the parts.
    QVERIFY(above > 0);
    QVERIFY(below > above);
}

void TestFrameGenerator::sameSeedSameFrames()
{
    FrameGenerator first("01", 30.0, 15.0, 42);
    FrameGenerator second("01", 30.0, 15.0, 42);
    FrameGenerator other("01", 30.0, 15.0, 43);
    bool differs = false;
    for (int i = 0; i < 20; ++i) {
        const QByteArray bytes = first.next().bytes;
        QCOMPARE(second.next().bytes, bytes);
        differs = differs || other.next().bytes != bytes;
    }
    QVERIFY(differs);
}

void TestFrameGenerator::garbageHasNoFrameDelimiters()
{
    FrameGenerator generator("01", 30.0, 15.0, 3);
    bool orphanCr = false;
    for (int i = 0; i < 500; ++i) {
        const QByteArray garbage = generator.garbage();
        QVERIFY(!garbage.isEmpty());
        QVERIFY(!garbage.contains('!'));
        QVERIFY(garbage.count('\r') <= 1);
        orphanCr = orphanCr || garbage.contains('\r');
    }
    QVERIFY(orphanCr);
}

QTEST_GUILESS_MAIN(TestFrameGenerator)
#include "tst_framegenerator.moc"
