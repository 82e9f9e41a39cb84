#pragma once

#include "journal/journalreader.h"

#include <vector>

namespace uac::test {

// All of a run's measurements in the journal, in order.
inline std::vector<JournalMeasurement> measurementsOf(JournalReader &reader, qint64 run)
{
    std::vector<JournalMeasurement> rows;
    reader.measurements(run, [&](const JournalMeasurement &row) {
        rows.push_back(row);
        return true;
    });
    return rows;
}

} // namespace uac::test
