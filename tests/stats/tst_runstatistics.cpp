#include "stats/niceticks.h"
#include "stats/runstatistics.h"

#include <QTest>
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
        QTest::addColumn<double>("yield");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("cpu");

        // Worked by hand: mean 5, squares about it 32, 32 / 7 = 4.5714..., sigma 2.13809.
        QTest::newRow("eight known values")
            << std::vector<Sample> { { 2, true }, { 4, true }, { 4, true }, { 4, true },
                   { 5, true }, { 5, true }, { 7, true }, { 9, true } }
            << 10.0 << qint64(8) << 100.0 << 5.0 << std::sqrt(32.0 / 7.0) << 2.0 << 9.0
            << 5.0 / (3.0 * std::sqrt(32.0 / 7.0));
        // Mean 40, squares 0.02, sigma 0.1; Cpu (40.2 - 40) / 0.3.
        QTest::newRow("three values, one above the limit")
            << std::vector<Sample> { { 39.9, true }, { 40.0, true }, { 40.1, false } } << 40.2
            << qint64(2) << 200.0 / 3.0 << 40.0 << 0.1 << 39.9 << 40.1 << 0.2 / 0.3;
        QTest::newRow("constant series: no spread, no Cpu")
            << std::vector<Sample> { { 12.5, true }, { 12.5, true }, { 12.5, true } } << 40.0
            << qint64(3) << 100.0 << 12.5 << 0.0 << 12.5 << 12.5 << none;
        QTest::newRow("single sample: no deviation")
            << std::vector<Sample> { { 39.871, true } } << 40.0 << qint64(1) << 100.0 << 39.871
            << none << 39.871 << 39.871 << none;
        QTest::newRow("all fail")
            << std::vector<Sample> { { 41.0, false }, { 43.0, false } } << 40.0 << qint64(0)
            << 0.0 << 42.0 << std::sqrt(2.0) << 41.0 << 43.0 << -2.0 / (3.0 * std::sqrt(2.0));
        QTest::newRow("unreadable: a sample and a fail, no value")
            << std::vector<Sample> { { 10.0, true }, { unreadable, false }, { 14.0, true } }
            << 40.0 << qint64(2) << 200.0 / 3.0 << 12.0 << std::sqrt(8.0) << 10.0 << 14.0
            << 28.0 / (3.0 * std::sqrt(8.0));
        QTest::newRow("only unreadable")
            << std::vector<Sample> { { unreadable, false }, { unreadable, false } } << 40.0
            << qint64(0) << 0.0 << none << none << none << none << none;
        QTest::newRow("no sample") << std::vector<Sample> {} << 40.0 << qint64(0) << none << none
                                   << none << none << none << none;
    }

    void referenceCases()
    {
        QFETCH(std::vector<Sample>, samples);
        QFETCH(double, limit);
        RunStatistics statistics;
        for (const Sample &sample : samples)
            statistics.add(!std::isnan(sample.current), sample.current, sample.pass, limit);
        QCOMPARE(statistics.samples(), qint64(samples.size()));
        QTEST(statistics.passes(), "passes");
        QCOMPARE(statistics.fails(), statistics.samples() - statistics.passes());
        QTEST(orNone(statistics.yieldPercent()), "yield");
        QTEST(orNone(statistics.mean()), "mean");
        QTEST(orNone(statistics.deviation()), "deviation");
        QTEST(orNone(statistics.minimum()), "minimum");
        QTEST(orNone(statistics.maximum()), "maximum");
        QTEST(orNone(statistics.cpu()), "cpu");
    }

    void cpuUsesTheLatestLimit()
    {
        RunStatistics statistics;
        statistics.add(true, 10.0, true, 40.0);
        statistics.add(true, 12.0, true, 40.0);
        QVERIFY(!statistics.limitChanged());
        statistics.add(true, 14.0, true, 30.0);
        QVERIFY(statistics.limitChanged());
        QCOMPARE(*statistics.limit(), 30.0);
        QCOMPARE(*statistics.cpu(), (30.0 - 12.0) / 6.0); // mean 12, sigma 2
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
            statistics.add(true, value, value <= 40.5, 40.5);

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

    void niceTicks_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("smallestStep");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("currents around the limit") << 38.2 << 40.0 << 0.0 << QStringList { "38.0", "38.5", "39.0", "39.5", "40.0" };
        QTest::newRow("wide range") << 0.0 << 97.0 << 0.0 << QStringList { "0", "20", "40", "60", "80", "100" };
        QTest::newRow("a flat series gets a band") << 40.0 << 40.0 << 0.0 << QStringList { "39.96", "39.98", "40.00", "40.02", "40.04" };
        QTest::newRow("across zero") << -0.7 << 0.3 << 0.0 << QStringList { "-0.8", "-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4" };
        QTest::newRow("counts have no fractions") << 0.0 << 2.0 << 1.0 << QStringList { "0", "1", "2" };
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
    }
};

QTEST_GUILESS_MAIN(TestRunStatistics)
#include "tst_runstatistics.moc"
