#include "plant/nameguard.h"

#include "plant/planttexts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace uac {

NameGuard::NameGuard(QByteArray instance)
    : m_instance(std::move(instance))
{ }

void NameGuard::connected()
{
    m_otherSeenMs.reset();
}

bool NameGuard::stateMessage(const QByteArray &payload, qint64 nowMs)
{
    const QJsonObject state = QJsonDocument::fromJson(payload).object();
    const bool online = state.value(QStringLiteral("state")).toString() == planttexts::online;
    const bool ours = state.value(QStringLiteral("instance")).toString().toUtf8() == m_instance;
    if (!ours)
        m_otherSeenMs = nowMs;
    return !(online && ours);
}

bool NameGuard::takenOver(qint64 nowMs) const
{
    return m_otherSeenMs && nowMs - *m_otherSeenMs <= clashWindowMs;
}

} // namespace uac
