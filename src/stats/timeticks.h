#pragma once

#include "stats/niceticks.h"

#include <QString>

namespace uac {

// Axis ticks at round times of day, local: every 1, 2, 5, 10, 15 or 30 seconds, 1, 2, 5, 10,
// 15 or 30 minutes, 1, 2, 3, 6 or 12 hours, or whole days; about `wanted` of them across
// [lowMs, highMs], milliseconds since the epoch. The axis spans exactly that range.
AxisTicks timeTicks(double lowMs, double highMs, int wanted);

// A tick's label: the local time of day to the second.
QString timeOfDayLabel(double ms);

} // namespace uac
