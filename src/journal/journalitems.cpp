#include "journal/journalitems.h"

#include "journal/journaltexts.h"
#include "stats/runstatistics.h"

#include <QUuid>

namespace uac {

QString newRunKey()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

RunSummary summaryOf(const RunStatistics &statistics)
{
    return RunSummary { statistics.samples(), statistics.passes(), statistics.fails(),
        statistics.mean(), statistics.deviation(), statistics.minimum(), statistics.maximum(),
        statistics.limit(), statistics.cpu() };
}

} // namespace uac
