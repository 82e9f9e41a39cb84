#pragma once

#include <QString>

namespace uac {

class DataLog;
class MeasurementStream;
class ResponseView;

// One measurement body ("xx10,<reading>,<current>"): counts it, shows the current and the
// raw reading, judges the current (rounded as shown) against the limit, colours and counts
// the verdict, appends the log line and beeps when asked to. A current that is not a number,
// or a frame with a control character in its reading or current, is a failure to measure: it
// fails and shows no value. Then the measurement goes to the stream's observers, when there
// is a stream.
void evaluateMeasurement(
    const QString &body, ResponseView &view, DataLog &log, MeasurementStream *stream = nullptr);

} // namespace uac
