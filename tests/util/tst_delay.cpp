/*
 * Checks that delay() takes hundredths of a second and keeps events running while it waits, and
 * that yieldOnce() delivers posted events even when called from inside one. The tests post lambdas
 * that record their runs, then compare the record.
 */
#include "util/delay.h"
#include "util/yield.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TestDelay : public QObject
{
    Q_OBJECT

private slots:
    void waitsWhileEventsRun()
    {
        int ran = 0;
        QMetaObject::invokeMethod(
            this, [&] { ++ran; }, Qt::QueuedConnection);
        QTimer::singleShot(20, this, [&] { ++ran; });
        QElapsedTimer clock;
        clock.start();
        // 15 hundredths are 150 ms, long enough for the posted call and the 20 ms timer to run.
        uac::delay(15);
        QVERIFY(clock.elapsed() >= 150);
        QCOMPARE(ran, 2);
    }

    void nothingOrOneYield_data()
    {
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<int>("ran");
        // clang-format off
        QTest::newRow("zero returns at once") << 0 << 0;
        QTest::newRow("negative yields once") << -5 << 1;
        // clang-format on
    }
    void nothingOrOneYield()
    {
        QFETCH(int, hundredths);
        int ran = 0;
        QMetaObject::invokeMethod(
            this, [&] { ++ran; }, Qt::QueuedConnection);
        uac::delay(hundredths);
        QTEST(ran, "ran");
        // After the zero row the posted call is still queued and refers to the local `ran`, so it
        // must run before this function returns.
        QCoreApplication::sendPostedEvents();
    }

    void yieldInsideAPostedEventRunsTheOthers()
    {
        // Two queued events; the first yields, and the second must run inside that yield.
        QStringList order;
        QMetaObject::invokeMethod(
            this,
            [&] {
                order << QStringLiteral("first");
                uac::yieldOnce();
                order << QStringLiteral("first done");
            },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            this, [&] { order << QStringLiteral("second"); }, Qt::QueuedConnection);
        // The macro runs the event loop until the three entries are there.
        QTRY_COMPARE(order.size(), 3);
        QCOMPARE(order, (QStringList { "first", "second", "first done" }));
    }
};

QTEST_GUILESS_MAIN(TestDelay)
#include "tst_delay.moc"
