#pragma once

#include <QByteArray>
#include <QList>

namespace uac::devsim {

// The device's command side: collects received bytes, finds the commands "$0050" and
// "$0051XXXXXXXX" ended by CR LF, keeps the stored limit and builds the answer frames.
class CommandResponder
{
public:
    CommandResponder(const QByteArray &address, quint32 limit);

    // Returns the answer frames for every command completed by these bytes, in order.
    QList<QByteArray> feed(const QByteArray &bytes);

    // Forgets a partly received command (the line went away).
    void reset();

    quint32 limit() const { return m_limit; }
    void setWrongEcho(bool on) { m_wrongEcho = on; }
    bool wrongEcho() const { return m_wrongEcho; }

    static QByteArray hex8(quint32 value);

private:
    void answer(const QByteArray &line, QList<QByteArray> *answers);

    QByteArray m_address;
    quint32 m_limit;
    bool m_wrongEcho = false;
    QByteArray m_pending;
};

} // namespace uac::devsim
