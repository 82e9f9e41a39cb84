#include "stats/eventkinds.h"

#include "util/numbers.h"

#include <array>
#include <cmath>

namespace uac {

namespace {

struct KindWord
{
    EventKind kind;
    QString word;
};

// Stored in journals and read by the plant's consumers: a word, once used, stays.
const std::array<KindWord, 18> kindWords { {
    { EventKind::Status, QStringLiteral("status") },
    { EventKind::PortOpened, QStringLiteral("port opened") },
    { EventKind::PortClosed, QStringLiteral("port closed") },
    { EventKind::PortLost, QStringLiteral("port lost") },
    { EventKind::CommandSent, QStringLiteral("command sent") },
    { EventKind::LimitEntered, QStringLiteral("limit entered") },
    { EventKind::LimitRead, QStringLiteral("limit read") },
    { EventKind::LimitSent, QStringLiteral("limit sent") },
    { EventKind::LimitEcho, QStringLiteral("limit echo") },
    { EventKind::Refused, QStringLiteral("refused") },
    { EventKind::Broker, QStringLiteral("broker") },
    { EventKind::RunNamed, QStringLiteral("run named") },
    { EventKind::Journal, QStringLiteral("journal") },
    { EventKind::Pruned, QStringLiteral("pruned") },
    { EventKind::BaselineAsked, QStringLiteral("baseline asked") },
    { EventKind::BaselineSet, QStringLiteral("baseline set") },
    { EventKind::Alarm, QStringLiteral("alarm") },
    { EventKind::AlarmsAcknowledged, QStringLiteral("alarms acknowledged") },
} };

} // namespace

const QString &eventKindWord(EventKind kind)
{
    for (const KindWord &known : kindWords) {
        if (known.kind == kind)
            return known.word;
    }
    static const QString none;
    return none;
}

std::optional<EventKind> eventKindOfWord(const QString &word)
{
    for (const KindWord &known : kindWords) {
        if (known.word == word)
            return known.kind;
    }
    return std::nullopt;
}

bool isLimitKind(EventKind kind)
{
    return kind == EventKind::LimitEntered || kind == EventKind::LimitRead
        || kind == EventKind::LimitSent;
}

QString eventStoredText(const RunEvent &event)
{
    return isLimitKind(event.kind) ? formatFixed3(event.limit) : event.text;
}

std::optional<double> storedLimit(const QString &storedText)
{
    bool ok = false;
    const double limit = storedText.toDouble(&ok);
    return ok && std::isfinite(limit) ? std::optional(limit) : std::nullopt;
}

} // namespace uac
