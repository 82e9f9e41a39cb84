#include "stats/capability.h"
#include "stats/controltexts.h"
#include "stats/runfigures.h"
#include "stats/runstatistics.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using uac::CapabilityIndex;
using uac::RunStatistics;
namespace texts = uac::controltexts;

namespace {

// A measurement of the table: its current (NaN: unreadable) and the limit it was judged by.
struct Sample
{
    double current;
    double limit;
};

const double unreadable = std::numeric_limits<double>::quiet_NaN();

std::vector<Sample> atLimit(const std::vector<double> &currents, double limit)
{
    std::vector<Sample> samples;
    for (const double current : currents)
        samples.push_back({ current, limit });
    return samples;
}

// Fed as the run's statistics are: each measurement judged (the verdict plays no part here).
RunStatistics measured(const std::vector<Sample> &samples)
{
    RunStatistics statistics;
    for (const Sample &sample : samples)
        statistics.add(std::isnan(sample.current) ? std::nullopt : std::optional(sample.current),
            false, sample.limit);
    return statistics;
}

// As the statistics show an index: two decimals, "—" for none.
QString shown(const std::optional<double> &value, int decimals = 2)
{
    return uac::figureText(value, decimals);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Sample>)

class TestCapability : public QObject
{
    Q_OBJECT

private slots:
    void indices_data()
    {
        QTest::addColumn<std::vector<Sample>>("samples");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("cpuBound");
        QTest::addColumn<QString>("ppu");
        QTest::addColumn<QString>("ppuBound");
        QTest::addColumn<qint64>("n");

        // Mean 30, s 15.81: Ppu 10 / 47.4. The unreadable current falls between 30 and 40, so
        // the moving ranges are 10, 10, 10 (not 30 to 40): MR̄ 10, σ̂ 8.87, Cpu 10 / 26.6.
        QTest::newRow("10 to 50 µA and one unreadable, limit 40")
            << atLimit({ 10, 20, 30, unreadable, 40, 50 }, 40) << 2 << "0.38"
            << "0.05"
            << "0.21"
            << "-0.06" << qint64(5);
        // The jump from 20 to 50 spans the unreadable current and is no moving range: MR̄ 10.
        // Were it counted, MR̄ would be 16.7 and Cpu 0.11, as in the next row.
        QTest::newRow("an unreadable current breaks the pair")
            << atLimit({ 10, 20, unreadable, 50, 60 }, 40) << 2 << "0.19"
            << "-0.11"
            << "0.07"
            << "-0.21" << qint64(4);
        QTest::newRow("a limit change keeps the pair: the latest limit judges")
            << std::vector<Sample> { { 10, 30 }, { 20, 30 }, { 50, 40 }, { 60, 40 } } << 2 << "0.11"
            << "-0.17"
            << "0.07"
            << "-0.21" << qint64(4);
        // NIST/SEMATECH e-Handbook of Statistical Methods, 6.3.1.2 "Individuals control
        // charts": flow rate of a new process, first 10 batches; published x̄ 50.81,
        // MR̄ 1.8778, UCL 55.8041. Against a limit at that UCL, Cpu is 1 by definition.
        QTest::newRow("NIST flow rate against its published UCL")
            << atLimit({ 49.6, 47.6, 49.9, 51.3, 47.8, 51.2, 52.6, 52.4, 53.6, 52.1 }, 55.8041) << 3
            << "1.000"
            << "0.575"
            << "0.818"
            << "0.457" << qint64(10);
    }

    void indices()
    {
        QFETCH(std::vector<Sample>, samples);
        QFETCH(int, decimals);
        const RunStatistics capability = measured(samples);
        const CapabilityIndex cpu = uac::cpuOf(capability);
        const CapabilityIndex ppu = uac::ppuOf(capability);
        QTEST(shown(cpu.value, decimals), "cpu");
        QTEST(shown(cpu.lowerBound, decimals), "cpuBound");
        QTEST(shown(ppu.value, decimals), "ppu");
        QTEST(shown(ppu.lowerBound, decimals), "ppuBound");
        QTEST(cpu.n, "n");
        QTEST(ppu.n, "n");
        QVERIFY(cpu.reason.isEmpty() && ppu.reason.isEmpty());
    }

    void noValue_data()
    {
        QTest::addColumn<std::vector<Sample>>("samples");
        QTest::addColumn<QString>("cpuReason");
        QTest::addColumn<QString>("ppuReason");
        QTest::newRow("no measurement")
            << std::vector<Sample> {} << texts::tooFewCurrents << texts::tooFewCurrents;
        QTest::newRow("one current and an unreadable one")
            << atLimit({ 12.5, unreadable }, 40) << texts::tooFewCurrents << texts::tooFewCurrents;
        QTest::newRow("no two readable currents in a row")
            << atLimit({ 12.5, unreadable, 14.0 }, 40) << texts::noMovingRange << QString();
        QTest::newRow("a constant current")
            << atLimit({ 12.5, 12.5, 12.5 }, 40) << texts::noSpread << texts::noSpread;
        QTest::newRow("an unreadable limit")
            << atLimit({ 12.5, 13.5 }, std::numeric_limits<double>::quiet_NaN()) << texts::noLimit
            << texts::noLimit;
    }

    // "—" with the reason for the tooltip; an index that has a value has no reason.
    void noValue()
    {
        QFETCH(std::vector<Sample>, samples);
        const RunStatistics capability = measured(samples);
        const CapabilityIndex cpu = uac::cpuOf(capability);
        const CapabilityIndex ppu = uac::ppuOf(capability);
        QTEST(cpu.reason, "cpuReason");
        QTEST(ppu.reason, "ppuReason");
        for (const CapabilityIndex &index : { cpu, ppu }) {
            QCOMPARE(bool(index.value), index.reason.isEmpty());
            if (!index.value) {
                QCOMPARE(shown(index.value), QStringLiteral("—"));
                QVERIFY(!index.lowerBound);
            }
        }
    }

    // NIST's flow rate (as above): 9 moving ranges, MR̄ 1.8778, so σ̂ = MR̄ / 1.128 = 1.6647.
    void withinSigmaAsPublished()
    {
        const RunStatistics capability = measured(
            atLimit({ 49.6, 47.6, 49.9, 51.3, 47.8, 51.2, 52.6, 52.4, 53.6, 52.1 }, 55.8041));
        QCOMPARE(capability.halfMovingRanges().count(), qint64(9));
        QCOMPARE(shown(uac::withinSigma(capability), 4), QStringLiteral("1.6647"));
        QCOMPARE(shown(capability.mean(), 2), QStringLiteral("50.81"));
    }

    // Montgomery, Introduction to Statistical Quality Control, confidence intervals on process
    // capability ratios: from n = 20, Ĉpk = 1.33, Bissell's approximate 95 % interval is
    // 0.88 ≤ Cpk ≤ 1.78 (two-sided, z = 1.96).
    void bissellPublishedInterval()
    {
        const std::optional<double> lower = uac::bissellLowerBound(1.33, 20, 1.96);
        QCOMPARE(shown(lower), QStringLiteral("0.88"));
        QCOMPARE(shown(2 * 1.33 - *lower), QStringLiteral("1.78"));
        QVERIFY(!uac::bissellLowerBound(1.33, 1));
    }

    // A million currents near 40 µA with unreadable ones among them: Cpu and Ppu agree with
    // x̄, s and MR̄ worked in two passes over the stored values to nine significant digits.
    void millionCurrentsAgreeWithTwoPasses()
    {
        std::mt19937_64 random(11);
        std::uniform_int_distribution<int> thousandths(39000, 41000);
        std::uniform_int_distribution<int> now(0, 999);
        std::vector<double> currents(1000000);
        for (double &current : currents)
            current = now(random) == 0 ? unreadable : thousandths(random) / 1000.0;
        const double limit = 41.5;
        RunStatistics capability;
        for (const double current : currents)
            capability.add(
                std::isnan(current) ? std::nullopt : std::optional(current), false, limit);

        long double sum = 0;
        long double ranges = 0;
        qint64 n = 0;
        qint64 pairs = 0;
        for (std::size_t i = 0; i < currents.size(); ++i) {
            if (std::isnan(currents[i]))
                continue;
            sum += currents[i];
            ++n;
            if (i > 0 && !std::isnan(currents[i - 1])) {
                ranges += std::abs(currents[i] - currents[i - 1]);
                ++pairs;
            }
        }
        const long double mean = sum / n;
        long double squares = 0;
        for (const double current : currents)
            if (!std::isnan(current))
                squares += (current - mean) * (current - mean);
        const double s = double(std::sqrt(squares / (n - 1)));
        const double within = double(ranges / pairs / 1.128L);
        const double cpu = double((limit - mean) / (3 * (long double)within));
        const double ppu = double((limit - mean) / (3 * (long double)s));

        QCOMPARE(uac::cpuOf(capability).n, n);
        QCOMPARE(capability.halfMovingRanges().count(), pairs);
        QVERIFY2(std::abs(*uac::cpuOf(capability).value - cpu) <= 1e-9 * cpu,
            qPrintable(QStringLiteral("%1 %2")
                           .arg(*uac::cpuOf(capability).value, 0, 'g', 17)
                           .arg(cpu, 0, 'g', 17)));
        QVERIFY(std::abs(*uac::ppuOf(capability).value - ppu) <= 1e-9 * ppu);
        QVERIFY(cpu > 0.8 && cpu < 0.9); // uniform over 2 µA: MR̄ 2/3, σ̂ 0.59
    }

    void hugeCurrents_data()
    {
        QTest::addColumn<std::vector<double>>("currents");
        QTest::addColumn<double>("limit");
        const double largest = std::numeric_limits<double>::max();
        QTest::newRow("1e308 and -1e308, limit 40")
            << std::vector<double> { 1e308, -1e308 } << 40.0;
        QTest::newRow("alternating 1e308 and -1e308, limit 1e308")
            << std::vector<double> { 1e308, -1e308, 1e308, -1e308 } << 1e308;
        QTest::newRow("the largest doubles of both signs, limit the largest")
            << std::vector<double> { largest, -largest, largest } << largest;
        QTest::newRow("currents near 40, then 1e308")
            << std::vector<double> { 39.9, 40.1, 1e308 } << 40.0;
    }

    // Currents up to the largest double: each index is the one worked out in long double, or
    // "—" saying it cannot be computed, when the index or the σ it rests on is beyond a
    // double (as the run's σ then is); never infinite, never NaN.
    void hugeCurrents()
    {
        QFETCH(std::vector<double>, currents);
        QFETCH(double, limit);
        RunStatistics capability;
        for (const double current : currents)
            capability.add(current, false, limit);

        long double sum = 0;
        long double ranges = 0;
        for (std::size_t i = 0; i < currents.size(); ++i) {
            sum += currents[i];
            if (i > 0)
                ranges += std::abs((long double)currents[i] - currents[i - 1]);
        }
        const long double mean = sum / currents.size();
        long double squares = 0;
        for (const double current : currents)
            squares += (current - mean) * (current - mean);
        const long double s = std::sqrt(squares / (currents.size() - 1));
        const long double within = ranges / (currents.size() - 1) / 1.128L;
        const long double expected[] { (limit - mean) / (3 * within), (limit - mean) / (3 * s) };
        const long double sigmas[] { within, s };
        const CapabilityIndex found[] { uac::cpuOf(capability), uac::ppuOf(capability) };
        for (int i = 0; i < 2; ++i) {
            const QString name = i == 0 ? QStringLiteral("Cpu") : QStringLiteral("Ppu");
            if (!found[i].value) {
                QCOMPARE(found[i].reason, texts::beyondRange);
                QVERIFY2(!std::isfinite(double(expected[i])) || !std::isfinite(double(sigmas[i])),
                    qPrintable(name));
                continue;
            }
            QVERIFY2(std::isfinite(*found[i].value), qPrintable(name));
            QVERIFY2(std::abs(*found[i].value - expected[i]) <= 1e-12L * std::abs(expected[i]),
                qPrintable(name + QStringLiteral(" %1").arg(*found[i].value)));
        }
    }
};

QTEST_GUILESS_MAIN(TestCapability)
#include "tst_capability.moc"
