#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace uac {

// Tells from the bench's state topic whether another program publishes under this bench's
// name. The broker gives a client id to the newest connection and closes the older one, whose
// last will it then publishes; two such programs would throw each other off for ever. Each
// says its state with an instance of its own, so one whose connection is closed soon after it
// heard another instance on the topic knows why.
class NameGuard
{
public:
    // How soon after another instance was heard a lost connection is taken as its doing: the
    // other connects again within its first retry, a second or so.
    static constexpr qint64 clashWindowMs = 5000;

    // `instance` names this program among those of the bench's name.
    explicit NameGuard(QByteArray instance);

    const QByteArray &instance() const { return m_instance; }
    // A connection began: what was seen on an earlier one does not count.
    void connected();
    // A message came on the state topic. True when it is not this program saying online
    // (another instance's state, or a last will): the topic is to be set right while this one
    // is connected.
    bool stateMessage(const QByteArray &payload, qint64 nowMs);
    // The connection was lost at `nowMs`: true when another program of the bench's name took
    // it.
    bool takenOver(qint64 nowMs) const;

private:
    QByteArray m_instance;
    std::optional<qint64> m_otherSeenMs;
};

} // namespace uac
