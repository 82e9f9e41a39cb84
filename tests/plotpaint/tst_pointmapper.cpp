// The points of a chart mapped to its columns of pixels, as every chart of a run draws them.
#include "plotpaint/pointmapper.h"

#include <QTest>

using uac::AxisScale;
using uac::MappedColumn;
using uac::MappedPoints;
using uac::PointColumn;
using uac::PointMapper;

namespace {

// A plot 100 pixels wide, X from 0 to 100 on it, so X 30.5 falls in column 30; its scale of
// currents runs from 0 to 10 µA.
MappedPoints mapped(const QString &points)
{
    PointMapper mapper(AxisScale(0.0, 100.0, 0.0, 100.0), AxisScale(0.0, 10.0, 100.0, 0.0),
        QRectF(0.0, 0.0, 100.0, 100.0));
    // "30.5:2p" a pass of 2 µA at X 30.5, "31:9f" a fail, "32:u" an unreadable measurement,
    // "33:nanp" a current of NaN, "34:P1..4,F8..9,U" a stretch of points already reduced.
    for (const QString &point : points.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = point.indexOf(u':');
        const double x = point.left(colon).toDouble();
        const QString value = point.mid(colon + 1);
        if (value == u"u") {
            mapper.add(x, std::nullopt, false);
        } else if (value.contains(u"..") || value == u"U") {
            PointColumn stretch;
            for (const QString &part : value.split(u',')) {
                if (part == u"U") {
                    stretch.add(std::nullopt, false);
                    continue;
                }
                for (const QString &extreme : part.mid(1).split(QStringLiteral("..")))
                    stretch.add(extreme.toDouble(), part.startsWith(u'P'));
            }
            mapper.add(x, stretch);
        } else {
            mapper.add(x, value.chopped(1).toDouble(), value.endsWith(u'p'));
        }
    }
    return mapper.result();
}

// What a column shows: its passes' extremes, its fails', a cross in the band for an unreadable
// measurement, and an arrow at the top or the bottom edge for a value beyond the scale.
QString shown(const MappedColumn &column)
{
    QStringList parts { QStringLiteral("c%1").arg(column.column) };
    if (column.hasPasses())
        parts << QStringLiteral("P%1..%2").arg(column.passLow).arg(column.passHigh);
    if (column.hasFails())
        parts << QStringLiteral("F%1..%2").arg(column.failLow).arg(column.failHigh);
    if (column.unreadable)
        parts << QStringLiteral("U");
    if (column.above)
        parts << QStringLiteral("^");
    if (column.below)
        parts << QStringLiteral("v");
    return parts.join(u' ');
}

QStringList shown(const MappedPoints &points)
{
    QStringList columns;
    for (const MappedColumn &column : points.columns)
        columns << shown(column);
    return columns;
}

} // namespace

class TestPointMapper : public QObject
{
    Q_OBJECT
private slots:
    void columnsShowTheirPoints_data();
    void columnsShowTheirPoints();
    void denseWhenPointsOutnumberThePixels_data();
    void denseWhenPointsOutnumberThePixels();
};

void TestPointMapper::columnsShowTheirPoints_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("no point") << "" << QStringList();
    QTest::newRow("a single point") << "50:5p" << QStringList { "c50 P5..5" };
    QTest::newRow("a point a column, in the order of the columns")
        << "20:6f 10:5p" << QStringList { "c10 P5..5", "c20 F6..6" };
    QTest::newRow("lowest and highest pass and fail of a column")
        << "30.1:4p 30.5:2p 30.9:7p 30.2:8f 30.3:9.5f 30.4:8.5f"
        << QStringList { "c30 P2..7 F8..9.5" };
    QTest::newRow("the plot's edges are columns of their own")
        << "0:1p 100:2p" << QStringList { "c0 P1..1", "c100 P2..2" };
    QTest::newRow("beyond the X range: not on the chart")
        << "-0.5:5p 100.5:5p nan:5p" << QStringList();
    QTest::newRow("above the scale: its extreme and an arrow up")
        << "40:5p 40.5:1e308p" << QStringList { "c40 P5..1e+308 ^" };
    QTest::newRow("below the scale: an arrow down")
        << "41:-1e308f 41.2:3f" << QStringList { "c41 F-1e+308..3 v" };
    QTest::newRow("beyond both edges in one column")
        << "42:11p 42.5:-1f" << QStringList { "c42 P11..11 F-1..-1 ^ v" };
    QTest::newRow("every point off the scale")
        << "1:11p 2:-1f 3:infp 4:-inff"
        << QStringList { "c1 P11..11 ^", "c2 F-1..-1 v", "c3 Pinf..inf ^", "c4 F-inf..-inf v" };
    QTest::newRow("on the scale's edges: no arrow")
        << "5:0p 6:10f" << QStringList { "c5 P0..0", "c6 F10..10" };
    QTest::newRow("unreadable: no current, or NaN")
        << "50:u 51:nanp 51.5:3p" << QStringList { "c50 U", "c51 P3..3 U" };
    QTest::newRow("stretches already reduced keep their extremes")
        << "60:P1..4,F8..9,U 60.5:P0.5..2 61:F12..12"
        << QStringList { "c60 P0.5..4 F8..9 U", "c61 F12..12 ^" };
    QTest::newRow("a stretch of unreadable measurements only") << "70:U" << QStringList { "c70 U" };
}

void TestPointMapper::columnsShowTheirPoints()
{
    QFETCH(QString, points);
    QFETCH(QStringList, columns);
    QCOMPARE(shown(mapped(points)), columns);
}

void TestPointMapper::denseWhenPointsOutnumberThePixels_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<bool>("dense");

    // 100 pixels: a mark each up to 33 points, a stroke a column from 34 on.
    QString third;
    for (int x = 0; x < 33; ++x)
        third += QStringLiteral("%1:5p ").arg(x * 3);
    QTest::newRow("33 points, three pixels each") << third << false;
    QTest::newRow("34 points") << third + QStringLiteral("99.5:u") << true;
    QTest::newRow("34 points in one column") << QStringLiteral("50:5p ").repeated(34) << true;
    // Each stretch below holds five points: two passes, two fails and an unreadable one.
    const QString thirty = QStringLiteral("10:P1..2,F3..4,U ").repeated(6);
    QTest::newRow("a stretch counts each of its points")
        << thirty + QStringLiteral("11:P1..2,U") << false;
    QTest::newRow("a stretch counts each of its points, past the third")
        << thirty + QStringLiteral("11:P1..2,F3..4") << true;
    QTest::newRow("points beyond the X range do not count")
        << third + QStringLiteral("101:5p 102:5p") << false;
}

void TestPointMapper::denseWhenPointsOutnumberThePixels()
{
    QFETCH(QString, points);
    QFETCH(bool, dense);
    QCOMPARE(mapped(points).dense, dense);
}

QTEST_GUILESS_MAIN(TestPointMapper)
#include "tst_pointmapper.moc"
