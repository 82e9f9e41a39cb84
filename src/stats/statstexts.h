#pragma once

#include <QString>

// Texts of the run model's own events.
namespace uac::statstexts {

inline const QString newRun = QStringLiteral("Counts reset: a new run begins");
// Ends a field cut to the length the monitor keeps.
inline const QString cutMark = QStringLiteral("…");
// %1 the limit before, %2 the limit now, both in microamps.
inline const QString limitChanged = QStringLiteral("Limit changed from %1 to %2 µA");

} // namespace uac::statstexts
