#include "stats/axisscale.h"
#include "stats/capability.h"
#include "stats/niceticks.h"
#include "stats/runstatistics.h"
#include "stats/shownfigure.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

using uac::RunStatistics;

namespace {

// A measurement of the table: the current (NaN: unreadable) and the verdict.
struct Sample
{
    double current;
    bool pass;
};

const double unreadable = std::numeric_limits<double>::quiet_NaN();
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
const double largest = std::numeric_limits<double>::max();
// What the monitor shows as "—".
const double none = -1e300;

double orNone(const std::optional<double> &value)
{
    return value ? *value : none;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Sample>)

class TestRunStatistics : public QObject
{
    Q_OBJECT

private slots:
    void referenceCases_data()
    {
        QTest::addColumn<std::vector<Sample>>("samples");
        QTest::addColumn<double>("limit");
        QTest::addColumn<qint64>("passes");
        QTest::addColumn<qint64>("fails");
        QTest::addColumn<double>("yield");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("ppu");

        // Worked by hand: mean 5, squares about it 32, 32 / 7 = 4.5714..., sigma 2.13809.
        // clang-format off
        QTest::newRow("eight known values")
            << std::vector<Sample> { { 2, true }, { 4, true }, { 4, true }, { 4, true },
                   // clang-format on
                   { 5, true }, { 5, true }, { 7, true }, { 9, true } }
            << 10.0 << qint64(8) << qint64(0) << 100.0 << 5.0 << std::sqrt(32.0 / 7.0) << 2.0 << 9.0
            << 5.0 / (3.0 * std::sqrt(32.0 / 7.0));
        // Mean 40, squares 0.02, sigma 0.1; Ppu (40.2 - 40) / 0.3.
        // clang-format off
        QTest::newRow("three values, one above the limit")
            << std::vector<Sample> { { 39.9, true }, { 40.0, true }, { 40.1, false } } << 40.2
            << qint64(2) << qint64(1) << 200.0 / 3.0 << 40.0 << 0.1 << 39.9 << 40.1 << 0.2 / 0.3;
        QTest::newRow("constant series: no spread, no Ppu")
            << std::vector<Sample> { { 12.5, true }, { 12.5, true }, { 12.5, true } } << 40.0
            << qint64(3) << qint64(0) << 100.0 << 12.5 << 0.0 << 12.5 << 12.5 << none;
        QTest::newRow("single sample: no deviation")
            << std::vector<Sample> { { 39.871, true } } << 40.0 << qint64(1) << qint64(0) << 100.0
            << 39.871 << none << 39.871 << 39.871 << none;
        QTest::newRow("all fail") << std::vector<Sample> { { 41.0, false }, { 43.0, false } }
                                  << 40.0 << qint64(0) << qint64(2) << 0.0 << 42.0 << std::sqrt(2.0)
                                  << 41.0 << 43.0 << -2.0 / (3.0 * std::sqrt(2.0));
        QTest::newRow("unreadable: a sample and a fail, no value")
            << std::vector<Sample> { { 10.0, true }, { unreadable, false }, { 14.0, true } } << 40.0
            << qint64(2) << qint64(1) << 200.0 / 3.0 << 12.0 << std::sqrt(8.0) << 10.0 << 14.0
            << 28.0 / (3.0 * std::sqrt(8.0));
        QTest::newRow("only unreadable")
            << std::vector<Sample> { { unreadable, false }, { unreadable, false } } << 40.0
            << qint64(0) << qint64(2) << 0.0 << none << none << none << none << none;
        QTest::newRow("no sample") << std::vector<Sample> {} << 40.0 << qint64(0) << qint64(0)
                                   << none << none << none << none << none << none;
        // clang-format on
    }

    void referenceCases()
    {
        QFETCH(std::vector<Sample>, samples);
        QFETCH(double, limit);
        RunStatistics statistics;
        for (const Sample &sample : samples)
            statistics.add(
                std::isnan(sample.current) ? std::nullopt : std::optional(sample.current),
                sample.pass, limit);
        QCOMPARE(statistics.samples(), qint64(samples.size()));
        QTEST(statistics.passes(), "passes");
        QTEST(statistics.fails(), "fails");
        QTEST(orNone(statistics.yieldPercent()), "yield");
        QTEST(orNone(statistics.mean()), "mean");
        QTEST(orNone(statistics.deviation()), "deviation");
        QTEST(orNone(statistics.minimum()), "minimum");
        QTEST(orNone(statistics.maximum()), "maximum");
        QTEST(orNone(uac::ppuOf(statistics).value), "ppu");
    }

    void ppuUsesTheLatestLimit()
    {
        RunStatistics statistics;
        statistics.add(10.0, true, 40.0);
        statistics.add(12.0, true, 40.0);
        QVERIFY(!statistics.limitChanged());
        statistics.add(14.0, true, 30.0);
        QVERIFY(statistics.limitChanged());
        QCOMPARE(*statistics.limit(), 30.0);
        QCOMPARE(*uac::ppuOf(statistics).value, (30.0 - 12.0) / 6.0); // mean 12, sigma 2
    }

    // A million currents near 40 uA: the running method agrees with mean and spread computed
    // in two passes over the stored values to at least nine significant digits.
    void millionSamplesAgreeWithTwoPasses()
    {
        std::mt19937_64 random(7);
        std::uniform_int_distribution<int> thousandths(39000, 41000);
        std::vector<double> values(1000000);
        for (double &value : values)
            value = thousandths(random) / 1000.0;
        RunStatistics statistics;
        for (const double value : values)
            statistics.add(value, value <= 40.5, 40.5);

        long double sum = 0;
        for (const double value : values)
            sum += value;
        const long double mean = sum / values.size();
        long double squares = 0;
        for (const double value : values)
            squares += (value - mean) * (value - mean);
        const double deviation = double(std::sqrt(squares / (values.size() - 1)));

        QVERIFY(std::abs(*statistics.mean() - double(mean)) <= 1e-9 * double(mean));
        QVERIFY(std::abs(*statistics.deviation() - deviation) <= 1e-9 * deviation);
        QVERIFY(deviation > 0.5 && deviation < 0.6); // uniform over 2 uA: 2 / sqrt(12)
    }

    void extremeCurrents_data()
    {
        QTest::addColumn<std::vector<double>>("currents");
        QTest::addColumn<bool>("spreadFits"); // whether σ is within the range of a double
        // clang-format off
        QTest::newRow("1e308 and -1e308") << std::vector<double> { 1e308, -1e308 } << true;
        QTest::newRow("1e308 among currents near 40")
            << std::vector<double> { 39.9, 40.1, 1e308, 40.0, 39.8 } << true;
        QTest::newRow("-1e308 after currents near 40")
            << std::vector<double> { 39.9, 40.1, 40.0, -1e308 } << true;
        QTest::newRow("1e308 twice, then -1e308 and a current")
            << std::vector<double> { 1e308, 1e308, -1e308, 12.5 } << true;
        QTest::newRow("the largest double, thrice")
            << std::vector<double> { largest, largest, largest } << true;
        QTest::newRow("the largest doubles of both signs: σ beyond a double")
            << std::vector<double> { largest, -largest } << false;
        // clang-format on
    }

    // Currents up to the largest double: every figure stays finite (or "—"), and mean and σ
    // are those of a two-pass computation on the currents divided by 2^1023.
    void extremeCurrents()
    {
        QFETCH(std::vector<double>, currents);
        QFETCH(bool, spreadFits);
        RunStatistics statistics;
        for (const double current : currents)
            statistics.add(current, current <= 40.0, 40.0);

        long double sum = 0;
        for (const double current : currents)
            sum += std::ldexp(current, -1023);
        const long double mean = sum / currents.size();
        long double squares = 0;
        for (const double current : currents)
            squares += (std::ldexp(current, -1023) - mean) * (std::ldexp(current, -1023) - mean);
        const double scaledDeviation = double(std::sqrt(squares / (currents.size() - 1)));
        const double tolerance = 1e-12 * std::ldexp(1.0, 1023);

        QVERIFY(statistics.mean() && std::isfinite(*statistics.mean()));
        QVERIFY2(std::abs(*statistics.mean() - std::ldexp(double(mean), 1023)) <= tolerance,
            qPrintable(QString::number(*statistics.mean())));
        QCOMPARE(bool(statistics.deviation()), spreadFits);
        if (spreadFits) {
            QVERIFY(std::isfinite(*statistics.deviation()));
            QVERIFY2(
                std::abs(std::ldexp(*statistics.deviation(), -1023) - scaledDeviation) <= 1e-12,
                qPrintable(QString::number(*statistics.deviation())));
        }
        QCOMPARE(*statistics.minimum(), *std::min_element(currents.begin(), currents.end()));
        QCOMPARE(*statistics.maximum(), *std::max_element(currents.begin(), currents.end()));
        QVERIFY(!uac::ppuOf(statistics).value || std::isfinite(*uac::ppuOf(statistics).value));
    }

    void axisScale_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("pixel");
        QTest::addColumn<int>("side"); // -1 below the axis, 1 above it
        // A Y axis of 100 pixels: low at pixel 100, high at pixel 0.
        // clang-format off
        QTest::newRow("on the axis") << 0.0 << 10.0 << 2.5 << 75.0 << 0;
        QTest::newRow("1e308 above: at the top") << 0.0 << 10.0 << 1e308 << 0.0 << 1;
        QTest::newRow("-1e308 below: at the bottom") << 0.0 << 10.0 << -1e308 << 100.0 << -1;
        QTest::newRow("infinity above: at the top") << 0.0 << 10.0 << infinity << 0.0 << 1;
        QTest::newRow("between the largest doubles")
            << -largest << largest << largest / 2 << 25.0 << 0;
        QTest::newRow("NaN: at the start") << 0.0 << 10.0 << notANumber << 100.0 << 0;
        QTest::newRow("an axis without width: at the start") << 5.0 << 5.0 << 5.0 << 100.0 << 0;
        // clang-format on
    }

    void axisScale()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, value);
        const uac::AxisScale scale(low, high, 100.0, 0.0);
        QTEST(scale.pixel(value), "pixel");
        QTEST(scale.isAbove(value) ? 1 : scale.isBelow(value) ? -1 : 0, "side");
        // And back: a pixel of the axis names the value drawn there.
        QFETCH(int, side);
        if (side == 0 && !std::isnan(value))
            QCOMPARE(scale.value(scale.pixel(value)), value);
    }

    void shownFigures_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("whole"); // "": the text is whole
        // clang-format off
        QTest::newRow("a current") << 39.871 << 3 << "39.871"
                                   << "";
        QTest::newRow("a Cpu just below zero shows no sign") << -0.001 << 2 << "0.00"
                                                             << "";
        QTest::newRow("a negative Cpu") << -0.02 << 2 << "-0.02"
                                        << "";
        QTest::newRow("the largest limit the device holds") << 2147483.647 << 3 << "2147483.647"
                                                            << "";
        QTest::newRow("a billion with an exponent") << 1e9 << 3 << "1.000e+09"
                                                    << "1000000000.000";
        QTest::newRow("-1e308 with an exponent")
            << -1e308 << 3 << "-1.000e+308"
            << QStringLiteral("-100000000000000001") + QString(291, u'#') + QStringLiteral(".000");
        // clang-format on
    }

    // A figure keeps to a width a glance can read, whatever its value; written out in full it
    // is kept for a tooltip.
    void shownFigures()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, whole);
        const uac::ShownFigure shown = uac::shownFigure(value, decimals);
        QTEST(shown.text, "text");
        if (!whole.contains(u'#')) {
            QCOMPARE(shown.whole, whole);
            return;
        }
        // Every digit of the double, as many as the pattern has places.
        QCOMPARE(shown.whole.size(), whole.size());
        QVERIFY(shown.whole.startsWith(whole.section(u'#', 0, 0)));
        QVERIFY(shown.whole.endsWith(QStringLiteral(".000")));
    }

    void niceTicks_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("smallestStep");
        QTest::addColumn<QStringList>("labels");
        // clang-format off
        QTest::newRow("currents around the limit") << 38.2 << 40.0 << 0.0 << QStringList { "38.0", "38.5", "39.0", "39.5", "40.0" };
        QTest::newRow("wide range") << 0.0 << 97.0 << 0.0 << QStringList { "0", "20", "40", "60", "80", "100" };
        QTest::newRow("a flat series gets a band") << 40.0 << 40.0 << 0.0 << QStringList { "39.96", "39.98", "40.00", "40.02", "40.04" };
        QTest::newRow("across zero") << -0.7 << 0.3 << 0.0 << QStringList { "-0.8", "-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4" };
        QTest::newRow("counts have no fractions") << 0.0 << 2.0 << 1.0 << QStringList { "0", "1", "2" };
        QTest::newRow("kiloamps and more with an exponent")
            << 0.0 << 4.2e9 << 0.0
            << QStringList { "0", "1e+09", "2e+09", "3e+09", "4e+09", "5e+09" };
        QTest::newRow("-1e308 to 1e308 ends at 1e300")
            << -1e308 << 1e308 << 0.0
            << QStringList { "-1e+300", "-5e+299", "0", "5e+299", "1e+300" };
        QTest::newRow("largest doubles")
            << -largest << largest << 0.0
            << QStringList { "-1e+300", "-5e+299", "0", "5e+299", "1e+300" };
        QTest::newRow("a current and 1e308")
            << 40.0 << 1e308 << 0.0
            << QStringList { "0", "2e+299", "4e+299", "6e+299", "8e+299", "1e+300" };
        QTest::newRow("a flat series at 1e308")
            << 1e308 << 1e308 << 0.0
            << QStringList { "9.99e+299", "9.995e+299", "1e+300", "1.0005e+300", "1.001e+300" };
        QTest::newRow("a step beyond any axis")
            << 0.0 << 2.0 << largest << QStringList { "0", "1e+300" };
        QTest::newRow("infinite bounds: no data")
            << -infinity << infinity << 0.0
            << QStringList { "0.0", "0.2", "0.4", "0.6", "0.8", "1.0" };
        QTest::newRow("an infinite bound beside a value")
            << 40.0 << infinity << 0.0
            << QStringList { "39.96", "39.98", "40.00", "40.02", "40.04" };
        QTest::newRow("NaN bounds: no data")
            << notANumber << notANumber << 0.0
            << QStringList { "0.0", "0.2", "0.4", "0.6", "0.8", "1.0" };
        // clang-format on
    }

    void niceTicks()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, smallestStep);
        const uac::AxisTicks ticks = uac::niceTicks(minimum, maximum, 6, smallestStep);
        QStringList labels;
        for (const double value : ticks.values)
            labels << ticks.label(value);
        QTEST(labels, "labels");
        // What a chart divides by, and subtracts from a value in its range.
        QVERIFY(std::isfinite(ticks.high - ticks.low) && ticks.high > ticks.low);
    }
};

QTEST_GUILESS_MAIN(TestRunStatistics)
#include "tst_runstatistics.moc"
