#pragma once

#include "stats/runhistory.h"

#include <QByteArray>
#include <vector>

namespace uac {

// The points as a CSV text (UTF-8, CR LF) with a header: the local time in ISO 8601 with its
// offset from UTC, the sample number, the current as judged (empty when unreadable), the raw
// reading, the limit and the verdict (PASS / FAIL).
QByteArray runCsv(const std::vector<RunPoint> &points);

} // namespace uac
