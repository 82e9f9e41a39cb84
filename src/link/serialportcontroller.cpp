#include "link/serialportcontroller.h"

#include "link/linktexts.h"
#include "link/portnames.h"
#include "link/portopenerror.h"
#include "link/portsettings.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace uac {

namespace {

// More than a terminal's buffers hold between the device and the program (Linux keeps at
// most 640 KiB for one terminal).
constexpr qsizetype terminalBufferBytes = 1024 * 1024;

// Qt reports a device the user may not open and one that another program holds (its lock
// file, or exclusive access) with the same error; the device's own permissions tell which.
PortOpenError::Cause openFailureCause(QSerialPort::SerialPortError error, const QString &device)
{
    if (error != QSerialPort::PermissionError)
        return PortOpenError::Cause::Unusable;
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0
        ? PortOpenError::Cause::InUse
        : PortOpenError::Cause::NoPermission;
}

} // namespace

SerialPortController::SerialPortController(QObject *parent)
    : PortController(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPortController::readChunk);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPortController::onError);
}

SerialPortController::~SerialPortController()
{
    closeport();
}

void SerialPortController::openport(const QString &name, const QString &settings)
{
    const PortSettings parsed = parsePortSettings(settings);
    const QString device = portDevice(name);
    if (device.isEmpty())
        throw std::runtime_error(QStringLiteral("%1: no such port").arg(name).toStdString());

    closeport();
    // Open the device itself rather than a link to it: Qt's lock file is named after the
    // last path component, and links of the same COM name can stand in several folders.
    const QString target = QFileInfo(device).canonicalFilePath();
    const QString systemPath = target.isEmpty() ? device : target;
    m_port.setPortName(systemPath);
    m_port.setBaudRate(parsed.baudRate);
    m_port.setParity(parsed.parity);
    m_port.setDataBits(parsed.dataBits);
    m_port.setStopBits(parsed.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString reason
            = QStringLiteral("%1 (%2): %3").arg(name, device, m_port.errorString());
        const QSerialPort::SerialPortError error = m_port.error();
        m_port.clearError();
        throw PortOpenError(
            openFailureCause(error, systemPath), reason, device, deviceOwnership(systemPath));
    }
    // Whatever waited in the terminal while the port was closed was sent before this open:
    // it must not count as new.
    m_port.clear(QSerialPort::Input);
    m_received.clear();
    m_openName = name;
}

void SerialPortController::closeport()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_received.clear();
    m_openName.clear();
}

void SerialPortController::writetext(const QString &text)
{
    if (!m_port.isOpen())
        throw std::runtime_error("no port is open");
    const QByteArray bytes = text.toLatin1();
    if (m_port.write(bytes) != bytes.size())
        throw std::runtime_error(m_port.errorString().toStdString());
}

QString SerialPortController::inputtext()
{
    QString text = QString::fromLatin1(m_received);
    m_received.clear();
    return text;
}

void SerialPortController::readPending()
{
    if (!m_port.isOpen())
        return;
    // Only what the system can hold for the port now: a device that sends faster than the
    // program reads would otherwise keep this loop going, and memory growing, for as long as
    // it sends. The terminal layer reports only the first part of what it holds (FIONREAD
    // stops at its line buffer), so the rest is bounded by what its buffers can take.
    int waiting = 0;
    if (::ioctl(int(m_port.handle()), FIONREAD, &waiting) != 0)
        waiting = 0;
    const qsizetype wanted
        = m_received.size() + m_port.bytesAvailable() + waiting + terminalBufferBytes;
    // Each wait that finds bytes reads them and runs readChunk() through readyRead.
    while (m_received.size() < wanted && m_port.isOpen() && m_port.waitForReadyRead(0)) { }
}

int SerialPortController::portstatus() const
{
    return m_port.isOpen() ? 1 : 0;
}

QString SerialPortController::portDescription(const QString &name) const
{
    const QString device = portDevice(name);
    const QString target = QFileInfo(device).canonicalFilePath();
    return target.isEmpty() || target == device ? device : device + QStringLiteral(" -> ") + target;
}

void SerialPortController::readChunk()
{
    const QByteArray chunk = m_port.readAll();
    if (chunk.isEmpty())
        return;
    m_received += chunk;
    const qsizetype events = qMax<qsizetype>(1, chunk.count('\r'));
    for (qsizetype i = 0; i < events; ++i)
        announce();
}

void SerialPortController::announce()
{
    QMetaObject::invokeMethod(this, &PortController::dataarrived, Qt::QueuedConnection);
}

void SerialPortController::onError(QSerialPort::SerialPortError error)
{
    // A vanished device makes Qt report ReadError over and over while the port stays open:
    // close it at the first report, so the program goes idle instead of spinning.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!m_port.isOpen())
        return;
    // Qt's error text is a stale errno here; say what the operator needs to know.
    const QString reason = linktexts::deviceLost.arg(m_openName,
        error == QSerialPort::ReadError ? QStringLiteral("read error")
                                        : QStringLiteral("resource error"));
    closeport();
    emit portlost(reason);
}

} // namespace uac
