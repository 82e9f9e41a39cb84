#pragma once

#include <QtGlobal>
#include <array>

namespace uac {

// A time as the journal stores it: UTC in ISO 8601 with milliseconds,
// "2025-12-17T08:30:44.123Z". Texts of this one form sort as their times do. Made without
// time zone or locale look-ups or an allocation, so it costs next to nothing for every
// measurement. Years 0 to 9999.
using UtcStamp = std::array<char, 24>;
UtcStamp utcStamp(qint64 msSinceEpoch);

} // namespace uac
