#include "journal/journalitems.h"

#include "journal/journaltexts.h"
#include "stats/capability.h"
#include "stats/runstatistics.h"

namespace uac {

RunSummary summaryOf(const RunStatistics &statistics)
{
    return RunSummary { statistics.samples(), statistics.passes(), statistics.fails(),
        statistics.mean(), statistics.deviation(), statistics.minimum(), statistics.maximum(),
        statistics.limit(), ppuOf(statistics).value, cpuOf(statistics).value,
        statistics.readable() };
}

} // namespace uac
