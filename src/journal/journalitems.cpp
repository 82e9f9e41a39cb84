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

const QString &eventKindText(EventKind kind)
{
    switch (kind) {
    case EventKind::Status:
        return journaltexts::kindStatus;
    case EventKind::PortOpened:
        return journaltexts::kindPortOpened;
    case EventKind::PortClosed:
        return journaltexts::kindPortClosed;
    case EventKind::PortLost:
        return journaltexts::kindPortLost;
    case EventKind::CommandSent:
        return journaltexts::kindCommandSent;
    case EventKind::LimitEntered:
        return journaltexts::kindLimitEntered;
    case EventKind::LimitRead:
        return journaltexts::kindLimitRead;
    case EventKind::LimitSent:
        return journaltexts::kindLimitSent;
    case EventKind::LimitEcho:
        return journaltexts::kindLimitEcho;
    case EventKind::Refused:
        return journaltexts::kindRefused;
    case EventKind::Broker:
        return journaltexts::kindBroker;
    // Kinds of the run model's list, never published.
    case EventKind::CountsReset:
    case EventKind::LimitChanged:
    case EventKind::Answer:
    case EventKind::Journal:
        break;
    }
    return journaltexts::kindStatus;
}

} // namespace uac
