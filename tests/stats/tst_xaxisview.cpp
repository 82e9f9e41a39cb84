// The X axis of a chart over a run: the range a drag zooms into, its limits, panning within
// the data, following the run again, and the time of day on the axis.
#include "stats/stripgeometry.h"
#include "stats/timeticks.h"
#include "stats/xaxisview.h"

#include <QDateTime>
#include <QTest>
#include <ctime>

using uac::XAxisView;
using uac::XRange;
using Unit = XAxisView::Unit;

Q_DECLARE_METATYPE(Unit)

namespace {

// Milliseconds since the epoch of a local time on 17 December 2026.
double at(int hour, int minute, int second, int ms = 0)
{
    return double(
        QDateTime(QDate(2026, 12, 17), QTime(hour, minute, second, ms)).toMSecsSinceEpoch());
}

} // namespace

class TestXAxisView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Half an hour off UTC: ticks of hours fall on the local hour, not on UTC's.
        qputenv("TZ", "Asia/Kolkata");
        ::tzset();
    }

    void zoomFromADrag_data()
    {
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<XRange>("data");
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<XRange>("shown");
        const XRange data { 1, 100 };
        const XRange live { 1, 1000 };
        QTest::newRow("drag to the right")
            << Unit::Sample << 10.0 << 30.0 << data << true << XRange { 10, 30 };
        QTest::newRow("drag to the left")
            << Unit::Sample << 30.0 << 10.0 << data << true << XRange { 10, 30 };
        QTest::newRow("cut to the first point")
            << Unit::Sample << -20.0 << 40.0 << data << true << XRange { 1, 40 };
        QTest::newRow("cut to the newest point")
            << Unit::Sample << 90.0 << 150.0 << data << true << XRange { 90, 100 };
        QTest::newRow("narrower than two samples: widened about its middle")
            << Unit::Sample << 50.2 << 50.6 << data << true << XRange { 49.4, 51.4 };
        QTest::newRow("narrow at the newest point: widened within the data")
            << Unit::Sample << 99.8 << 100.0 << data << true << XRange { 98, 100 };
        QTest::newRow("data narrower than two samples: about its middle")
            << Unit::Sample << 5.0 << 6.0 << XRange { 5, 6 } << true << XRange { 4.5, 6.5 };
        QTest::newRow("beyond every point: refused")
            << Unit::Sample << 120.0 << 150.0 << data << false << live;
        QTest::newRow("no point: refused")
            << Unit::Sample << 1.0 << 50.0 << XRange { 1, 0 } << false << live;
        QTest::newRow("not a number: refused")
            << Unit::Sample << qQNaN() << 50.0 << data << false << live;
        QTest::newRow("time narrower than two seconds: widened within the data")
            << Unit::TimeOfDay << 1000500.0 << 1001000.0 << XRange { 1e6, 1.06e6 } << true
            << XRange { 1e6, 1002000 };
        QTest::newRow("time of a minute")
            << Unit::TimeOfDay << 1010000.0 << 1040000.0 << XRange { 1e6, 1.06e6 } << true
            << XRange { 1010000, 1040000 };
    }

    void zoomFromADrag()
    {
        QFETCH(Unit, unit);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(XRange, data);
        QFETCH(bool, zoomed);
        QFETCH(XRange, shown);
        XAxisView view(unit);
        QCOMPARE(view.zoomTo(from, to, data), zoomed);
        QCOMPARE(view.isZoomed(), zoomed);
        const XRange live { 1, 1000 };
        const XRange got = view.shown(live);
        QCOMPARE(got.low, shown.low);
        QCOMPARE(got.high, shown.high);
    }

    void panWithinTheData_data()
    {
        QTest::addColumn<bool>("zoomFirst");
        QTest::addColumn<double>("delta");
        QTest::addColumn<int>("steps"); // arrow keys instead of a drag's delta
        QTest::addColumn<bool>("moved");
        QTest::addColumn<XRange>("shown");
        QTest::newRow("forward") << true << 5.0 << 0 << true << XRange { 15, 35 };
        QTest::newRow("back to the first point and no further")
            << true << -50.0 << 0 << true << XRange { 1, 21 };
        QTest::newRow("forward to the newest point and no further")
            << true << 500.0 << 0 << true << XRange { 80, 100 };
        QTest::newRow("arrow key forward: a quarter of the width")
            << true << 0.0 << 1 << true << XRange { 15, 35 };
        QTest::newRow("two arrow keys back") << true << 0.0 << -2 << true << XRange { 1, 21 };
        QTest::newRow("following the run: nothing to move")
            << false << 5.0 << 0 << false << XRange { 1, 1000 };
    }

    void panWithinTheData()
    {
        QFETCH(bool, zoomFirst);
        QFETCH(double, delta);
        QFETCH(int, steps);
        QFETCH(bool, moved);
        QFETCH(XRange, shown);
        const XRange data { 1, 100 };
        XAxisView view;
        if (zoomFirst)
            QVERIFY(view.zoomTo(10, 30, data));
        QCOMPARE(steps != 0 ? view.panSteps(steps, data) : view.panBy(delta, data), moved);
        const XRange got = view.shown(XRange { 1, 1000 });
        QCOMPARE(got.low, shown.low);
        QCOMPARE(got.high, shown.high);
        // At the end already: no further.
        if (shown.high == data.high)
            QVERIFY(!view.panBy(1.0, data));
    }

    // Reset, and a change of unit, follow the run again; the range stays put otherwise.
    void followsTheRunAgain()
    {
        const XRange data { 1, 100 };
        XAxisView view;
        QVERIFY(view.zoomTo(10, 30, data));
        QCOMPARE(view.shown(XRange { 50, 149 }), (XRange { 10, 30 }));
        view.follow();
        QVERIFY(!view.isZoomed());
        QCOMPARE(view.shown(XRange { 50, 149 }), (XRange { 50, 149 }));
        QVERIFY(view.zoomTo(10, 30, data));
        view.setUnit(Unit::Sample);
        QVERIFY(view.isZoomed());
        view.setUnit(Unit::TimeOfDay);
        QVERIFY(!view.isZoomed());
        QCOMPARE(view.xOf(7, 1765955021000), 1765955021000.0);
        view.setUnit(Unit::Sample);
        QCOMPARE(view.xOf(7, 1765955021000), 7.0);
    }

    void timeOfDayOnTheAxis_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("ten seconds: every two")
            << at(7, 3, 41, 300) << at(7, 3, 51, 300)
            << QStringList { "07:03:42", "07:03:44", "07:03:46", "07:03:48", "07:03:50" };
        QTest::newRow("an hour: every ten minutes")
            << at(7, 3, 41) << at(8, 3, 41)
            << QStringList { "07:10:00", "07:20:00", "07:30:00", "07:40:00", "07:50:00",
                   "08:00:00" };
        QTest::newRow("a day: every six hours, on the local hour")
            << at(7, 3, 41) << at(7, 3, 41) + 24 * 3600e3
            << QStringList { "12:00:00", "18:00:00", "00:00:00", "06:00:00" };
    }

    // The chart's X axis in time of day: local times at round steps, within the range shown.
    void timeOfDayOnTheAxis()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QStringList, labels);
        uac::StripData data;
        data.unit = Unit::TimeOfDay;
        data.xLow = low;
        data.xHigh = high;
        data.points = 2;
        data.low = 10.0;
        data.high = 20.0;
        const uac::TextMeasure measure { 14.0,
            [](const QString &text) { return 7.0 * double(text.size()); } };
        const uac::StripGeometry g = uac::stripGeometry(data, QSizeF(640, 300), measure);
        QStringList shown;
        for (const uac::PlacedText &label : g.xLabels) {
            shown << label.text;
            QVERIFY(g.plot.left() <= label.rect.center().x()
                && label.rect.center().x() <= g.plot.right());
        }
        QCOMPARE(shown, labels);
        QCOMPARE(g.xTitle.text, QStringLiteral("time of day"));
        QCOMPARE(g.x.pixel(low), g.plot.left());
        QCOMPARE(g.x.pixel(high), g.plot.right());
    }
};

QTEST_GUILESS_MAIN(TestXAxisView)
#include "tst_xaxisview.moc"
