#pragma once

#include "writequeue.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace uac::devsim {

// The device's end of a pseudo-terminal. It holds the master and one slave descriptor of its
// own: while any slave descriptor is open the pair never hangs up, so the program can open,
// close and reopen the slave any number of times without the master seeing an endless hangup.
class PtyEndpoint : public QObject, public ByteSink
{
    Q_OBJECT
public:
    explicit PtyEndpoint(QObject *parent = nullptr);
    ~PtyEndpoint() override;

    // Makes a new pseudo-terminal in raw mode; false and the reason when it cannot.
    bool open(QString *error);
    // Closes both ends: a program holding the slave sees the device vanish.
    void close();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    qint64 writeBytes(const char *data, qint64 size) override;
    // Asks for writable() once the terminal can take more bytes.
    void watchWritable(bool on);
    // Bytes written that the program has not read yet.
    int unreadBytes() const;

signals:
    void received(const QByteArray &bytes);
    void writable();
    void failed(const QString &reason);

private:
    void readAvailable();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
};

} // namespace uac::devsim
