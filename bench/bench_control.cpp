// The CPU that capability and the control chart with its run rules cost per measurement, on
// a stream of currents with a few unreadable ones: a baseline is made from the first
// subgroups, then every later subgroup is judged, the process drifting now and then so that
// alarms are raised and acknowledged. Prints "key: value" lines for bench/run.
//   --measurements N   how many measurements each configuration takes (default 1000000)

#include "stats/capability.h"
#include "stats/controlchart.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

using namespace uac;

namespace {

constexpr double limit = 40.5;
constexpr double microsPerSecond = 1e6;
constexpr int acknowledgeEvery = 1000; // measurements between the operator's acknowledgements

struct Outcome
{
    double microsPerMeasurement;
    qint64 alarms;
    double cpu; // read, so that nothing is left out as unused
};

// The currents, made before timing: near 40 µA, one in a thousand unreadable, and a drift of
// 0.3 µA every so often.
std::vector<std::optional<double>> currents(qint64 count)
{
    std::mt19937_64 random(5);
    std::normal_distribution<double> noise(40.0, 0.1);
    std::uniform_int_distribution<int> draw(0, 999);
    std::vector<std::optional<double>> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double drift = (i / 20000) % 5 == 4 ? 0.3 : 0.0;
        values[i] = draw(random) == 0 ? std::nullopt : std::optional(noise(random) + drift);
    }
    return values;
}

Outcome measure(const std::vector<std::optional<double>> &values, int subgroupSize, RuleSet rules)
{
    RunStatistics capability;
    ControlChart chart(rules);
    chart.startBaseline(QStringLiteral("bench"), subgroupSize);
    qint64 alarms = 0;
    double cpu = 0.0;
    const std::clock_t start = std::clock();
    for (std::size_t i = 0; i < values.size(); ++i) {
        capability.add(values[i], values[i] && *values[i] <= limit, limit);
        alarms += qint64(chart.add(values[i], qint64(i)).size());
        if (i % acknowledgeEvery == 0) {
            chart.acknowledge();
            // What a view reads now and then, not per measurement.
            cpu += cpuOf(capability).value.value_or(0.0) + ppuOf(capability).value.value_or(0.0);
        }
    }
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    return { seconds * microsPerSecond / double(values.size()), alarms, cpu };
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption measurementsOption(QStringLiteral("measurements"),
        QStringLiteral("measurements per configuration"), QStringLiteral("N"),
        QStringLiteral("1000000"));
    parser.addOption(measurementsOption);
    parser.process(application);
    bool ok = false;
    const qint64 count = parser.value(measurementsOption).toLongLong(&ok);
    if (!ok || count < 1) {
        std::fprintf(stderr, "uacurrent-bench-control: --measurements wants a count\n");
        return 2;
    }
    const std::vector<std::optional<double>> values = currents(count);
    // Individuals under Nelson's eight rules judge every measurement: the dearest case.
    const Outcome individuals = measure(values, 1, RuleSet::Nelson);
    const Outcome subgroups
        = measure(values, ControlChart::defaultSubgroupSize, RuleSet::WesternElectric);
    std::printf("measurements: %lld\n", static_cast<long long>(count));
    std::printf("control_us_k1_nelson: %.4f\n", individuals.microsPerMeasurement);
    std::printf("control_us_k5_western_electric: %.4f\n", subgroups.microsPerMeasurement);
    std::printf("control_us_per_measurement: %.4f\n",
        std::max(individuals.microsPerMeasurement, subgroups.microsPerMeasurement));
    std::printf("control_alarms: %lld k=1, %lld k=5\n", static_cast<long long>(individuals.alarms),
        static_cast<long long>(subgroups.alarms));
    std::printf("control_checksum: %.3f\n", individuals.cpu + subgroups.cpu);
    return 0;
}
