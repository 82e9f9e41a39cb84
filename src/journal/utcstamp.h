#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace uac {

// A time as the journal stores it: UTC in ISO 8601 with milliseconds,
// "2025-12-17T08:30:44.123Z". Texts of this one form sort as their times do. Made without
// time zone or locale look-ups, so it costs next to nothing for every measurement.
QByteArray utcStamp(qint64 msSinceEpoch);

} // namespace uac
