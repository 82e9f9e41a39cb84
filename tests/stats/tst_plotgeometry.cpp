#include "stats/histogramgeometry.h"
#include "stats/stripgeometry.h"

#include <QTest>

using uac::HistogramBar;
using uac::HistogramBars;
using uac::LimitMark;
using uac::StripData;
using uac::StripGeometry;

namespace {

// Text as a font of fixed advance measures it: 7 pixels a character, 14 a line.
const uac::TextMeasure measure { 14.0,
    [](const QString &text) { return 7.0 * double(text.size()); } };
const QSizeF chartSize(640, 300);

StripData points(double low, double high, std::vector<uac::LimitStep> limits)
{
    StripData data;
    data.xLow = 1;
    data.xHigh = 100;
    data.points = 100;
    data.low = low;
    data.high = high;
    data.limits = std::move(limits);
    return data;
}

HistogramBars bulk(double from, double width, int count, qint64 below, qint64 above)
{
    HistogramBars bars;
    for (int i = 0; i < count; ++i)
        bars.bulk.push_back({ from + i * width, from + (i + 1) * width, 10 + i % 3, i % 2 });
    bars.below = { from - 100.0, from, below, 0 };
    bars.above = { from + count * width, from + count * width + 1e6, 0, above };
    bars.bulkTop = from + count * width - 0.001;
    return bars;
}

} // namespace

class TestPlotGeometry : public QObject
{
    Q_OBJECT

private slots:
    void stripLimit_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("onScale");
        QTest::addColumn<int>("edge");
        // clang-format off
        QTest::newRow("among the points") << 38.0 << 42.0 << 40.0 << true << int(Qt::TopEdge);
        QTest::newRow("far above the points")
            << 30.0 << 31.0 << 9999999.0 << false << int(Qt::TopEdge);
        QTest::newRow("below the points") << 30.0 << 31.0 << -5.0 << false << int(Qt::BottomEdge);
        QTest::newRow("beyond the points and their margin")
            << 39.5 << 39.6 << 40.0 << false << int(Qt::TopEdge);
        // clang-format on
    }

    // The Y axis spans the points with a margin; a limit beyond it is an arrow at the edge it
    // lies beyond, with its value inside the plot, and no line on the frame.
    void stripLimit()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, limit);
        QFETCH(bool, onScale);
        const StripGeometry g
            = uac::stripGeometry(points(low, high, { { 1, 100, limit } }), chartSize, measure);
        QVERIFY(g.fits);
        QVERIFY(g.yTicks.low <= low && g.yTicks.high >= high);
        QVERIFY(g.yTicks.high - g.yTicks.low <= 3.0 * std::max(high - low, 0.1));
        QCOMPARE(g.limits.size(), size_t(1));
        const LimitMark &mark = g.limits.front();
        QCOMPARE(mark.onScale, onScale);
        if (onScale) {
            QCOMPARE(g.y.value(mark.line.y1()), limit);
            QCOMPARE(mark.line.x1(), g.plot.left());
            QCOMPARE(mark.line.x2(), g.plot.right());
            return;
        }
        QTEST(int(mark.edge), "edge");
        QVERIFY(mark.line.isNull());
        QCOMPARE(mark.label.text, QStringLiteral("limit %1").arg(limit, 0, 'f', 3));
        QVERIFY(g.plot.contains(mark.label.rect));
        QVERIFY(g.plot.contains(mark.arrowTip));
        QVERIFY(
            qAbs(mark.arrowTip.y() - (mark.edge == Qt::TopEdge ? g.plot.top() : g.plot.bottom()))
            <= 2.0);
    }

    // A limit that changed is drawn as it was at each sample: a step where it changed.
    void stripLimitSteps()
    {
        const StripGeometry g = uac::stripGeometry(
            points(35.0, 45.0, { { 1, 40, 40.0 }, { 41, 100, 42.5 } }), chartSize, measure);
        QCOMPARE(g.limits.size(), size_t(2));
        QCOMPARE(g.limits[0].line.x2(), g.limits[1].line.x1());
        QCOMPARE(g.x.value(g.limits[0].line.x2()), 40.5);
        QVERIFY(g.limits[0].line.y1() > g.limits[1].line.y1());
    }

    // Unreadable measurements have a band of their own above the values, labelled.
    void stripUnreadableBand()
    {
        const StripGeometry g
            = uac::stripGeometry(points(10.0, 20.0, { { 1, 100, 40.0 } }), chartSize, measure);
        QCOMPARE(g.bandLabel.text, QStringLiteral("unreadable"));
        QVERIFY(g.band.bottom() <= g.plot.top());
        QCOMPARE(g.band.left(), g.plot.left());
        QCOMPARE(g.band.right(), g.plot.right());
        QVERIFY(g.bandLabel.rect.right() <= g.plot.left());
        QCOMPARE(g.unreadableAt(50).y(), g.band.center().y());
        QCOMPARE(g.x.value(g.unreadableAt(50).x()), 50.0);
        for (const uac::PlacedText &label : g.yLabels)
            QVERIFY(!label.rect.intersects(g.bandLabel.rect));
    }

    // Paused, the chart says so in its header, clear of the legend.
    void stripPaused()
    {
        StripData data = points(10.0, 20.0, { { 1, 100, 40.0 } });
        QCOMPARE(uac::stripGeometry(data, chartSize, measure).paused.text, QString());
        data.paused = true;
        const StripGeometry g = uac::stripGeometry(data, chartSize, measure);
        QCOMPARE(g.paused.text, QStringLiteral("PAUSED"));
        QVERIFY(g.header.contains(g.paused.rect));
        for (const uac::PlacedText *word : { &g.passWord, &g.failWord, &g.limitWord })
            QVERIFY(!g.paused.rect.intersects(word->rect));
    }

    void histogramLabelsClearOfBars_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("onScale");
        // clang-format off
        QTest::newRow("limit among the bars") << 45.0 << true;
        QTest::newRow("limit far above the bars") << 9999999.0 << false;
        QTest::newRow("limit below the bars") << -3.0 << false;
        // clang-format on
    }

    // Labels never lie on bars or on each other: the limit's value in the header, the two
    // bars beside the bulk labelled "< x" and "> y" under them, the axis's labels where they
    // clear both.
    void histogramLabelsClearOfBars()
    {
        QFETCH(double, limit);
        QFETCH(bool, onScale);
        const uac::HistogramGeometry g
            = uac::histogramGeometry(bulk(30.0, 0.5, 40, 3, 2), limit, QSizeF(320, 220), measure);
        QVERIFY(g.fits);
        QVERIFY(g.below && g.above);
        QCOMPARE(g.belowLabel.text, QStringLiteral("< 30.000"));
        QCOMPARE(g.aboveLabel.text, QStringLiteral("> 49.999"));
        QVERIFY(g.limit);
        QCOMPARE(g.limit->onScale, onScale);
        QCOMPARE(g.limit->label.text, QStringLiteral("limit %1").arg(limit, 0, 'f', 3));
        QVERIFY(g.header.contains(g.limit->label.rect));
        QVERIFY(!g.limit->label.rect.intersects(g.countTitle.rect));
        std::vector<uac::HistogramColumn> columns = g.bulk;
        columns.push_back(*g.below);
        columns.push_back(*g.above);
        for (const uac::HistogramColumn &column : columns) {
            QVERIFY(!g.limit->label.rect.intersects(column.passes.united(column.fails)));
            QVERIFY(g.plot.contains(column.passes.united(column.fails)));
        }
        QVERIFY(!g.xLabels.empty());
        for (size_t i = 0; i < g.xLabels.size(); ++i) {
            QVERIFY(!g.xLabels[i].rect.intersects(g.belowLabel.rect));
            QVERIFY(!g.xLabels[i].rect.intersects(g.aboveLabel.rect));
            if (i > 0)
                QVERIFY(!g.xLabels[i].rect.intersects(g.xLabels[i - 1].rect));
        }
        // The fails of a bar stand on its passes.
        for (const uac::HistogramColumn &column : g.bulk) {
            if (column.bar.fails > 0)
                QCOMPARE(column.fails.bottom(), column.passes.top());
        }
    }
};

QTEST_GUILESS_MAIN(TestPlotGeometry)
#include "tst_plotgeometry.moc"
