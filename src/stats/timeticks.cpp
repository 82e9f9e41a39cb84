#include "stats/timeticks.h"

#include "stats/statstexts.h"

#include <QDateTime>
#include <cmath>

namespace uac {

namespace {

constexpr double second = 1000.0;
constexpr double minute = 60 * second;
constexpr double hour = 60 * minute;
constexpr double day = 24 * hour;
constexpr double steps[] = { second, 2 * second, 5 * second, 10 * second, 15 * second, 30 * second,
    minute, 2 * minute, 5 * minute, 10 * minute, 15 * minute, 30 * minute, hour, 2 * hour, 3 * hour,
    6 * hour, 12 * hour, day };
// Later than any clock a run is measured by (the year 9999), so every tick is a date.
constexpr double latestMs = 253402300799000.0;

} // namespace

AxisTicks timeTicks(double lowMs, double highMs, int wanted)
{
    AxisTicks ticks;
    if (!std::isfinite(lowMs) || !std::isfinite(highMs) || lowMs > highMs || lowMs < 0
        || highMs > latestMs)
        return ticks;
    ticks.low = lowMs;
    ticks.high = highMs;
    const double width = highMs - lowMs;
    const double wantedStep = width / std::max(1, wanted);
    double step = 0.0;
    for (const double candidate : steps) {
        if (candidate >= wantedStep) {
            step = candidate;
            break;
        }
    }
    if (step == 0.0)
        step = std::ceil(wantedStep / day) * day;
    ticks.step = step;
    // Round in local time, so that ticks fall on :00 and :30 wherever the clock is.
    const double offset = QDateTime::fromMSecsSinceEpoch(qint64(lowMs)).offsetFromUtc() * second;
    for (double local = std::ceil((lowMs + offset) / step) * step; local - offset <= highMs;
         local += step)
        ticks.values.push_back(local - offset);
    return ticks;
}

QString timeOfDayLabel(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)))
        .toString(statstexts::chartTimeFormat);
}

} // namespace uac
