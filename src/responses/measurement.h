#pragma once

#include <QString>

namespace uac {

class DataLog;
class ResponseView;

// One measurement body ("xx10,<reading>,<current>"): counts it, shows the current and the
// raw reading, judges the current (rounded as shown) against the limit, colours and counts
// the verdict, appends the log line and beeps when asked to.
void evaluateMeasurement(const QString &body, ResponseView &view, DataLog &log);

} // namespace uac
