#pragma once

#include "link/portcontroller.h"

#include <QByteArray>
#include <QSerialPort>

namespace uac {

// PortController on Qt SerialPort.
//
// Qt emits readyRead only once per batch of bytes and never while its slot runs, and a modal
// dialog opened from inside that slot would stop reading altogether. So every chunk read is
// kept here and announced through queued dataarrived events: one per carriage return in the
// chunk (one when it holds none), which keeps the one-frame-per-event receive path level with
// the device however the bytes were batched.
class SerialPortController : public PortController
{
    Q_OBJECT
public:
    explicit SerialPortController(QObject *parent = nullptr);
    ~SerialPortController() override;

    void openport(const QString &name, const QString &settings) override;
    void closeport() override;
    void writetext(const QString &text) override;
    QString inputtext() override;
    void readPending() override;
    int portstatus() const override;
    QString portDescription(const QString &name) const override;

private:
    void readChunk();
    void onError(QSerialPort::SerialPortError error);
    void announce();

    QSerialPort m_port;
    QString m_openName;
    QByteArray m_received;
};

} // namespace uac
