// Telling a burst from the line rate, as the publisher does to give way to measuring: batches
// stored every 20 ms, looked at as the publisher does.
#include "plant/burstgauge.h"

#include <QTest>

using namespace uac;

namespace {

constexpr qint64 burstPerSecond = 4000;
constexpr qint64 spanMs = 100;
constexpr qint64 slotMs = 20;

} // namespace

class TestBurstGauge : public QObject
{
    Q_OBJECT

private slots:
    void burstsAreToldFromTheLineRate_data()
    {
        QTest::addColumn<QList<qint64>>("stored"); // measurements stored in each 20-ms slot
        QTest::addColumn<int>("lookEvery"); // slots between looks
        QTest::addColumn<QList<bool>>("burst"); // what each look tells

        const auto repeated = [](qint64 count, int times) { return QList<qint64>(times, count); };
        QTest::newRow("the line rate, 13 every 20 ms, is never one")
            << repeated(13, 15) << 1 << QList<bool>(15, false);
        QTest::newRow("1,000 every 20 ms is one from the first batch")
            << repeated(1000, 5) << 1 << QList<bool>(5, true);
        QTest::newRow("after a burst, one span at the line rate ends it") << repeated(1000, 5)
                + repeated(13, 10) << 1 << QList<bool>(10, true) + QList<bool>(5, false);
        QTest::newRow("a look late by a second judges the rate, not the count")
            << repeated(13, 50) << 50 << QList<bool> { false };
        QTest::newRow("a span with nothing stored ends a burst") << repeated(1000, 1)
                + repeated(0, 11) << 1 << QList<bool>(10, true) + QList<bool>(2, false);
    }

    void burstsAreToldFromTheLineRate()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(int, lookEvery);
        QFETCH(QList<bool>, burst);

        BurstGauge gauge(burstPerSecond, spanMs);
        QList<bool> told;
        for (qsizetype slot = 1; slot <= stored.size(); ++slot) {
            const qint64 nowMs = slot * slotMs;
            gauge.stored(stored.at(slot - 1), nowMs);
            if (slot % lookEvery == 0)
                told << gauge.inBurst(nowMs);
        }
        QCOMPARE(told, burst);
    }
};

QTEST_GUILESS_MAIN(TestBurstGauge)
#include "tst_burstgauge.moc"
