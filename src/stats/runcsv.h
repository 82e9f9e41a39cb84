#pragma once

#include "stats/runevents.h"
#include "stats/runhistory.h"

#include <QByteArray>
#include <vector>

namespace uac {

// The points as a CSV text (UTF-8, CR LF) with a header: the local time in ISO 8601 with its
// offset from UTC, the sample number, the current as judged (empty when unreadable), the raw
// reading, the limit and the verdict (PASS / FAIL).
QByteArray runCsv(const std::vector<RunPoint> &points);
// Its header line, and the line of one point, for a text of more points than are kept at once.
QByteArray runCsvHeader();
QByteArray runCsvLine(const RunPoint &point);

// The events as a CSV text (UTF-8, CR LF), oldest first, with a header: the local time of the
// first occurrence as above, the event as listed, how often it came in a row, and the time of
// the last one when it came more than once. When the list had to let its oldest entries go,
// the first row says how many, without a time.
QByteArray eventsCsv(const RunEventLog &events);

} // namespace uac
