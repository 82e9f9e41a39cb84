#pragma once

#include "writequeue.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace uac::devsim {

// The device's end of a pseudo-terminal. It holds the master only: Linux reports a hangup on
// the master exactly while no program holds the slave open, which is how the device knows
// whether its line is open. A slave of its own would hide that, so it opens one only for a
// moment (to set raw mode, flush, or count what waits unread).
class PtyEndpoint : public QObject, public ByteSink
{
    Q_OBJECT
public:
    explicit PtyEndpoint(QObject *parent = nullptr);
    ~PtyEndpoint() override;

    // Makes a new pseudo-terminal in raw mode; false when it cannot, errorString() saying why.
    bool open();
    QString errorString() const { return m_errorString; }
    // Closes both ends: a program holding the slave sees the device vanish.
    void close();
    bool isOpen() const { return m_master >= 0; }
    // Whether a program holds the slave open now, asked of the terminal at each call.
    bool isHeld() const;
    QString slavePath() const { return m_slavePath; }

    qint64 writeBytes(const char *data, qint64 size) override;
    // Asks for writable() once the terminal can take more bytes.
    void watchWritable(bool on);
    // Bytes written that the program has not read yet.
    int unreadBytes() const;
    // The line settings the program's end holds now (see describeLineSettings); empty when
    // the terminal is closed. Asked of the master, which reports the slave's settings on Linux.
    QByteArray lineSettings() const;

signals:
    void received(const QByteArray &bytes);
    void writable();
    void failed(const QString &reason);
    // The last program holding the slave closed it; what it had not read is gone.
    void released();

private:
    void readAvailable();
    void onRelease();
    void checkHeld();
    // The slave opened for a moment; -1 when it cannot be (another user's exclusive open).
    int openSlave() const;

    int m_master = -1;
    QString m_slavePath;
    QString m_errorString;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    // While nobody holds the slave the master reads as hung up, which a read notifier would
    // report without pause: the notifier rests and this timer looks for the next open instead.
    QTimer m_heldPoll;
};

} // namespace uac::devsim
